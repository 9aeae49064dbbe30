#pragma once
// One axis of a CWGraph: 1 "X-Axis" (bottom), 2 "Y-Axis" (left), 3 "YAxis-A" (right).
#include <QColor>
#include <QSharedPointer>
#include <QString>

class QCPAxis;

namespace kxapp {

class CWGraph;
class GraphTicker;

class CWAxis {
  public:
    CWAxis(const CWAxis&) = delete;
    CWAxis& operator=(const CWAxis&) = delete;

    int Index() const { return m_index; } // 1-based
    QString Name() const { return m_name; }

    // Sets the range shown. Both values must be finite and maximum above minimum, else
    // kx::RuntimeError 380 is raised and the range stays. The range set here is also the
    // one a double click restores after the operator zoomed or panned.
    void SetMinMax(double minimum, double maximum);
    // The range shown now (after a zoom or pan, the zoomed range).
    double Minimum() const;
    double Maximum() const;

    QString Caption() const;
    void setCaption(const QString& caption);

    // Label format of the tick labels; see graph_ticker.h ("" plain numbers, "h:n:ss" ...).
    QString LabelFormat() const;
    void setLabelFormat(const QString& format);
    // The text of a value under the label format (plain numbers as kx::CStr writes them).
    QString FormatValue(double value) const;

    // 0 = automatic ticks; n > 0 = n equal divisions of the range. Negative raises
    // kx::RuntimeError 380.
    int MajorDivisions() const;
    void setMajorDivisions(int divisions);

    QColor GridColor() const;
    void setGridColor(const QColor& color);
    bool GridVisible() const;
    void setGridVisible(bool visible);

    QCPAxis* axis() const { return m_axis; }

  private:
    friend class CWGraph;
    CWAxis(CWGraph* owner, int index, const QString& name, QCPAxis* axis);
    void restoreRange();

    CWGraph* m_owner;
    int m_index;
    QString m_name;
    QCPAxis* m_axis;
    QSharedPointer<GraphTicker> m_ticker;
    double m_setMin = 0.0;
    double m_setMax = 10.0;
};

} // namespace kxapp
