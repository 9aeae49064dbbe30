/*
 * Wraps one QCustomPlot axis and its own GraphTicker, which holds the label format and the number
 * of major divisions. SetMinMax keeps the range it was given in m_setMin and m_setMax apart from
 * the axis's live range, which zooming or panning can change; Minimum and Maximum read the live
 * range, and restoreRange returns to the stored one. Every setter that changes the look asks the
 * owning graph to replot.
 */
#include "cwaxis.h"

#include <cmath>
#include <qcustomplot.h>

#include "cwgraph.h"
#include "graph_ticker.h"
#include "platform/errors.h"

namespace kxapp {

namespace {

[[noreturn]] void invalidValue() {
    throw kx::RuntimeError(kx::errInvalidPropertyValue, QStringLiteral("Invalid property value"));
}

} // namespace

CWAxis::CWAxis(CWGraph* owner, int index, const QString& name, QCPAxis* axis)
    : m_owner(owner), m_index(index), m_name(name), m_axis(axis),
      m_ticker(QSharedPointer<GraphTicker>::create()) {
    m_axis->setTicker(m_ticker);
    m_axis->setRange(m_setMin, m_setMax);
}

// Rejects NaN, infinities, maximum not above minimum (5..5 fails) and ranges QCPRange refuses; on
// rejection nothing is stored or changed.
void CWAxis::SetMinMax(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || !(maximum > minimum) ||
        !QCPRange::validRange(minimum, maximum))
        invalidValue();
    m_setMin = minimum;
    m_setMax = maximum;
    m_axis->setRange(minimum, maximum);
    m_owner->requestReplot();
}

double CWAxis::Minimum() const {
    return m_axis->range().lower;
}

double CWAxis::Maximum() const {
    return m_axis->range().upper;
}

// Unlike the setters, this asks the graph for no replot; the caller does it.
void CWAxis::restoreRange() {
    m_axis->setRange(m_setMin, m_setMax);
}

QString CWAxis::Caption() const {
    return m_axis->label();
}

void CWAxis::setCaption(const QString& caption) {
    m_axis->setLabel(caption);
    m_owner->requestReplot();
}

QString CWAxis::LabelFormat() const {
    return m_ticker->labelFormat();
}

void CWAxis::setLabelFormat(const QString& format) {
    m_ticker->setLabelFormat(format);
    m_owner->requestReplot();
}

// Uses the ticker's current format, so the text matches the axis labels.
QString CWAxis::FormatValue(double value) const {
    return formatAxisLabel(value, m_ticker->labelFormat());
}

int CWAxis::MajorDivisions() const {
    return m_ticker->divisions();
}

void CWAxis::setMajorDivisions(int divisions) {
    // Zero divisions is accepted; only negative counts are refused.
    if (divisions < 0) invalidValue();
    m_ticker->setDivisions(divisions);
    m_owner->requestReplot();
}

QColor CWAxis::GridColor() const {
    return m_axis->grid()->pen().color();
}

void CWAxis::setGridColor(const QColor& color) {
    // The pen is copied so its width and style stay; only the colour changes.
    QPen pen = m_axis->grid()->pen();
    pen.setColor(color);
    m_axis->grid()->setPen(pen);
    m_owner->requestReplot();
}

bool CWAxis::GridVisible() const {
    return m_axis->grid()->visible();
}

void CWAxis::setGridVisible(bool visible) {
    m_axis->grid()->setVisible(visible);
    m_owner->requestReplot();
}

} // namespace kxapp
