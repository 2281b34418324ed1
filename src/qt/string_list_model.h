#pragma once
// A list or combo box's rows read straight from the core StringList it shows: no
// copy of the texts is kept, a row's text is made when the widget asks for
// it. The list's change notices become the model's, so a list of a
// hundred thousand entries costs no more than the list itself. A list box
// whose rows have ticks keeps them here, one per row.

#include <QAbstractListModel>
#include <functional>
#include <optional>

#include "core/string_list.h"
#include "platform/row_ticks.h"

namespace ks::qt {

class StringListModel final : public QAbstractListModel {
  public:
    StringListModel(const core::StringList& list, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The user's toggling a tick.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Told after the list changed, with its notice.
    void listChanged(core::StringList::Change change, int index);

    // Every row gets a tick the user toggles; toggled is told the row after.
    void giveTicks(std::function<void(int row)> toggled);
    bool ticked(int row) const { return ticks_ && ticks_->at(row); }
    void setTicked(int row, bool ticked);

  private:
    const core::StringList& list_;
    // The rows the views know of; follows the list one notice behind.
    int rows_ = 0;
    std::optional<platform::RowTicks> ticks_;
    std::function<void(int row)> toggled_;
};

} // namespace ks::qt
