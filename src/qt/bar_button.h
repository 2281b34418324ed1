#pragma once
// A picture push button of the button bar: its caption and a small symbol,
// drawn raised, pressed or focused.

#include <QAbstractButton>

#include "model/commands.h"

namespace ks::qt {

class BarButton : public QAbstractButton {
    Q_OBJECT
  public:
    BarButton(const QString& caption, model::ButtonSymbol symbol, QWidget* parent);
    QSize sizeHint() const override { return {64, 30}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawSymbol(QPainter& p, const QRect& box) const;
    model::ButtonSymbol symbol_;
};

} // namespace ks::qt
