// The mouse on the graph: zoom, pan and cursor dragging by track mode.
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "cwgraph.h"
#include "platform/errors.h"

namespace kxapp {

namespace {

// A zoom rectangle smaller than this (pixels, either side) is taken for a click.
constexpr int kMinZoomPixels = 4;

// Returns both Y axes, so dragging and wheel zooming move axes 2 and 3 together with the X axis.
QList<QCPAxis*> yAxes(QCustomPlot* plot) {
    return {plot->yAxis, plot->yAxis2};
}

} // namespace

void CWGraph::connectMouse() {
    QCPAxisRect* rect = m_plot->axisRect();
    // The drag and zoom axes are set only once here; setTrackMode later only switches which
    // interaction is on.
    rect->setRangeDragAxes({m_plot->xAxis}, yAxes(m_plot));
    rect->setRangeZoomAxes({m_plot->xAxis}, yAxes(m_plot));
    connect(m_plot, &QCustomPlot::mousePress, this, &CWGraph::onMousePress);
    connect(m_plot, &QCustomPlot::mouseMove, this, &CWGraph::onMouseMove);
    connect(m_plot, &QCustomPlot::mouseRelease, this, &CWGraph::onMouseRelease);
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, &CWGraph::onMouseDoubleClick);
    // In srmCustom mode QCustomPlot does not zoom by itself. It emits accepted with the rectangle,
    // which onZoomRect handles.
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect& rect, QMouseEvent*) { onZoomRect(rect); });
}

void CWGraph::setTrackMode(int mode) {
    if (mode < 0)
        throw kx::RuntimeError(kx::errInvalidPropertyValue,
                               QStringLiteral("Invalid property value"));
    m_trackMode = mode;
    // Changing the mode ends any cursor drag in progress, so a later move or release does nothing.
    m_dragCursor = 0;
    switch (mode) {
    case TrackZoomRectXY:
        m_plot->setInteractions(QCP::iRangeZoom);
        m_plot->setSelectionRectMode(QCP::srmCustom);
        break;
    case TrackPanPlotAreaXY:
        m_plot->setInteractions(QCP::iRangeDrag);
        m_plot->setSelectionRectMode(QCP::srmNone);
        break;
    // TrackDragCursor also lands here, because the mouse handlers below do the dragging rather
    // than QCustomPlot interactions.
    default:
        m_plot->setInteractions(QCP::Interactions());
        m_plot->setSelectionRectMode(QCP::srmNone);
        break;
    }
}

void CWGraph::onZoomRect(const QRect& rect) {
    QCPAxisRect* area = m_plot->axisRect();
    // A rectangle started outside the plot area, for example over an axis or the frame, is
    // ignored.
    if (m_trackMode != TrackZoomRectXY || !area->rect().contains(rect.topLeft())) return;
    // For example, a band 3 pixels wide counts as a click: there is no zoom, only a redraw that
    // takes the band away.
    if (rect.width() < kMinZoomPixels || rect.height() < kMinZoomPixels) {
        requestReplot(); // take the rubber band away
        return;
    }
    area->zoom(QRectF(rect), {m_plot->xAxis, m_plot->yAxis, m_plot->yAxis2});
    requestReplot();
}

void CWGraph::onMouseDoubleClick(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (m_trackMode != TrackZoomRectXY && m_trackMode != TrackPanPlotAreaXY) return;
    // restoreRange returns each axis to the range it was last given with SetMinMax.
    for (auto& axis : m_axes)
        axis->restoreRange();
    requestReplot();
}

int CWGraph::cursorNearest(const QPointF& pos) const {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& cursor : m_cursors) {
        // Hidden cursors are never picked, so with no cursor visible the result is 0.
        if (!cursor->Visible()) continue;
        const double px = Axes(1).axis()->coordToPixel(cursor->XPosition());
        // Distance is measured in pixels, with each cursor's Y taken on its own axis, so cursors
        // on the left and right axes compare on equal terms.
        const double py = Axes(cursor->YAxis()).axis()->coordToPixel(cursor->YPosition());
        const double distance = std::hypot(px - pos.x(), py - pos.y());
        if (distance < bestDistance) { // the lower index wins a tie
            bestDistance = distance;
            best = cursor->Index();
        }
    }
    return best;
}

void CWGraph::dragCursorTo(int index, const QPointF& pos, bool tracking) {
    CWCursor& cursor = Cursors(index);
    const QCPAxis* xAxis = Axes(1).axis();
    const QCPAxis* yAxis = Axes(cursor.YAxis()).axis();
    // The mouse position is clamped to the visible ranges, so a drag beyond the plot area pins the
    // cursor at the edge.
    double x = std::clamp(xAxis->pixelToCoord(pos.x()), xAxis->range().lower, xAxis->range().upper);
    double y = std::clamp(yAxis->pixelToCoord(pos.y()), yAxis->range().lower, yAxis->range().upper);
    // A bound plot with data replaces both X and Y with its nearest sample. On an empty plot
    // NearestPoint returns false and leaves the clamped values.
    if (cursor.Plot() > 0) Plots(cursor.Plot()).NearestPoint(x, &x, &y);
    cursor.SetPosition(x, y);
    emit CursorChange(index, x, y, tracking);
}

void CWGraph::onMousePress(QMouseEvent* event) {
    if (m_trackMode != TrackDragCursor || event->button() != Qt::LeftButton) return;
    if (!m_plot->axisRect()->rect().contains(event->position().toPoint())) return;
    m_dragCursor = cursorNearest(event->position());
    if (m_dragCursor > 0) dragCursorTo(m_dragCursor, event->position(), true);
}

void CWGraph::onMouseMove(QMouseEvent* event) {
    if (m_dragCursor > 0 && (event->buttons() & Qt::LeftButton))
        dragCursorTo(m_dragCursor, event->position(), true);
}

void CWGraph::onMouseRelease(QMouseEvent* event) {
    if (m_dragCursor == 0 || event->button() != Qt::LeftButton) return;
    // The drag is cleared before the last move, so it already counts as ended when CursorChange
    // arrives with tracking false.
    const int index = m_dragCursor;
    m_dragCursor = 0;
    dragCursorTo(index, event->position(), false);
}

} // namespace kxapp
