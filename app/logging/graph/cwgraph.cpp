/*
 * Builds the fixed log graph on one QCustomPlot inside a layout with no margins. It holds three
 * axes, sixteen plots and sixteen cursors, each wrapper owned by a vector of unique_ptr and
 * reached 1-based through item, plus a bevel frame on its own layer. The constructor runs in a set
 * order: axes exist before the plots and cursors that bind to them, and the mouse is connected
 * before setTrackMode switches interactions. Wrappers call back through requestReplot, so their
 * changes queue a single redraw.
 */
#include "cwgraph.h"

#include <QVBoxLayout>
#include <array>
#include <qcustomplot.h>

#include "graph_frame.h"
#include "platform/errors.h"

namespace kxapp {

namespace {

// Error number raised for any index or image name outside the graph's items.
constexpr int errSubscript = 9;

// Line colours of plots 1..16, chosen to stand out on the black plot area.
constexpr std::array<QRgb, CWGraph::kPlotCount> kPlotColors = {
    0xffff00, 0x00ff00, 0xff4040, 0x00ffff, 0xff00ff, 0xff8000, 0x8080ff, 0xffffff,
    0x0080ff, 0x80ff80, 0xff80c0, 0xc0c000, 0x00c0c0, 0xc000c0, 0xffc080, 0xa0a0a0};

const QColor kDefaultBack(212, 208, 200);
const QColor kDefaultPlotArea(0, 0, 0);
const QColor kDefaultGrid(96, 96, 96);
const QColor kDefaultCursor(255, 255, 255);

[[noreturn]] void outOfRange() {
    throw kx::RuntimeError(errSubscript, QStringLiteral("Subscript out of range"));
}

// Maps a 1-based index onto the vector, so index 1 is items[0]. An index of 0, a negative index or
// one above the size throws before the vector is read.
template <typename T> T& item(const std::vector<std::unique_ptr<T>>& items, int index) {
    if (index < 1 || index > static_cast<int>(items.size())) outOfRange();
    return *items[static_cast<size_t>(index - 1)];
}

} // namespace

CWGraph::CWGraph(QWidget* parent) : QWidget(parent) {
    m_plot = new QCustomPlot(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_plot);

    // The plot layout keeps a kWidth margin on every side for the frame, so showing or hiding the
    // frame never moves the plot area.
    m_plot->plotLayout()->setMargins(
        QMargins(GraphFrame::kWidth, GraphFrame::kWidth, GraphFrame::kWidth, GraphFrame::kWidth));
    // A layer above "legend" makes the frame draw over everything else in the plot.
    m_plot->addLayer(QStringLiteral("frame"), m_plot->layer(QStringLiteral("legend")),
                     QCustomPlot::limAbove);
    m_frame = new GraphFrame(m_plot, QStringLiteral("frame"));
    m_plot->setNoAntialiasingOnDrag(true);

    setUpAxes();
    setUpPlots();
    setUpCursors();
    setBackColor(kDefaultBack);
    setPlotAreaColor(kDefaultPlotArea);

    QCPSelectionRect* zoomRect = m_plot->selectionRect();
    zoomRect->setPen(QPen(Qt::white, 1, Qt::DashLine));
    zoomRect->setBrush(QColor(255, 255, 255, 40));
    connectMouse();
    setTrackMode(TrackZoomRectXY);
}

CWGraph::~CWGraph() = default;

void CWGraph::setUpAxes() {
    // QCustomPlot hides its right axis by default, so it is shown here for axis 3 and the even
    // plots.
    m_plot->yAxis2->setVisible(true);
    m_axes.push_back(
        std::unique_ptr<CWAxis>(new CWAxis(this, 1, QStringLiteral("X-Axis"), m_plot->xAxis)));
    m_axes.push_back(
        std::unique_ptr<CWAxis>(new CWAxis(this, 2, QStringLiteral("Y-Axis"), m_plot->yAxis)));
    m_axes.push_back(
        std::unique_ptr<CWAxis>(new CWAxis(this, 3, QStringLiteral("YAxis-A"), m_plot->yAxis2)));

    CWAxis& x = Axes(1);
    x.setCaption(QStringLiteral("Elapsed Time"));
    x.setLabelFormat(QStringLiteral("h:n:ss"));
    x.setMajorDivisions(5);
    // The X axis is in days, so 5 / 1440 of a day is five minutes.
    x.SetMinMax(0.0, 5.0 / 1440.0);
    Axes(2).setCaption(QStringLiteral("Voltage"));
    Axes(3).setCaption(QStringLiteral("Amp"));
    for (int i = 1; i <= kAxisCount; ++i) {
        // Axis 1 keeps the range set above; only the two Y axes get 0 .. 50.
        if (i > 1) Axes(i).SetMinMax(0.0, 50.0);
        QCPGrid* grid = Axes(i).axis()->grid();
        grid->setPen(QPen(kDefaultGrid, 0, Qt::DotLine));
        grid->setVisible(i < 3); // one horizontal grid is enough
    }
}

void CWGraph::setUpPlots() {
    for (int j = 1; j <= kPlotCount; ++j) {
        // For example, j = 1 gives axis 2, j = 2 gives axis 3, and so on.
        const int yAxis = j % 2 == 1 ? 2 : 3;
        QCPGraph* graph = m_plot->addGraph(Axes(1).axis(), Axes(yAxis).axis());
        graph->setName(QStringLiteral("Plot-%1").arg(j));
        graph->setPen(QPen(QColor(kPlotColors[static_cast<size_t>(j - 1)]), 1));
        m_plots.push_back(std::unique_ptr<CWPlot>(new CWPlot(this, j, graph, yAxis)));
    }
}

void CWGraph::setUpCursors() {
    for (int i = 1; i <= kCursorCount; ++i) {
        // The QCustomPlot owns the tracer, and the CWCursor only keeps the pointer.
        auto* tracer = new QCPItemTracer(m_plot);
        tracer->setPen(QPen(kDefaultCursor, 1));
        m_cursors.push_back(std::unique_ptr<CWCursor>(new CWCursor(this, i, tracer)));
    }
}

CWPlot& CWGraph::Plots(int j) {
    return item(m_plots, j);
}
const CWPlot& CWGraph::Plots(int j) const {
    return item(m_plots, j);
}
CWAxis& CWGraph::Axes(int i) {
    return item(m_axes, i);
}
const CWAxis& CWGraph::Axes(int i) const {
    return item(m_axes, i);
}
CWCursor& CWGraph::Cursors(int i) {
    return item(m_cursors, i);
}
const CWCursor& CWGraph::Cursors(int i) const {
    return item(m_cursors, i);
}

void CWGraph::ClearData() {
    for (auto& plot : m_plots)
        plot->graph()->data()->clear();
    requestReplot();
}

void CWGraph::setBackColor(const QColor& color) {
    m_backColor = color;
    m_plot->setBackground(QBrush(color));
    requestReplot();
}

void CWGraph::setPlotAreaColor(const QColor& color) {
    m_plotAreaColor = color;
    m_plot->axisRect()->setBackground(QBrush(color));
    requestReplot();
}

GraphFrame* CWGraph::image(const QString& name) const {
    // The name is compared without regard to case, so "graph frame" also finds the frame.
    if (name.compare(kFrameImage, Qt::CaseInsensitive) != 0) outOfRange();
    return m_frame;
}

bool CWGraph::ImageVisible(const QString& name) const {
    return image(name)->visible();
}

void CWGraph::setImageVisible(const QString& name, bool visible) {
    image(name)->setVisible(visible);
    requestReplot();
}

QImage CWGraph::ControlImage() {
    QSize size = this->size();
    // A widget that is not laid out yet, or is smaller than the two frame margins, is drawn at its
    // size hint grown to at least 400 by 300.
    if (size.width() < 2 * GraphFrame::kWidth || size.height() < 2 * GraphFrame::kWidth)
        size = sizeHint().expandedTo(QSize(400, 300));
    const QImage image = m_plot->toPixmap(size.width(), size.height()).toImage();
    requestReplot(); // the picture laid the graph out for its size; lay it out again
    return image;
}

void CWGraph::Refresh() {
    // rpImmediateRefresh draws and repaints within this call instead of waiting for the event
    // loop.
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
}

void CWGraph::requestReplot() {
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace kxapp
