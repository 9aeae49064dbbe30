#pragma once
// One plot (curve) of a CWGraph: "Plot-1" .. "Plot-16". X values are in the graph's X-axis
// units (days on the log graph: one sample a second is an increment of 1/86400).
#include <QColor>
#include <QString>
#include <QVector>

class QCPGraph;

namespace kxapp {

class CWGraph;

class CWPlot {
  public:
    CWPlot(const CWPlot&) = delete;
    CWPlot& operator=(const CWPlot&) = delete;

    int Index() const { return m_index; } // 1-based
    QString Name() const;

    bool Visible() const;
    void setVisible(bool visible);
    QColor LineColor() const;
    void setLineColor(const QColor& color);

    // Replaces the plot's data with the whole series: point i at X = firstX + i * xIncrement.
    // One call, one copy of the series. A first X or an increment that is not finite raises
    // kx::RuntimeError 380 and leaves the data as it was.
    void PlotY(const QVector<double>& y, double firstX = 0.0, double xIncrement = 1.0);

    // The same without a series of the caller's: the plot's data becomes n points at
    // X = firstX + i * xIncrement with Y 0, and the caller writes the Y values in place,
    // point i's at y[i * kYStride] of the pointer returned (valid until the plot's data
    // changes). A writer of many points (the log's redraw) so keeps one copy of them. The
    // old data is let go first. Raises like PlotY.
    static constexpr qsizetype kYStride = 2;
    double* ResetPoints(qsizetype n, double firstX, double xIncrement);

    // Appends one point at the previous last point's X plus xIncrement; on an empty plot
    // (after ClearData) the point goes to X 0. Constant time; the redraw is queued.
    void ChartY(double y, double xIncrement = 1.0);

    void ClearData();

    // The axis the plot is drawn against: 2 ("Y-Axis") for odd plots, 3 ("YAxis-A") for
    // even plots.
    int YAxis() const { return m_yAxis; }

    int PointCount() const;
    QVector<double> XData() const;
    QVector<double> YData() const;

    // The point whose X is nearest to x (the earlier one on a tie); false on an empty plot.
    bool NearestPoint(double x, double* pointX, double* pointY) const;

    QCPGraph* graph() const { return m_graph; }

  private:
    friend class CWGraph;
    CWPlot(CWGraph* owner, int index, QCPGraph* graph, int yAxis);

    CWGraph* m_owner;
    int m_index;
    QCPGraph* m_graph;
    int m_yAxis;
};

} // namespace kxapp
