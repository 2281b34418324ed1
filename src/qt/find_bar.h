#pragma once
// The find bar under the message: what is typed is found in the message at
// once, Enter and Shift+Enter step to the next and previous match, Escape
// closes the bar and the highlight goes with it.

#include <QToolBar>
#include <functional>

#include "display/message_find.h"

class QLabel;
class QLineEdit;

namespace ks::qt {

class FindBar : public QToolBar {
    Q_OBJECT
  public:
    using Find = std::function<display::FindResult(const QString& text, display::FindStep step)>;
    FindBar(Find find, QWidget* parent);

    // Shown with a text (none: the one it had); focused when asked.
    void open(const QString& text, bool focus);
    void closeBar();

    QLineEdit* field() const { return field_; }
    QString status() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void step(display::FindStep step);

    Find find_;
    QLineEdit* field_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace ks::qt
