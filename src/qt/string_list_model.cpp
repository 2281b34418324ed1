/*
 * Serves rows to Qt views by reading the core list on demand and turns the list's change notices
 * into the model signals the views rely on. The row count is kept apart from the list because the
 * list has already changed when a notice arrives, while Qt must still see the old count as a
 * change begins. Ticks are optional and follow that same count.
 */
#include "qt/string_list_model.h"

#include "qt/qt_text.h"

namespace ks::qt {

StringListModel::StringListModel(const core::StringList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list), rows_(list.count()) {}

int StringListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : rows_;
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::CheckStateRole && ticks_)
        return ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return toQString(list_.get(index.row()));
}

Qt::ItemFlags StringListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (ticks_ && index.isValid()) f |= Qt::ItemIsUserCheckable;
    return f;
}

bool StringListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!ticks_ || !index.isValid() || role != Qt::CheckStateRole) return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    // Told from here and not from setTicked, so a tick set by the program is not reported as the
    // user's.
    if (toggled_) toggled_(index.row());
    return true;
}

void StringListModel::giveTicks(std::function<void(int row)> toggled) {
    ticks_.emplace();
    ticks_->follow(core::StringList::Change::Reset, -1, rows_);
    toggled_ = std::move(toggled);
}

void StringListModel::setTicked(int row, bool ticked) {
    if (!ticks_ || row < 0 || row >= rows_) return;
    ticks_->set(row, ticked);
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void StringListModel::listChanged(core::StringList::Change change, int index) {
    using Change = core::StringList::Change;
    // The ticks follow before the views ask for the new rows.
    auto followTicks = [&] {
        if (ticks_) ticks_->follow(change, index, rows_);
    };
    switch (change) {
    case Change::Inserted:
        // Qt needs this call before rowCount changes: appending to 3 rows, the views still count 3
        // here and 4 by endInsertRows.
        beginInsertRows({}, index, index);
        ++rows_;
        followTicks();
        endInsertRows();
        break;
    case Change::Removed:
        beginRemoveRows({}, index, index);
        --rows_;
        followTicks();
        endRemoveRows();
        break;
    case Change::Cleared:
    case Change::Reset:
        beginResetModel();
        rows_ = list_.count();
        followTicks();
        endResetModel();
        break;
    case Change::Selected:
    case Change::Top:
        break;
    }
}

} // namespace ks::qt
