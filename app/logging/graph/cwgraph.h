#pragma once
// CWGraph: the graph control of the data-log page, on QCustomPlot.
//
// It has the fixed layout of the log graph "graphLog":
//   - plots "Plot-1" .. "Plot-16"; odd plots are drawn against axis 2, even plots against
//     axis 3;
//   - axes 1 "X-Axis" (bottom, caption "Elapsed Time", values in days, label format
//     "h:n:ss", 5 divisions, 0 .. 5 minutes), 2 "Y-Axis" (left, "Voltage") and 3 "YAxis-A"
//     (right, "Amp"), both 0 .. 50 with automatic ticks;
//   - cursors "Cursor-1" .. "Cursor-16", hidden;
//   - the image "Graph Frame", a bevel around the graph.
// Items are 1-based, as in the component the page was designed with; an index out of range
// raises kx::RuntimeError 9. All classes are in namespace kxapp.
//
// Every change queues one redraw for the next pass of the event loop
// (QCustomPlot::rpQueuedReplot), so a burst of changes draws once; Refresh draws now.
//
// Track modes (what a left drag in the plot area does):
//   TrackZoomRectXY (6): a rectangle zooms all three axes to it; the wheel zooms around the
//       mouse;
//   TrackPanPlotAreaXY (3): the drag pans all three axes;
//   TrackDragCursor (2): a press moves the visible cursor nearest to the mouse there and the
//       drag carries it along (see cwcursor.h for snapping); each move raises CursorChange
//       with tracking true, the release once more with tracking false.
//   In zoom and pan modes a double click restores the ranges last set with SetMinMax.
//   Other values are accepted and leave the mouse without effect on the graph.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

#include "cwaxis.h"
#include "cwcursor.h"
#include "cwplot.h"

class QCustomPlot;
class QMouseEvent;

namespace kxapp {

class GraphFrame;

class CWGraph : public QWidget {
    Q_OBJECT

  public:
    enum TrackModes {
        TrackDragCursor = 2,
        TrackPanPlotAreaXY = 3,
        TrackZoomRectXY = 6,
    };
    static constexpr int kPlotCount = 16;
    static constexpr int kAxisCount = 3;
    static constexpr int kCursorCount = 16;
    static inline const QString kFrameImage = QStringLiteral("Graph Frame");

    explicit CWGraph(QWidget* parent = nullptr);
    ~CWGraph() override;

    CWPlot& Plots(int j);
    const CWPlot& Plots(int j) const;
    CWAxis& Axes(int i);
    const CWAxis& Axes(int i) const;
    CWCursor& Cursors(int i);
    const CWCursor& Cursors(int i) const;

    // Empties every plot.
    void ClearData();

    int TrackMode() const { return m_trackMode; }
    // Negative values raise kx::RuntimeError 380.
    void setTrackMode(int mode);

    // Colour of the graph around the plot area (also behind the frame's margin).
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    // Colour of the plot area.
    QColor PlotAreaColor() const { return m_plotAreaColor; }
    void setPlotAreaColor(const QColor& color);

    // Images of the graph by name; the graph has one, "Graph Frame". Another name raises
    // kx::RuntimeError 9.
    bool ImageVisible(const QString& name) const;
    void setImageVisible(const QString& name, bool visible);

    // A picture of the graph as drawn now, at the widget's size (also when it is not shown).
    QImage ControlImage();

    // Draws now instead of at the next pass of the event loop.
    void Refresh();

    QCustomPlot* customPlot() const { return m_plot; }

  signals:
    // A cursor moved under the mouse in cursor track mode: its index (1-based), its new X
    // and Y, and whether the drag goes on (false at the release).
    void CursorChange(int cursorIndex, double x, double y, bool tracking);

  private:
    friend class CWPlot;
    friend class CWAxis;
    friend class CWCursor;

    void requestReplot();
    void setUpAxes();
    void setUpPlots();
    void setUpCursors();
    GraphFrame* image(const QString& name) const;

    // Mouse (cwgraph_mouse.cpp).
    void connectMouse();
    void onMousePress(QMouseEvent* event);
    void onMouseMove(QMouseEvent* event);
    void onMouseRelease(QMouseEvent* event);
    void onMouseDoubleClick(QMouseEvent* event);
    void onZoomRect(const QRect& rect);
    int cursorNearest(const QPointF& pos) const;
    void dragCursorTo(int index, const QPointF& pos, bool tracking);

    QCustomPlot* m_plot = nullptr;
    GraphFrame* m_frame = nullptr;
    std::vector<std::unique_ptr<CWAxis>> m_axes;
    std::vector<std::unique_ptr<CWPlot>> m_plots;
    std::vector<std::unique_ptr<CWCursor>> m_cursors;
    int m_trackMode = TrackZoomRectXY;
    int m_dragCursor = 0; // cursor being dragged, 0 none
    QColor m_backColor;
    QColor m_plotAreaColor;
};

} // namespace kxapp
