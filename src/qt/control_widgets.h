#pragma once
// The two widgets a dialog control needs beyond stock Qt: a combo box that
// reports its drop-down opening and closing, and an area the logic paints.

#include <QComboBox>
#include <QWidget>
#include <functional>

class QPainter;

namespace ks::qt {

class NoticeComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // Called before the list drops down (the logic may still fill it) and
    // after it closes.
    std::function<void()> onDropDown, onCloseUp;

    void showPopup() override;
    void hidePopup() override;

  private:
    bool dropped_ = false;
};

class CanvasWidget : public QWidget {
  public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> onPaint;
    std::function<void(QMouseEvent&)> onMouse;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace ks::qt
