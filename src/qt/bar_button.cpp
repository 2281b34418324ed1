/*
 * Paints a push button by hand: face and bevel first, then a 16 by 16 symbol, the caption beside
 * it and the focus frame on top. The pressed state swaps the bevel colours and moves symbol and
 * caption together. drawSymbol works inside the box it is given and hands the painter back as it
 * found it, which the later steps rely on.
 */
#include "qt/bar_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace ks::qt {

using model::ButtonSymbol;

BarButton::BarButton(const QString& caption, ButtonSymbol symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(caption);
    // The button takes focus by the Tab key but not by a click, so a click leaves the focus where
    // it was.
    setFocusPolicy(Qt::TabFocus);
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown();
    // Raised grey face with a bevel; pressed sinks it by a pixel.
    p.fillRect(r, QColor(192, 192, 192));
    // Light top and left edges with dark bottom and right ones look raised; swapping them when
    // pressed looks sunken.
    p.setPen(down ? QColor(128, 128, 128) : Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? Qt::white : QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const int shift = down ? 1 : 0;
    // Centred in the height: a button 24 pixels high puts the box at y = 4, or 5 when pressed.
    QRect symbolBox(4 + shift, (r.height() - 16) / 2 + shift, 16, 16);
    drawSymbol(p, symbolBox);
    // The caption in bold, as large as fits beside the symbol.
    const QRect captionBox(22 + shift, shift, r.width() - 23, r.height());
    QFont f = font();
    f.setBold(true);
    // Tries 11 pixels down to 7 and stops at the first size that fits. A caption too wide even at
    // 7 is still drawn at 7.
    for (int size = 11; size >= 7; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text()) <= captionBox.width()) break;
    }
    p.setFont(f);
    p.setPen(isEnabled() ? Qt::black : QColor(128, 128, 128));
    p.drawText(captionBox, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // drawRect reaches one pixel past the width and height of its rectangle, so -3 on the far
        // sides gives the same inset of 2 as on the near ones.
        p.drawRect(r.adjusted(2, 2, -3, -3));
    }
}

void BarButton::drawSymbol(QPainter& p, const QRect& b) const {
    // Pen, brush, font and antialiasing change below. Without the restore, a symbol's brush would
    // stay set and fill the focus rectangle over the caption.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0, 0, 128);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    const int l = b.left(), t = b.top(), w = b.width(), h = b.height(), cx = b.center().x(),
              cy = b.center().y();
    switch (symbol_) {
    case ButtonSymbol::ArrowDown:
    case ButtonSymbol::ArrowUp: {
        const bool down = symbol_ == ButtonSymbol::ArrowDown;
        QPolygon arrow;
        // The base comes first, then the tip: pointing down, the base is at t + 5 and the tip at t
        // + 15; pointing up, they are at t + 11 and t + 1.
        arrow << QPoint(l + 2, down ? t + 5 : t + 11) << QPoint(l + w - 2, down ? t + 5 : t + 11)
              << QPoint(cx, down ? t + h - 1 : t + 1);
        p.setBrush(QColor(0, 128, 0));
        p.setPen(QPen(Qt::black, 1));
        p.drawPolygon(arrow);
        break;
    }
    case ButtonSymbol::Face:
        p.setBrush(QColor(255, 255, 0));
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(b.adjusted(1, 1, -1, -1));
        p.drawPoint(cx - 3, cy - 2);
        p.drawPoint(cx + 3, cy - 2);
        // Qt takes angles in sixteenths of a degree, counter-clockwise from three o'clock: from
        // 200 over 140 degrees is the lower part of the ellipse, a smile.
        p.drawArc(QRect(cx - 4, cy - 3, 8, 7), 200 * 16, 140 * 16);
        break;
    case ButtonSymbol::Exclamation:
        p.setPen(QPen(QColor(192, 0, 0), 3));
        p.drawLine(cx, t + 1, cx, t + 10);
        // The pen is 3 wide, so a single point is large enough for the dot.
        p.drawPoint(cx, t + 14);
        break;
    case ButtonSymbol::Lines:
        for (int i = 0; i < 4; ++i)
            p.drawLine(l + 1, t + 2 + 4 * i, l + w - 1, t + 2 + 4 * i);
        break;
    case ButtonSymbol::Bin:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(l + 3, t + 4, w - 6, h - 5);
        p.drawLine(l + 1, t + 3, l + w - 1, t + 3);
        p.drawLine(cx - 2, t + 1, cx + 2, t + 1);
        // With a box 16 wide this draws two ribs, at l + 6 and l + 9.
        for (int x = l + 6; x < l + w - 4; x += 3)
            p.drawLine(x, t + 6, x, t + h - 3);
        break;
    case ButtonSymbol::Note: {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(l + 2, t + 10, 6, 5));
        p.drawLine(l + 7, t + 12, l + 7, t + 1);
        p.drawLine(l + 7, t + 1, l + 13, t + 4);
        break;
    }
    case ButtonSymbol::Question: {
        QFont f = p.font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0, 0, 160));
        p.drawText(b, Qt::AlignCenter, "?");
        break;
    }
    case ButtonSymbol::List:
        p.setPen(QPen(ink, 1));
        p.drawRect(b.adjusted(1, 0, -1, -1));
        for (int i = 0; i < 3; ++i)
            p.drawLine(l + 4, t + 4 + 4 * i, l + w - 4, t + 4 + 4 * i);
        break;
    case ButtonSymbol::Letters: {
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(128, 0, 0));
        p.drawText(b, Qt::AlignCenter, "ABC");
        break;
    }
    case ButtonSymbol::Telephone: {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(192, 0, 0));
        QPainterPath handset;
        handset.moveTo(l + 1, t + 6);
        // The control point lies above both ends, which bends the back of the handset upwards; the
        // second curve runs back below it with a flatter bend, so the shape keeps its thickness.
        handset.quadTo(cx, t - 1, l + w - 1, t + 6);
        handset.lineTo(l + w - 4, t + 8);
        handset.quadTo(cx, t + 4, l + 4, t + 8);
        handset.closeSubpath();
        p.drawPath(handset);
        p.drawRect(l + 3, t + 9, w - 6, h - 10);
        break;
    }
    case ButtonSymbol::Rectangle:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 192));
        p.drawRect(b.adjusted(1, 3, -1, -3));
        break;
    case ButtonSymbol::Cross:
        p.setPen(QPen(QColor(192, 0, 0), 3));
        p.drawLine(l + 3, t + 3, l + w - 3, t + h - 3);
        p.drawLine(l + w - 3, t + 3, l + 3, t + h - 3);
        break;
    }
    // Matches the save at the top, so each case must leave the switch by break and not return.
    p.restore();
}

} // namespace ks::qt
