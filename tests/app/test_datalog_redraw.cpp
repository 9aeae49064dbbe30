// The redraw of the log graph from the table: series, plot boxes, graph mode and the
// automatic scaling of the Y axes.
#include "test_datalog_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include <cmath>
#include <optional>

#include "mainwindow/datacontrol.h"

namespace {

using datalogtest::DataLogTest;

constexpr double kSecond = 1.0 / 86400;

// A cell: a value or none (NULL).
using Cell = std::optional<double>;

class DataLogRedraw : public DataLogTest {
  protected:
    // Rows of channels 1..c: volts(r, k) in SValk and amps(r, k) in PValk.
    static void fill(int rows, int channels, const std::function<Cell(int, int)>& volts,
                     const std::function<Cell(int, int)>& amps) {
        dao::Database& db = *modDOVScreen::MainDatabase;
        QString columns = "SeqNo, RecTime";
        QString marks = "?, ?";
        for (int k = 1; k <= channels; ++k) {
            columns += QString(", PVal%1, SVal%1").arg(k);
            marks += ", ?, ?";
        }
        const QString sql = "INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")";
        db.BeginTrans();
        for (int r = 0; r < rows; ++r) {
            QVariantList values{r, "2024/03/15 14:00:00"};
            for (int k = 1; k <= channels; ++k)
                for (const Cell& cell : {amps(r, k), volts(r, k)})
                    values << (cell ? QVariant(*cell) : QVariant());
            db.Execute(sql, values);
        }
        db.CommitTrans();
    }
    static Cell volts(int r, int k) { return 10.0 * k + 0.01 * r; }
    static Cell amps(int r, int k) { return 0.1 * k + 0.001 * r; }

    static QVector<double> series(int rows, int k, Cell (*value)(int, int)) {
        QVector<double> s;
        for (int r = 0; r < rows; ++r)
            s << *value(r, k);
        return s;
    }
    static void expectRange(const kxapp::CWGraph& g, int axis, double maximum) {
        EXPECT_EQ(g.Axes(axis).Minimum(), 0) << axis;
        EXPECT_DOUBLE_EQ(g.Axes(axis).Maximum(), maximum) << axis;
    }
};

TEST_F(DataLogRedraw, DrawsEveryRowOfTheLogsChannels) {
    FormDOV& w = startProgram();
    kxapp::CWGraph& g = *w.graphLog;
    g.Plots(7).ChartY(3.0, kSecond); // plots above the log's channels keep their data
    fill(120, 3, volts, amps);
    w.LogChannelCount = 3;
    w.optGraphMode[1]->setChecked(true); // "Pan"

    w.logRefresh_Click();

    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(w.LogSampleCount, 120);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g.Plots(2 * k - 1).YData(), series(120, k, volts)); // voltage, axis 2
        EXPECT_EQ(g.Plots(2 * k).YData(), series(120, k, amps));      // current, axis 3
        EXPECT_EQ(g.Plots(2 * k - 1).YAxis(), 2);
        EXPECT_DOUBLE_EQ(g.Plots(2 * k).XData().first(), 0);
        EXPECT_DOUBLE_EQ(g.Plots(2 * k).XData().last(), 119 * kSecond);
        EXPECT_TRUE(g.Plots(2 * k).Visible());
    }
    EXPECT_EQ(g.Plots(7).PointCount(), 1);
    EXPECT_EQ(ticked(w), firstOn(6));
    EXPECT_EQ(enabled(w), firstOn(6));

    // "Zoom", no cursor, the grid over the whole table.
    EXPECT_TRUE(w.optGraphMode[0]->isChecked());
    EXPECT_EQ(g.TrackMode(), kxapp::CWGraph::TrackZoomRectXY);
    for (int i = 1; i <= 16; ++i)
        EXPECT_FALSE(g.Cursors(i).Visible()) << i;
    EXPECT_EQ(w.DataLog->Recordset().RecordCount(), 120);

    // Twice gives the same picture.
    const QVector<double> plot6 = g.Plots(6).YData();
    const double vMax = g.Axes(2).Maximum();
    w.logRefresh_Click();
    EXPECT_EQ(g.Plots(6).YData(), plot6);
    EXPECT_EQ(g.Plots(6).PointCount(), 120);
    EXPECT_EQ(g.Axes(2).Maximum(), vMax);
    EXPECT_EQ(ticked(w), firstOn(6));
}

// The automatic ranges: the smallest power of ten from a millionth that holds the log's
// largest value; an axis on a fixed range keeps it.
TEST_F(DataLogRedraw, ScalesTheAutomaticAxesToTheLargestValue) {
    struct Case {
        const char* name;
        int rows;
        double maxVolts;
        double maxAmps;
        double voltAxis;
        double ampAxis;
    };
    const Case cases[] = {
        {"12.3 V and 0.8 A", 5, 12.3, 0.8, 100, 1},
        {"exactly 10 V and a millionth of an A", 5, 10, 0.000001, 10, 0.000001},
        {"only negative values", 5, -3, -0.5, 0.000001, 0.000001},
        {"an empty log", 0, 0, 0, 0.000001, 0.000001},
    };
    FormDOV& w = startProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modDOVScreen::MainDatabase->Execute("DELETE FROM DataMeasure");
        w.graphLog->Plots(3).ChartY(1.0, kSecond);
        // Channel 2 holds each maximum in one row; channel 1 stays below it.
        fill(
            c.rows, 2,
            [&](int r, int k) -> Cell { return k == 2 && r == 2 ? c.maxVolts : c.maxVolts - 1; },
            [&](int r, int k) -> Cell { return k == 2 && r == 3 ? c.maxAmps : c.maxAmps / 2 - 1; });
        w.LogChannelCount = 2;
        w.logRefresh_Click();
        expectRange(*w.graphLog, 2, c.voltAxis);
        expectRange(*w.graphLog, 3, c.ampAxis);
        EXPECT_EQ(w.graphLog->Plots(3).PointCount(), c.rows); // an empty log empties the plots
        EXPECT_EQ(ticked(w), firstOn(4));
    }

    // A fixed voltage range stays; the current axis is still scaled.
    w.cmbYVoltage->setCurrentIndex(w.cmbYVoltage->findText("105V"));
    w.cmbYVoltage_Click();
    fill(3, 2, volts, amps);
    w.logRefresh_Click();
    expectRange(*w.graphLog, 2, 105);
    expectRange(*w.graphLog, 3, 1);
}

// A log whose channel count is 0 takes the count from the channels that hold values; one
// above eight draws nothing.
TEST_F(DataLogRedraw, TakesTheChannelCountFromTheLogWhereItHasNone) {
    struct Case {
        const char* name;
        int count; // LogChannelCount before the redraw
        int rows;  // rows of 3 channels
        int countAfter;
        int plotsDrawn;
    };
    const Case cases[] = {
        {"no count, three channels stored", 0, 10, 3, 6},
        {"no count, no rows", 0, 0, 0, 0},
        {"seven channels", 7, 10, 7, 14},
        {"eight channels", 8, 10, 8, 16},
        {"nine channels", 9, 10, 9, 0},
    };
    FormDOV& w = startProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modDOVScreen::MainDatabase->Execute("DELETE FROM DataMeasure");
        fill(c.rows, 3, volts, amps);
        w.graphLog->ClearData();
        w.LogChannelCount = qint16(c.count);
        w.logRefresh_Click();
        EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
        EXPECT_EQ(w.LogChannelCount, c.countAfter);
        EXPECT_EQ(ticked(w), firstOn(c.plotsDrawn));
        EXPECT_EQ(enabled(w), firstOn(c.plotsDrawn));
        for (int j = 1; j <= 16; ++j)
            EXPECT_EQ(w.graphLog->Plots(j).PointCount(), j <= c.plotsDrawn ? c.rows : 0) << j;
    }
}

// Cells without a value (channels a sample's reply did not carry) are gaps in the curve and
// count for no maximum.
TEST_F(DataLogRedraw, DrawsCellsWithoutAValueAsGaps) {
    FormDOV& w = startProgram();
    fill(
        4, 2, [](int r, int k) -> Cell { return k == 2 && r == 1 ? Cell() : Cell(k * 3.0); },
        [](int r, int k) -> Cell { return k == 2 && r == 1 ? Cell() : Cell(0.5); });
    w.LogChannelCount = 2;
    w.logRefresh_Click();
    const QVector<double> v2 = w.graphLog->Plots(3).YData();
    ASSERT_EQ(v2.size(), 4);
    EXPECT_EQ(v2[0], 6.0);
    EXPECT_TRUE(std::isnan(v2[1]));
    EXPECT_TRUE(std::isnan(w.graphLog->Plots(4).YData()[1]));
    EXPECT_EQ(w.graphLog->Plots(1).YData(), QVector<double>(4, 3.0));
    expectRange(*w.graphLog, 2, 10);
    expectRange(*w.graphLog, 3, 1);
}

// In cursor mode the redraw still ends with every box of the log's channels ticked.
TEST_F(DataLogRedraw, InCursorModeLeavesEveryChannelTicked) {
    FormDOV& w = startProgram();
    fill(5, 2, volts, amps);
    w.LogChannelCount = 2;
    w.logRefresh_Click();
    w.optGraphMode[2]->setChecked(true);
    w.cbPlot[1]->setChecked(true);
    ASSERT_TRUE(w.graphLog->Cursors(1).Visible());

    w.logRefresh_Click();
    EXPECT_EQ(ticked(w), firstOn(4));
    EXPECT_TRUE(w.optGraphMode[0]->isChecked());
    EXPECT_TRUE(w.FrameCursor->isHidden());
    EXPECT_FALSE(w.graphLog->Cursors(1).Visible());
}

} // namespace
