/*
 * Wraps one QCPGraph as a plot, whose points are QCPGraphData key/value pairs in the graph's data
 * container. PlotY and ResetPoints replace the whole series, ChartY appends one point, and the
 * readers walk the container in key order. Each change queues a redraw through the owning CWGraph.
 */
#include "cwplot.h"

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "cwgraph.h"
#include "platform/errors.h"

namespace kxapp {

namespace {

// Rejects NaN and infinity before any data is touched, so a failed call leaves the plot unchanged.
void requireFinite(double value) {
    if (!std::isfinite(value))
        throw kx::RuntimeError(kx::errInvalidPropertyValue,
                               QStringLiteral("Invalid property value"));
}

} // namespace

CWPlot::CWPlot(CWGraph* owner, int index, QCPGraph* graph, int yAxis)
    : m_owner(owner), m_index(index), m_graph(graph), m_yAxis(yAxis) {}

QString CWPlot::Name() const {
    return m_graph->name();
}

bool CWPlot::Visible() const {
    return m_graph->visible();
}

void CWPlot::setVisible(bool visible) {
    m_graph->setVisible(visible);
    m_owner->requestReplot();
}

QColor CWPlot::LineColor() const {
    return m_graph->pen().color();
}

void CWPlot::setLineColor(const QColor& color) {
    QPen pen = m_graph->pen();
    pen.setColor(color);
    m_graph->setPen(pen);
    m_owner->requestReplot();
}

void CWPlot::PlotY(const QVector<double>& y, double firstX, double xIncrement) {
    requireFinite(firstX);
    requireFinite(xIncrement);
    QVector<QCPGraphData> points(y.size());
    QCPGraphData* out = points.data();
    const double* in = y.constData();
    for (qsizetype i = 0; i < y.size(); ++i)
        out[i] = QCPGraphData(firstX + static_cast<double>(i) * xIncrement, in[i]);
    // Keys rise with a positive increment, so the container takes the series as it is.
    m_graph->data()->set(points, xIncrement >= 0.0);
    m_owner->requestReplot();
}

double* CWPlot::ResetPoints(qsizetype n, double firstX, double xIncrement) {
    // Each QCPGraphData is two doubles, key and then value, so the values of consecutive points
    // lie kYStride doubles apart.
    static_assert(sizeof(QCPGraphData) == kYStride * sizeof(double));
    requireFinite(firstX);
    requireFinite(xIncrement);
    m_graph->data()->clear();
    QVector<QCPGraphData> points(n);
    QCPGraphData* out = points.data();
    for (qsizetype i = 0; i < n; ++i)
        out[i].key = firstX + static_cast<double>(i) * xIncrement;
    // Shared, not copied: the container holds the one copy, which the caller fills.
    m_graph->data()->set(points, xIncrement >= 0.0);
    // Releasing the local vector leaves the container as the only holder, so its writable begin()
    // makes no second copy.
    points = QVector<QCPGraphData>();
    m_owner->requestReplot();
    // With n equal to 0 there is no first point, so the result is null.
    return n > 0 ? &m_graph->data()->begin()->value : nullptr;
}

void CWPlot::ChartY(double y, double xIncrement) {
    requireFinite(xIncrement);
    const auto data = m_graph->data();
    // For example, a last key of 10 with an increment of 2 puts the new point at 12.
    const double x = data->isEmpty() ? 0.0 : (data->constEnd() - 1)->key + xIncrement;
    data->add(QCPGraphData(x, y));
    m_owner->requestReplot();
}

void CWPlot::ClearData() {
    m_graph->data()->clear();
    m_owner->requestReplot();
}

int CWPlot::PointCount() const {
    return m_graph->data()->size();
}

QVector<double> CWPlot::XData() const {
    QVector<double> xs;
    xs.reserve(PointCount());
    for (auto it = m_graph->data()->constBegin(); it != m_graph->data()->constEnd(); ++it)
        xs.append(it->key);
    return xs;
}

QVector<double> CWPlot::YData() const {
    QVector<double> ys;
    ys.reserve(PointCount());
    for (auto it = m_graph->data()->constBegin(); it != m_graph->data()->constEnd(); ++it)
        ys.append(it->value);
    return ys;
}

bool CWPlot::NearestPoint(double x, double* pointX, double* pointY) const {
    const auto data = m_graph->data();
    if (data->isEmpty()) return false;
    auto it = std::lower_bound(data->constBegin(), data->constEnd(), x,
                               [](const QCPGraphData& p, double key) { return p.key < key; });
    // When x is past the last key, lower_bound returns the end, so the last point is taken.
    if (it == data->constEnd())
        --it;
    else if (it != data->constBegin() && x - (it - 1)->key <= it->key - x)
        --it;
    *pointX = it->key;
    *pointY = it->value;
    return true;
}

} // namespace kxapp
