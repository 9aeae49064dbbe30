// The log graph component: layout, data of the plots, axes and their labels, the picture.
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <functional>

#include "logging/graph/cwgraph.h"
#include "logging/graph/graph_ticker.h"
#include "platform/errors.h"

using kxapp::CWGraph;

namespace {

// One second as a fraction of a day, because the time axis counts in days. For example, 23/24 +
// 59/1440 days is 86340 seconds.
constexpr double kSecond = 1.0 / 86400.0;

// errorNumber runs the call and returns the number carried by a thrown kx::RuntimeError, or 0 if
// nothing is thrown. Other exception types are not caught. In these tests, 9 marks an index out of
// range and 380 marks a rejected value.
int errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const kx::RuntimeError& e) {
        return e.number;
    }
    return 0;
}

class GraphTest : public ::testing::Test {
  protected:
    // The fixed size of 800x400 is what ControlImage returns.
    GraphTest() { graph.resize(800, 400); }
    CWGraph graph;
};

TEST_F(GraphTest, HasTheLogGraphLayout) {
    for (int j = 1; j <= 16; ++j) {
        EXPECT_EQ(graph.Plots(j).Name(), QStringLiteral("Plot-%1").arg(j));
        // Odd plots use axis 2 (voltage) and even plots use axis 3 (amps). For example, plot 1
        // uses axis 2 and plot 2 uses axis 3.
        EXPECT_EQ(graph.Plots(j).YAxis(), j % 2 == 1 ? 2 : 3) << j;
        // Each plot's QCustomPlot graph draws against the same axis object that its CWAxis wraps.
        EXPECT_EQ(graph.Plots(j).graph()->valueAxis(), graph.Axes(graph.Plots(j).YAxis()).axis());
        EXPECT_EQ(graph.Cursors(j).Name(), QStringLiteral("Cursor-%1").arg(j));
        EXPECT_FALSE(graph.Cursors(j).Visible());
    }
    EXPECT_EQ(graph.Axes(1).Name(), "X-Axis");
    EXPECT_EQ(graph.Axes(1).Caption(), "Elapsed Time");
    EXPECT_EQ(graph.Axes(2).Name(), "Y-Axis");
    EXPECT_EQ(graph.Axes(2).Caption(), "Voltage");
    EXPECT_EQ(graph.Axes(3).Name(), "YAxis-A");
    EXPECT_EQ(graph.Axes(3).Caption(), "Amp");
    EXPECT_EQ(graph.TrackMode(), CWGraph::TrackZoomRectXY);
    EXPECT_TRUE(graph.ImageVisible("Graph Frame"));
}

TEST_F(GraphTest, ItemsOutOfRangeRaiseSubscriptError) {
    // Plots and cursors are numbered 1 to 16 and axes 1 to 3. Any index outside these ranges
    // raises 9, and so does an image name other than "Graph Frame".
    EXPECT_EQ(errorNumber([&] { graph.Plots(0); }), 9);
    EXPECT_EQ(errorNumber([&] { graph.Plots(17); }), 9);
    EXPECT_EQ(errorNumber([&] { graph.Axes(0); }), 9);
    EXPECT_EQ(errorNumber([&] { graph.Axes(4); }), 9);
    EXPECT_EQ(errorNumber([&] { graph.Cursors(17); }), 9);
    EXPECT_EQ(errorNumber([&] { graph.setImageVisible("Plot Area", false); }), 9);
    EXPECT_EQ(errorNumber([&] { graph.Cursors(1).setPlot(17); }), 380);
    EXPECT_EQ(errorNumber([&] { graph.Cursors(1).setPlot(-1); }), 380);
    EXPECT_EQ(errorNumber([&] { graph.setTrackMode(-1); }), 380);
    EXPECT_EQ(errorNumber([&] { graph.Axes(1).setMajorDivisions(-1); }), 380);
}

TEST_F(GraphTest, PlotYReplacesTheSeriesFromFirstXByIncrement) {
    kxapp::CWPlot& plot = graph.Plots(3);
    // The second PlotY replaces the first series, so the count is 120, not 125.
    plot.PlotY({9, 9, 9, 9, 9}, 0.0, kSecond);
    QVector<double> y(120);
    for (int i = 0; i < y.size(); ++i)
        y[i] = 0.5 * i;
    plot.PlotY(y, 0.0, kSecond);
    ASSERT_EQ(plot.PointCount(), 120);
    const QVector<double> xs = plot.XData();
    EXPECT_EQ(xs.front(), 0.0);
    // Each x is firstX + i * increment. For example, the last of the 120 points sits at 119 *
    // kSecond.
    EXPECT_DOUBLE_EQ(xs[1], kSecond);
    EXPECT_DOUBLE_EQ(xs.back(), 119 * kSecond);
    EXPECT_EQ(plot.YData(), y);

    // A first X of 2.0 with a step of 0.5 gives 2.0 and 2.5.
    plot.PlotY({1, 2}, 2.0, 0.5);
    EXPECT_EQ(plot.XData(), (QVector<double>{2.0, 2.5}));

    // An empty vector, with the default first X and step, leaves the plot with no points.
    plot.PlotY({});
    EXPECT_EQ(plot.PointCount(), 0);
}

TEST_F(GraphTest, PlotYWithANonFiniteXKeepsTheData) {
    kxapp::CWPlot& plot = graph.Plots(1);
    plot.PlotY({1, 2, 3}, 0.0, kSecond);
    // A NaN first X, an infinite step or a NaN step raises 380 before anything changes, so the old
    // series 1, 2, 3 remains.
    EXPECT_EQ(errorNumber([&] { plot.PlotY({4}, NAN, kSecond); }), 380);
    EXPECT_EQ(errorNumber([&] { plot.PlotY({4}, 0.0, INFINITY); }), 380);
    EXPECT_EQ(errorNumber([&] { plot.ChartY(4, NAN); }), 380);
    EXPECT_EQ(plot.YData(), (QVector<double>{1, 2, 3}));
}

TEST_F(GraphTest, ChartYAppendsFromZeroAfterClearData) {
    kxapp::CWPlot& plot = graph.Plots(2);
    plot.PlotY({5, 6}, 0.25, kSecond);
    graph.ClearData();
    EXPECT_EQ(plot.PointCount(), 0);
    // After ClearData, ChartY starts at x = 0 and adds one step per call: 0, then kSecond, then 2
    // * kSecond.
    plot.ChartY(1.5, kSecond);
    plot.ChartY(2.5, kSecond);
    plot.ChartY(3.5, kSecond);
    const QVector<double> xs = plot.XData();
    ASSERT_EQ(xs.size(), 3);
    EXPECT_EQ(xs[0], 0.0);
    EXPECT_DOUBLE_EQ(xs[1], kSecond);
    EXPECT_DOUBLE_EQ(xs[2], 2 * kSecond);
    EXPECT_EQ(plot.YData(), (QVector<double>{1.5, 2.5, 3.5}));

    // After a redraw of the stored rows the run goes on after the last one.
    plot.PlotY({7, 8, 9, 10}, 0.0, kSecond);
    plot.ChartY(11, kSecond);
    // The four redrawn points sit at 0 to 3 seconds, so the appended point lands at 4 seconds.
    EXPECT_DOUBLE_EQ(plot.XData().back(), 4 * kSecond);
}

TEST_F(GraphTest, ClearDataEmptiesEveryPlotAndPlotClearDataOnlyItsOwn) {
    for (int j = 1; j <= 16; ++j)
        graph.Plots(j).ChartY(j, kSecond);
    // Clearing plot 5 alone leaves plot 6's single point in place.
    graph.Plots(5).ClearData();
    EXPECT_EQ(graph.Plots(5).PointCount(), 0);
    EXPECT_EQ(graph.Plots(6).PointCount(), 1);
    graph.ClearData();
    for (int j = 1; j <= 16; ++j)
        EXPECT_EQ(graph.Plots(j).PointCount(), 0) << j;
}

TEST_F(GraphTest, ChartYQueuesOneRedrawForABurst) {
    QCoreApplication::processEvents(); // the redraw the set-up queued
    // The spy is attached after the set-up redraw has been drained, so it counts only replots
    // caused by the burst.
    QSignalSpy replots(graph.customPlot(), &QCustomPlot::afterReplot);
    for (int i = 0; i < 200; ++i)
        graph.Plots(1 + i % 16).ChartY(i, kSecond);
    // ChartY only queues a redraw. Nothing is drawn until the event loop runs, and then 200 calls
    // give a single replot.
    EXPECT_EQ(replots.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 1);
}

TEST_F(GraphTest, SetMinMaxSetsTheRangeAndRejectsAnEmptyOne) {
    // Even a range 0.000001 wide is accepted; only empty, reversed or non-finite ranges are
    // rejected.
    graph.Axes(2).SetMinMax(0, 0.000001);
    EXPECT_EQ(graph.Axes(2).Minimum(), 0);
    EXPECT_EQ(graph.Axes(2).Maximum(), 0.000001);
    graph.Axes(1).SetMinMax(0, 23.0 / 24 + 59.0 / 1440);
    EXPECT_DOUBLE_EQ(graph.Axes(1).Maximum(), 86340 * kSecond);

    const struct { double min, max; } bad[] = {{5, 5}, {10, 0}, {NAN, 1}, {0, INFINITY}};
    for (const auto& c : bad) {
        EXPECT_EQ(errorNumber([&] { graph.Axes(3).SetMinMax(c.min, c.max); }), 380)
            << c.min << ".." << c.max;
        // Each rejected call leaves axis 3 at its default range of 0 to 50.
        EXPECT_EQ(graph.Axes(3).Minimum(), 0);
        EXPECT_EQ(graph.Axes(3).Maximum(), 50);
    }
}

// formatElapsedTime takes days. In the cases below, n is unpadded minutes and ss is padded
// seconds. With seconds shown, 59.6 s rounds up to "0:1:00", but "h:nn" shows 3:00:59 as "3:00".
// Hours go past 24, minutes go past 60 when there is no hour field, a negative value gets a
// leading minus, and upper-case letters behave like lower-case ones.
TEST(GraphLabels, ElapsedTimeFormats) {
    const struct {
        const char* format;
        double seconds;
        const char* text;
    } cases[] = {
        {"h:n:ss", 43200, "12:0:00"}, {"h:n:ss", 0, "0:0:00"},
        {"h:n:ss", 65, "0:1:05"},     {"h:n:ss", 300, "0:5:00"},
        {"h:n:ss", 3600, "1:0:00"},   {"h:n:ss", 59.6, "0:1:00"},
        {"h:nn", 3600, "1:00"},       {"h:nn", 3 * 3600 + 59, "3:00"},
        {"h:nn", 12 * 3600, "12:00"}, {"hh:nn", 0, "00:00"},
        {"hh:nn", 86340, "23:59"},    {"hh:nn", 5 * 3600 + 7 * 60, "05:07"},
        {"h:n:ss", 86405, "24:0:05"}, {"n:ss", 3600, "60:00"},
        {"h:n:ss", -5, "-0:0:05"},    {"HH:NN:SS", 3725, "01:02:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxapp::formatElapsedTime(c.seconds / 86400.0, c.format), c.text)
            << c.format << " " << c.seconds;
    // A "##0.0" pattern gives one decimal place, and an empty pattern gives the plain number.
    EXPECT_EQ(kxapp::formatAxisLabel(12.5, "##0.0"), "12.5");
    EXPECT_EQ(kxapp::formatAxisLabel(0.25, ""), "0.25");
    EXPECT_EQ(kxapp::formatElapsedTime(NAN, "h:n:ss"), "nan");
}

// The time axis as the span combo sets it: caption, format, divisions, range.
TEST_F(GraphTest, TimeAxisTicksFollowDivisionsAndFormat) {
    // The divisions split the range into equal steps. For example, 300 s over 5 divisions gives 60
    // s, shown as "0:1:00". 86340 s over 6 divisions gives 14390 s, which is 3:59:50 and shows as
    // "03:59" under "hh:nn".
    const struct {
        const char* format;
        int divisions;
        double endSeconds;
        QStringList labels;
    } cases[] = {
        {"h:n:ss", 5, 300, {"0:0:00", "0:1:00", "0:2:00", "0:3:00", "0:4:00", "0:5:00"}},
        {"h:n:ss",
         6,
         3600,
         {"0:0:00", "0:10:00", "0:20:00", "0:30:00", "0:40:00", "0:50:00", "1:0:00"}},
        {"h:nn", 6, 3 * 3600, {"0:00", "0:30", "1:00", "1:30", "2:00", "2:30", "3:00"}},
        {"hh:nn", 6, 86340, {"00:00", "03:59", "07:59", "11:59", "15:59", "19:59", "23:59"}},
    };
    kxapp::CWAxis& x = graph.Axes(1);
    for (const auto& c : cases) {
        x.setLabelFormat(c.format);
        x.setMajorDivisions(c.divisions);
        x.SetMinMax(0, c.endSeconds / 86400.0);
        // Refresh comes before tickVectorLabels is read, so the labels reflect the new format,
        // divisions and range.
        graph.Refresh();
        EXPECT_EQ(x.axis()->tickVectorLabels(), c.labels) << c.format << " " << c.endSeconds;
    }
    // Automatic ticks on a time axis fall on readable steps.
    x.setMajorDivisions(0);
    x.setLabelFormat("h:n:ss");
    x.SetMinMax(0, 600 / 86400.0);
    graph.Refresh();
    for (const QString& label : x.axis()->tickVectorLabels())
        EXPECT_TRUE(label.endsWith(":00")) << label.toStdString();
}

// countPixels counts the pixels the predicate accepts. It is used to find a curve by its colour.
int countPixels(const QImage& image, const std::function<bool(QColor)>& match) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

TEST_F(GraphTest, ControlImageShowsColoursFrameAndVisiblePlots) {
    QImage image = graph.ControlImage();
    ASSERT_EQ(image.size(), QSize(800, 400));
    // The top-left corner pixel lies on the frame, so it is not white.
    EXPECT_NE(image.pixelColor(1, 1), QColor(Qt::white)); // the frame

    graph.setBackColor(Qt::white);
    graph.setPlotAreaColor(QColor(0, 0, 255));
    graph.setImageVisible("Graph Frame", false);
    EXPECT_FALSE(graph.ImageVisible("Graph Frame"));
    image = graph.ControlImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    const QRect area = graph.customPlot()->axisRect()->rect();
    // The axis rect gives the plot area in widget coordinates. Three pixels in from its corner
    // stays clear of its edge.
    EXPECT_EQ(image.pixelColor(area.left() + 3, area.top() + 3), QColor(0, 0, 255));

    graph.setImageVisible("Graph Frame", true);
    EXPECT_NE(graph.ControlImage().pixelColor(1, 1), QColor(Qt::white));

    // A curve in its line colour, gone when the plot is hidden.
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    graph.Plots(1).setLineColor(QColor(255, 0, 0));
    EXPECT_EQ(graph.Plots(1).LineColor(), QColor(255, 0, 0));
    // 300 points at 25.0 draw a flat line inside axis 2's default range of 0 to 50.
    graph.Plots(1).PlotY(QVector<double>(300, 25.0), 0.0, kSecond);
    EXPECT_GT(countPixels(graph.ControlImage(), red), 100);
    graph.Plots(1).setVisible(false);
    EXPECT_FALSE(graph.Plots(1).Visible());
    // A hidden plot draws no pixels at all.
    EXPECT_EQ(countPixels(graph.ControlImage(), red), 0);
}

TEST_F(GraphTest, GridColourAndCursorColourAreKept) {
    graph.Axes(1).setGridColor(QColor(128, 128, 128));
    graph.Axes(2).setGridColor(QColor(128, 128, 128));
    EXPECT_EQ(graph.Axes(1).GridColor(), QColor(128, 128, 128));
    EXPECT_EQ(graph.Axes(2).GridColor(), QColor(128, 128, 128));
    graph.Cursors(1).setColor(graph.Plots(4).LineColor());
    EXPECT_EQ(graph.Cursors(1).Color(), graph.Plots(4).LineColor());
}

} // namespace
