/*
 * Draws the frame as a QCustomPlot layerable: a band kWidth pixels wide in the face colour around
 * the viewport, with light and dark lines along its edges. It draws without antialiasing.
 */
#include "graph_frame.h"

namespace kxapp {

GraphFrame::GraphFrame(QCustomPlot* plot, const QString& layer) : QCPLayerable(plot, layer) {
    setAntialiased(false);
}

void GraphFrame::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeOther);
}

void GraphFrame::draw(QCPPainter* painter) {
    const QRect outer = mParentPlot->viewport();
    // A viewport no wider or taller than two frame widths has no inner rectangle, so nothing is
    // drawn.
    if (outer.width() <= 2 * kWidth || outer.height() <= 2 * kWidth) return;
    const QRect inner = outer.adjusted(kWidth, kWidth, -kWidth, -kWidth);

    QPainterPath band;
    // Odd-even fill paints only between the two rectangles and leaves the plot inside untouched.
    band.setFillRule(Qt::OddEvenFill);
    band.addRect(outer);
    band.addRect(inner);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_face);
    painter->drawPath(band);

    // Light from the top left: the outer edge raised, the inner edge sunk.
    const QColor light = m_face.lighter(150);
    const QColor dark = m_face.darker(200);
    const auto bevel = [painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter->setPen(QPen(topLeft, 1));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->setPen(QPen(bottomRight, 1));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
    };
    bevel(outer, light, dark);
    // The inner rectangle is grown by one pixel so the sunk edge falls on the band's innermost
    // pixels.
    bevel(inner.adjusted(-1, -1, 1, 1), dark, light);
}

} // namespace kxapp
