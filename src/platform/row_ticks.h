#pragma once
// The ticks of a list box whose rows each have one (kCheckRows): one per row
// of the list, kept in step with the list's change notices, so a row keeps
// its tick while others come and go. Hosts hold one per such list.

#include <vector>

#include "core/string_list.h"

namespace ks::platform {

class RowTicks {
  public:
    [[nodiscard]] bool at(int row) const;
    // Rows outside the list are left alone.
    void set(int row, bool ticked);
    // The list changed so; count is how many rows it holds now. A row comes
    // without a tick.
    void follow(core::StringList::Change change, int index, int count);

  private:
    std::vector<char> ticks_;
};

} // namespace ks::platform
