#pragma once
// One cursor of a CWGraph: "Cursor-1" .. "Cursor-16", a crosshair across the plot area at
// (XPosition, YPosition). Its Y counts on the Y axis of the plot it is bound to, or on axis
// 2 ("Y-Axis") while it is bound to none.
//
// Positions set from code are taken exactly as given. When the operator drags a cursor that
// is bound to a plot with data, it snaps to that plot's point whose X is nearest to the
// mouse (both X and Y of the point), so its read-out is always a sample of the curve; an
// unbound cursor, or one bound to an empty plot, follows the mouse freely within the axes'
// visible ranges.
#include <QColor>
#include <QString>

class QCPItemTracer;

namespace kxapp {

class CWGraph;

class CWCursor {
  public:
    CWCursor(const CWCursor&) = delete;
    CWCursor& operator=(const CWCursor&) = delete;

    int Index() const { return m_index; } // 1-based
    QString Name() const;

    bool Visible() const;
    void setVisible(bool visible);

    double XPosition() const { return m_x; }
    double YPosition() const { return m_y; }
    void SetPosition(double x, double y);

    QColor Color() const;
    void setColor(const QColor& color);

    // The plot the cursor is bound to: 1..16, or 0 for none. Anything else raises
    // kx::RuntimeError 380. Binding does not move the cursor.
    int Plot() const { return m_plot; }
    void setPlot(int plot);

    // The axis its Y counts on: the bound plot's (2 or 3), else 2.
    int YAxis() const;

    QCPItemTracer* tracer() const { return m_tracer; }

  private:
    friend class CWGraph;
    CWCursor(CWGraph* owner, int index, QCPItemTracer* tracer);
    void applyAxes();

    CWGraph* m_owner;
    int m_index;
    QCPItemTracer* m_tracer;
    int m_plot = 0;
    double m_x = 0.0;
    double m_y = 0.0;
};

} // namespace kxapp
