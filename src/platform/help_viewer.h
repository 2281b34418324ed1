#pragma once
// The platform's help viewer.

#include <string>

namespace ks::platform {

class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // Opens the index (contents) page of a help file; false when it cannot.
    [[nodiscard]] virtual bool showIndex(const std::string& helpFile) = 0;
};

} // namespace ks::platform
