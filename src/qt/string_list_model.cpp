#include "qt/string_list_model.h"

#include "qt/qt_text.h"

namespace ks::qt {

StringListModel::StringListModel(const core::StringList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list), rows_(list.count()) {}

int StringListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return toQString(list_.get(index.row()));
}

void StringListModel::listChanged(core::StringList::Change change, int index) {
    using Change = core::StringList::Change;
    switch (change) {
    case Change::Inserted:
        beginInsertRows({}, index, index);
        ++rows_;
        endInsertRows();
        break;
    case Change::Removed:
        beginRemoveRows({}, index, index);
        --rows_;
        endRemoveRows();
        break;
    case Change::Cleared:
    case Change::Reset:
        beginResetModel();
        rows_ = list_.count();
        endResetModel();
        break;
    case Change::Selected:
    case Change::Top:
        break;
    }
}

} // namespace ks::qt
