#pragma once
// A list or combo box's rows read straight from the core StringList it shows: no
// copy of the texts is kept, a row's text is made when the widget asks for
// it. The list's change notices become the model's, so a list of a
// hundred thousand entries costs no more than the list itself.

#include <QAbstractListModel>

#include "core/string_list.h"

namespace ks::qt {

class StringListModel final : public QAbstractListModel {
  public:
    StringListModel(const core::StringList& list, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Told after the list changed, with its notice.
    void listChanged(core::StringList::Change change, int index);

  private:
    const core::StringList& list_;
    // The rows the views know of; follows the list one notice behind.
    int rows_ = 0;
};

} // namespace ks::qt
