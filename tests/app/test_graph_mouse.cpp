// The log graph under the mouse: zoom, pan and the read-out cursor by track mode.
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "logging/graph/cwgraph.h"

using kxapp::CWGraph;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// The graph is shown and exposed because the mouse tests need real pixel positions from
// coordToPixel and mapToGlobal. Plot 1, on axis 2, gets 300 samples with values from 0 to 29.9.
class GraphMouseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        graph.resize(900, 450);
        graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
        graph.Refresh();
        // 300 samples, one a second: the value of sample i is i / 10.
        QVector<double> y(300);
        for (int i = 0; i < y.size(); ++i)
            y[i] = i / 10.0;
        graph.Plots(1).PlotY(y, 0.0, kSecond);
        graph.Refresh();
    }

    // at converts seconds and a value to pixels through the current axis ranges. drag computes
    // both ends before pressing, so both points use the ranges from before the drag.
    QPointF at(double seconds, double value, int yAxis = 2) const {
        return {graph.Axes(1).axis()->coordToPixel(seconds * kSecond),
                graph.Axes(yAxis).axis()->coordToPixel(value)};
    }

    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
        QWidget* target = graph.customPlot();
        // Following Qt's rule, presses, releases and double-clicks name the left button, while a
        // move names no button and reports the pressed ones in held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void drag(QPointF from, QPointF to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Moving through the midpoint before reaching the end makes the handlers see motion before
        // the release.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        // The graph is refreshed after the release so the ranges and later at() calls reflect the
        // drag.
        graph.Refresh();
    }
    void doubleClick(QPointF pos) {
        mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton);
        graph.Refresh();
    }

    CWGraph graph;
};

TEST_F(GraphMouseTest, ZoomModeZoomsToTheRectangleAndDoubleClickRestores) {
    graph.setTrackMode(CWGraph::TrackZoomRectXY);
    drag(at(60, 40), at(120, 10));
    // The tolerances of 1 s and 0.5 absorb pixel rounding.
    EXPECT_NEAR(graph.Axes(1).Minimum() / kSecond, 60, 1);
    EXPECT_NEAR(graph.Axes(1).Maximum() / kSecond, 120, 1);
    EXPECT_NEAR(graph.Axes(2).Minimum(), 10, 0.5);
    EXPECT_NEAR(graph.Axes(2).Maximum(), 40, 0.5);
    EXPECT_NEAR(graph.Axes(3).Maximum(), 40, 0.5); // both Y axes span 0..50

    // A click (no rectangle) zooms nothing.
    drag(at(90, 20), at(90, 20));
    EXPECT_NEAR(graph.Axes(1).Minimum() / kSecond, 60, 1);

    // A double-click restores the full ranges: 0 to 300 s of data on x, and 0 to 50 on y.
    doubleClick(at(90, 20));
    EXPECT_EQ(graph.Axes(1).Minimum(), 0);
    EXPECT_DOUBLE_EQ(graph.Axes(1).Maximum(), 300 * kSecond);
    EXPECT_EQ(graph.Axes(2).Maximum(), 50);
}

TEST_F(GraphMouseTest, PanModeMovesTheRangesAndKeepsTheirSpan) {
    graph.setTrackMode(CWGraph::TrackPanPlotAreaXY);
    // Dragging from 150 s to 100 s moves the view 50 s later, to 50 to 350 s. The span stays 300
    // s, and y is unchanged because the drag is horizontal.
    drag(at(150, 25), at(100, 25));
    EXPECT_NEAR(graph.Axes(1).Minimum() / kSecond, 50, 1);
    EXPECT_NEAR((graph.Axes(1).Maximum() - graph.Axes(1).Minimum()) / kSecond, 300, 0.01);
    EXPECT_NEAR(graph.Axes(2).Minimum(), 0, 0.5);
    doubleClick(at(100, 25));
    EXPECT_EQ(graph.Axes(1).Minimum(), 0);
}

TEST_F(GraphMouseTest, CursorModeLeavesTheRangesAlone) {
    graph.setTrackMode(CWGraph::TrackDragCursor);
    QSignalSpy changes(&graph, &CWGraph::CursorChange);
    drag(at(60, 40), at(120, 10)); // no visible cursor: nothing moves
    doubleClick(at(90, 20));
    EXPECT_EQ(graph.Axes(1).Minimum(), 0);
    EXPECT_DOUBLE_EQ(graph.Axes(1).Maximum(), 300 * kSecond);
    EXPECT_EQ(graph.Axes(2).Maximum(), 50);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(GraphMouseTest, DraggingABoundCursorSnapsToSamplesAndRaisesCursorChange) {
    kxapp::CWCursor& cursor = graph.Cursors(1);
    cursor.setPlot(1);
    // SetPosition from code does not snap, so y stays 25 even though the sample at 150 s has the
    // value 15.
    cursor.SetPosition(150 * kSecond, 25.0); // from code: exactly where it is put
    EXPECT_EQ(cursor.YPosition(), 25.0);
    cursor.setVisible(true);
    graph.setTrackMode(CWGraph::TrackDragCursor);
    QSignalSpy changes(&graph, &CWGraph::CursorChange);

    // The press snaps the cursor bound to plot 1 to the nearest sample: 100.3 s becomes 100 s,
    // whose value is 100 / 10 = 10. The signal carries the cursor number, x, y, and a flag that
    // stays true while the button is held.
    mouse(QEvent::MouseButtonPress, at(100.3, 5), Qt::LeftButton);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 1);
    EXPECT_DOUBLE_EQ(changes[0][1].toDouble(), 100 * kSecond);
    EXPECT_DOUBLE_EQ(changes[0][2].toDouble(), 10.0);
    EXPECT_TRUE(changes[0][3].toBool());

    // 200.7 s snaps to sample 201, with the value 20.1; the mouse's y position plays no part. The
    // release adds a third signal with the flag false.
    mouse(QEvent::MouseMove, at(200.7, 45), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at(200.7, 45), Qt::NoButton);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_DOUBLE_EQ(changes[1][1].toDouble(), 201 * kSecond);
    EXPECT_DOUBLE_EQ(changes[1][2].toDouble(), 20.1);
    EXPECT_TRUE(changes[1][3].toBool());
    EXPECT_FALSE(changes[2][3].toBool());
    EXPECT_DOUBLE_EQ(cursor.XPosition(), 201 * kSecond);
    EXPECT_DOUBLE_EQ(cursor.YPosition(), 20.1);

    // Moves without a pressed button carry nothing.
    mouse(QEvent::MouseMove, at(250, 45), Qt::NoButton);
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(GraphMouseTest, AFreeCursorFollowsTheMouseOnItsAxis) {
    kxapp::CWCursor& cursor = graph.Cursors(2);
    cursor.setPlot(2); // an even plot counts on "YAxis-A", and it is empty
    EXPECT_EQ(cursor.YAxis(), 3);
    // With axis 3 set to 0 to 5, a value of 2.5 lies mid-height.
    graph.Axes(3).SetMinMax(0, 5);
    graph.Refresh();
    cursor.setVisible(true);
    graph.setTrackMode(CWGraph::TrackDragCursor);
    QSignalSpy changes(&graph, &CWGraph::CursorChange);
    // Plot 2 has no samples, so the cursor follows the mouse on both axes without snapping.
    drag(at(30, 0, 3), at(90, 2.5, 3));
    ASSERT_GE(changes.count(), 2);
    const QList<QVariant> last = changes.back();
    EXPECT_EQ(last[0].toInt(), 2);
    EXPECT_NEAR(last[1].toDouble() / kSecond, 90, 1);
    EXPECT_NEAR(last[2].toDouble(), 2.5, 0.05);
}

TEST_F(GraphMouseTest, ThePressTakesTheNearestVisibleCursor) {
    graph.Cursors(1).SetPosition(50 * kSecond, 10);
    graph.Cursors(3).SetPosition(250 * kSecond, 10);
    graph.Cursors(1).setVisible(true);
    graph.Cursors(3).setVisible(true);
    graph.Refresh();
    graph.setTrackMode(CWGraph::TrackDragCursor);
    QSignalSpy changes(&graph, &CWGraph::CursorChange);
    // The press at 240 s is nearer to cursor 3 at 250 s than to cursor 1 at 50 s, so only cursor 3
    // moves.
    drag(at(240, 10), at(200, 10));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.back()[0].toInt(), 3);
    EXPECT_NEAR(graph.Cursors(3).XPosition() / kSecond, 200, 1);
    EXPECT_EQ(graph.Cursors(1).XPosition(), 50 * kSecond);
}

} // namespace
