/*
 * Wraps one QCPItemTracer as a graph cursor. The tracer holds the cursor's visibility, colour and
 * drawn position, while the cursor keeps its own X, Y and bound plot so it can place the tracer
 * again whenever its axes change. Every setter asks the owning CWGraph for a queued redraw.
 */
#include "cwcursor.h"

#include <qcustomplot.h>

#include "cwgraph.h"
#include "platform/errors.h"

namespace kxapp {

CWCursor::CWCursor(CWGraph* owner, int index, QCPItemTracer* tracer)
    : m_owner(owner), m_index(index), m_tracer(tracer) {
    // The tracer starts hidden and unselectable, and applyAxes binds it to the X axis and axis 2
    // because no plot is bound yet.
    m_tracer->setStyle(QCPItemTracer::tsCrosshair);
    m_tracer->setSelectable(false);
    m_tracer->setVisible(false);
    applyAxes();
}

QString CWCursor::Name() const {
    return QStringLiteral("Cursor-%1").arg(m_index);
}

bool CWCursor::Visible() const {
    return m_tracer->visible();
}

void CWCursor::setVisible(bool visible) {
    m_tracer->setVisible(visible);
    m_owner->requestReplot();
}

void CWCursor::SetPosition(double x, double y) {
    m_x = x;
    m_y = y;
    m_tracer->position->setCoords(x, y);
    m_owner->requestReplot();
}

QColor CWCursor::Color() const {
    return m_tracer->pen().color();
}

void CWCursor::setColor(const QColor& color) {
    QPen pen = m_tracer->pen();
    pen.setColor(color);
    m_tracer->setPen(pen);
    m_owner->requestReplot();
}

void CWCursor::setPlot(int plot) {
    if (plot < 0 || plot > CWGraph::kPlotCount)
        throw kx::RuntimeError(kx::errInvalidPropertyValue,
                               QStringLiteral("Invalid property value"));
    m_plot = plot;
    applyAxes();
    m_owner->requestReplot();
}

int CWCursor::YAxis() const {
    return m_plot > 0 ? m_owner->Plots(m_plot).YAxis() : 2;
}

void CWCursor::applyAxes() {
    // The axes are set before the coordinates, and the stored m_x and m_y are applied again so the
    // crosshair keeps the same values on the new Y axis.
    m_tracer->position->setAxes(m_owner->Axes(1).axis(), m_owner->Axes(YAxis()).axis());
    m_tracer->position->setCoords(m_x, m_y);
}

} // namespace kxapp
