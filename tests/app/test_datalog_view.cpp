// The graph's view controls: plot boxes, mouse modes, the cursor read-out that moves the
// log's grid, and the axis ranges of the three combos.
#include "test_datalog_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"

namespace {

using datalogtest::DataLogTest;

constexpr double kSecond = 1.0 / 86400;

class DataLogView : public DataLogTest {
  protected:
    // A redrawn log of `channels` channels and `rows` rows (SValk = k, PValk = k / 10).
    FormDOV& programWithLog(int channels, int rows) {
        FormDOV& w = startProgram();
        dao::Database& db = *modDOVScreen::MainDatabase;
        db.BeginTrans();
        for (int r = 0; r < rows; ++r) {
            QVariantList values{r, "2024/03/15 14:00:00"};
            QString columns = "SeqNo, RecTime", marks = "?, ?";
            for (int k = 1; k <= channels; ++k) {
                columns += QString(", PVal%1, SVal%1").arg(k);
                marks += ", ?, ?";
                values << k / 10.0 << double(k);
            }
            db.Execute("INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")", values);
        }
        db.CommitTrans();
        w.LogChannelCount = qint16(channels);
        w.logRefresh_Click();
        return w;
    }
};

TEST_F(DataLogView, CursorModeShowsOneCurveWithTheCursorOnIt) {
    FormDOV& w = programWithLog(2, 10);
    kxapp::CWGraph& g = *w.graphLog;
    g.Axes(2).SetMinMax(0, 40);
    g.Axes(3).SetMinMax(0, 3);

    w.optGraphMode[2]->click();
    EXPECT_EQ(g.TrackMode(), kxapp::CWGraph::TrackDragCursor);
    EXPECT_FALSE(w.FrameCursor->isHidden());
    EXPECT_EQ(ticked(w), firstOn(0)); // empty until the operator ticks the curve to read
    EXPECT_EQ(enabled(w), firstOn(4));
    for (int j = 1; j <= 4; ++j)
        EXPECT_FALSE(g.Plots(j).Visible()) << j;

    // "Ch2 A": plot 4 on the current axis.
    w.cbPlot[3]->click();
    EXPECT_EQ(ticked(w), QString("0001") + QString(12, '0'));
    const kxapp::CWCursor& cursor = g.Cursors(1);
    EXPECT_TRUE(cursor.Visible());
    EXPECT_EQ(cursor.Plot(), 4);
    EXPECT_EQ(cursor.Color(), g.Plots(4).LineColor());
    EXPECT_DOUBLE_EQ(cursor.YPosition(), 1.5);
    EXPECT_TRUE(g.Plots(4).Visible());

    // "Ch1 V" instead: the other box goes, the cursor follows to the voltage axis.
    w.cbPlot[0]->click();
    EXPECT_EQ(ticked(w), QString("1") + QString(15, '0'));
    EXPECT_FALSE(g.Plots(4).Visible());
    EXPECT_EQ(cursor.Plot(), 1);
    EXPECT_DOUBLE_EQ(cursor.YPosition(), 20);
}

TEST_F(DataLogView, ZoomAndPanOnlyShowAndHideCurves) {
    FormDOV& w = programWithLog(2, 10);
    kxapp::CWGraph& g = *w.graphLog;
    const struct {
        int option;
        int trackMode;
    } modes[] = {{1, kxapp::CWGraph::TrackPanPlotAreaXY}, {0, kxapp::CWGraph::TrackZoomRectXY}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.option);
        w.optGraphMode[m.option]->click();
        EXPECT_EQ(g.TrackMode(), m.trackMode);
        EXPECT_TRUE(w.FrameCursor->isHidden());
        w.cbPlot[1]->click(); // untick "Ch1 A"
        EXPECT_FALSE(g.Plots(2).Visible());
        w.cbPlot[1]->click();
        EXPECT_TRUE(g.Plots(2).Visible());
        EXPECT_EQ(ticked(w), firstOn(4));
        EXPECT_FALSE(g.Cursors(1).Visible());
    }
}

// The cursor's time of day picks the sample of that second in the grid.
TEST_F(DataLogView, TheCursorReadOutMovesTheGridToTheSampleUnderIt) {
    FormDOV& w = programWithLog(1, 3700);
    w.optGraphMode[2]->click();
    dao::Recordset& rs = w.DataLog->Recordset();
    struct Case {
        const char* name;
        double seconds;
        const char* time;
        int seqNo; // -1: the grid stays where it was
    };
    const Case cases[] = {
        {"1:05", 65, "00:01:05", 65},
        {"one hour", 3600, "01:00:00", 3600},
        {"a day and 5 s", 86405, "00:00:05", 5},
        {"left of the first sample", -5, "00:00:05", -1},
        {"right of the last sample", 3700, "01:01:40", -1},
        {"between two samples", 64.6, "00:01:05", 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rs.setAbsolutePosition(10);
        emit w.graphLog->CursorChange(1, c.seconds * kSecond, 0.25, true);
        EXPECT_EQ(w.XPosition->text(), QString(c.time));
        EXPECT_EQ(w.YPosition->text(), QString("0.25"));
        const int expected = c.seqNo < 0 ? 10 : c.seqNo;
        EXPECT_EQ(rs.Fields("SeqNo").toInt(), expected);
        EXPECT_EQ(w.DBGrid1->currentRow(), expected);
    }

    // Outside cursor mode the read-out does nothing.
    w.optGraphMode[0]->click();
    w.XPosition->clear();
    rs.setAbsolutePosition(10);
    emit w.graphLog->CursorChange(1, 65 * kSecond, 0.5, false);
    EXPECT_EQ(w.XPosition->text(), QString());
    EXPECT_EQ(rs.Fields("SeqNo").toInt(), 10);
}

TEST_F(DataLogView, TheTimeLengthSetsTheSpanAndLabelsOfTheTimeAxis) {
    FormDOV& w = startProgram();
    const struct {
        const char* item;
        const char* caption;
        const char* format;
        int divisions;
        double hours, minutes;
    } spans[] = {
        {"5m", "Elapsed Time [Sec]", "h:n:ss", 5, 0, 5},
        {"10m", "Elapsed Time [Sec]", "h:n:ss", 5, 0, 10},
        {"20m", "Elapsed Time [Sec]", "h:n:ss", 5, 0, 20},
        {"30m", "Elapsed Time [Sec]", "h:n:ss", 5, 0, 30},
        {"60m", "Elapsed Time [Sec]", "h:n:ss", 6, 1, 0},
        {"1 Hr", "Elapsed Time [min]", "h:nn", 6, 1, 0},
        {"3 Hr", "Elapsed Time [min]", "h:nn", 6, 3, 0},
        {"6 Hr", "Elapsed Time [Min]", "h:nn", 6, 6, 0},
        {"12Hr", "Elapsed Time [Min]", "h:nn", 6, 12, 0},
        {"1Day", "Elapsed Time [Min]", "hh:nn", 6, 23, 59}, // a minute short of a day
    };
    const kxapp::CWAxis& x = w.graphLog->Axes(1);
    for (const auto& s : spans) {
        SCOPED_TRACE(s.item);
        const int index = w.cmbXLength->findText(s.item);
        ASSERT_GE(index, 0);
        w.cmbXLength->setCurrentIndex(index);
        emit w.cmbXLength->activated(index); // the operator's choice
        EXPECT_EQ(x.Caption(), QString(s.caption));
        EXPECT_EQ(x.LabelFormat(), QString(s.format));
        EXPECT_EQ(x.MajorDivisions(), s.divisions);
        EXPECT_EQ(x.Minimum(), 0);
        EXPECT_DOUBLE_EQ(x.Maximum(), (s.hours * 60 + s.minutes) / 1440);
    }
    EXPECT_EQ(x.FormatValue(x.Maximum()), QString("23:59"));
}

TEST_F(DataLogView, TheRangeCombosSetFixedRanges) {
    FormDOV& w = startProgram();
    const struct {
        QComboBox* FormDOV::*combo;
        int axis;
        const char* item;
        double maximum;
    } cases[] = {
        {&FormDOV::cmbYVoltage, 2, "1 V", 1},      {&FormDOV::cmbYVoltage, 2, "105V", 105},
        {&FormDOV::cmbYVoltage, 2, "Default", 50}, {&FormDOV::cmbYCurrent, 3, "0.1 A", 0.1},
        {&FormDOV::cmbYCurrent, 3, "0.5A", 0.5},   {&FormDOV::cmbYCurrent, 3, "50A", 50},
        {&FormDOV::cmbYCurrent, 3, "Default", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QComboBox* combo = w.*c.combo;
        w.graphLog->Axes(c.axis).SetMinMax(-1, 1);
        const int index = combo->findText(c.item);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        EXPECT_EQ(w.graphLog->Axes(c.axis).Minimum(), 0);
        EXPECT_DOUBLE_EQ(w.graphLog->Axes(c.axis).Maximum(), c.maximum);
    }
    // No item chosen: the axis stays.
    w.cmbYCurrent->setCurrentIndex(-1);
    w.cmbYCurrent_Click();
    EXPECT_EQ(w.graphLog->Axes(3).Maximum(), 50);
}

} // namespace
