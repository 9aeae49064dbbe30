// The data-log page at start-up, its design, its start button, and Start without a load.
#include "test_datalog_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "logging/datalog_values.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

using apptest::comboItems;
using apptest::iconFile;
using apptest::pictureOf;

using datalogtest::DataLogTest;

using DataLogPage = DataLogTest;

// A log left in the file from an earlier start is gone, the combos are filled, and every
// plot box, cursor and button is as a page without a log shows it.
TEST_F(DataLogPage, StartUpEmptiesTheLogAndPreparesThePage) {
    modDOVScreen::OpenMainDatabase(programFile("dov.mdb"));
    modDOVScreen::MainDatabase->Execute(
        "INSERT INTO DataMeasure (SeqNo, RecTime, PVal1, SVal1) VALUES (0, 'x', 1, 2)");
    modDOVScreen::CloseMainDatabase();

    FormDOV& w = startProgram();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(logRowCount(), 0);
    EXPECT_EQ(w.LogSampleCount, 0);
    EXPECT_EQ(w.LogChannelCount, 0);
    EXPECT_FALSE(w.LogRunning);
    EXPECT_FALSE(w.logStop->isEnabled());

    EXPECT_EQ(comboItems(w.cmbXLength), QStringList({"5m", "10m", "20m", "30m", "60m", "1 Hr",
                                                     "3 Hr", "6 Hr", "12Hr", "1Day"}));
    QStringList volts{"Default", "1 V"};
    for (int i = 1; i <= 21; ++i)
        volts << QString::number(i * 5) + "V";
    EXPECT_EQ(comboItems(w.cmbYVoltage), volts);
    EXPECT_EQ(comboItems(w.cmbYCurrent),
              QStringList({"Default", "0.1 A", "0.5A", "1A",   "1.5A", "2A",  "2.5A",
                           "3A",      "3.5A",  "4A",   "4.5A", "5A",   "10A", "15A",
                           "20A",     "25A",   "30A",  "35A",  "40A",  "45A", "50A"}));
    for (const QComboBox* combo : {w.cmbXLength, w.cmbYVoltage, w.cmbYCurrent})
        EXPECT_EQ(combo->currentIndex(), 0) << combo->objectName().toStdString();

    // The combos' handlers ran: 5 minutes of time, both Y axes 0..50.
    kxapp::CWGraph& g = *w.graphLog;
    EXPECT_EQ(g.Axes(1).Caption(), QString("Elapsed Time [Sec]"));
    EXPECT_DOUBLE_EQ(g.Axes(1).Maximum(), 5.0 / 1440);
    for (int axis : {2, 3}) {
        EXPECT_EQ(g.Axes(axis).Minimum(), 0);
        EXPECT_EQ(g.Axes(axis).Maximum(), 50);
    }

    EXPECT_EQ(ticked(w), firstOn(0));
    EXPECT_EQ(enabled(w), firstOn(0));
    for (int i = 1; i <= 16; ++i) {
        EXPECT_FALSE(g.Cursors(i).Visible()) << i;
        EXPECT_FALSE(g.Plots(i).Visible()) << i; // an unticked box hides its plot
    }
    EXPECT_TRUE(w.optGraphMode[0]->isChecked());
    EXPECT_EQ(g.TrackMode(), kxapp::CWGraph::TrackZoomRectXY);
    EXPECT_TRUE(w.FrameCursor->isHidden());

    // The grid shows the (empty) table through the data control.
    EXPECT_EQ(w.DataLog->RecordSource(), QString("DataMeasure"));
    EXPECT_EQ(w.DataLog->Connect(), QString("Access 2000;"));
    ASSERT_TRUE(w.DataLog->hasRecordset());
    EXPECT_EQ(w.DataLog->Recordset().RecordCount(), 0);
    EXPECT_EQ(w.DBGrid1->DataSource(), w.DataLog);
}

TEST_F(DataLogPage, HasItsDesignControlsInsideTheFrame) {
    FormDOV& w = startProgram();
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(w.cbPlot[j]->text(), QString("Ch%1 %2").arg(j / 2 + 1).arg(j % 2 ? "A" : "V"));
    EXPECT_EQ(w.optGraphMode[0]->text(), QString("Zoom"));
    EXPECT_EQ(w.optGraphMode[1]->text(), QString("Pan"));
    EXPECT_EQ(w.optGraphMode[2]->text(), QString("Cursor Coodinates"));
    EXPECT_EQ(w.FrameCursor->title(), QString("Cursor Information"));
    EXPECT_EQ(w.logRefresh->toolTip(), QString("Refresh"));
    EXPECT_EQ(w.DBGrid1->Columns(0).Caption(), QString("SeqNo"));
    EXPECT_EQ(w.DBGrid1->Columns(2).Caption(), QString("CH1 A"));
    EXPECT_EQ(w.DBGrid1->Columns(17).Caption(), QString("CH8 V"));

    QStringList labels;
    for (const QLabel* label : w.frmDatalog->findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Time Len", "Voltage", "Current", "X Position:", "Y Position:"})
        EXPECT_TRUE(labels.contains(text)) << text;

    // The page's controls lie inside the frame and apart from each other.
    w.pageWave_Click();
    const QList<QWidget*> parts = {w.DBGrid1,     w.graphLog,        w.FrameChannel,
                                   w.FrameCursor, w.logStart,        w.logStop,
                                   w.logRefresh,  w.cmbXLength,      w.cmbYVoltage,
                                   w.cmbYCurrent, w.optGraphMode[0], w.optGraphMode[2]};
    const QRect inside = w.frmDatalog->rect();
    for (int a = 0; a < parts.size(); ++a) {
        EXPECT_EQ(parts[a]->parentWidget(), w.frmDatalog) << a;
        EXPECT_TRUE(inside.contains(parts[a]->geometry())) << a;
        for (int b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(parts[a]->geometry().intersects(parts[b]->geometry())) << a << "," << b;
    }
    EXPECT_LT(w.DBGrid1->geometry().bottom(), w.graphLog->geometry().top()); // graph under grid
}

TEST_F(DataLogPage, StartWithoutALoadShowsTheMessageAndChangesNothing) {
    FormDOV& w = startProgram();
    w.pageWave_Click();
    EXPECT_FALSE(w.logStart->isEnabled()); // no load: the page's start button is off
    EXPECT_EQ(pictureOf(w.logStart), iconFile("\\ICON\\B1RUNSTOP.jpg"));

    modDOVScreen::MainDatabase->Execute(
        "INSERT INTO DataMeasure (SeqNo, RecTime, PVal1, SVal1) VALUES (0, 'x', 1, 2)");
    w.graphLog->Plots(1).ChartY(5.0, 1.0 / 86400);
    w.logStart_Click();

    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("Please Connect Device first, and then try again!"));
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(boxes()[0].buttons, kx::vbOKOnly);
    EXPECT_EQ(logRowCount(), 1);
    EXPECT_EQ(w.graphLog->Plots(1).PointCount(), 1);
    EXPECT_FALSE(w.LogRunning);
    EXPECT_FALSE(w.logStop->isEnabled());
    EXPECT_FALSE(w.logStart->isEnabled());
}

TEST_F(DataLogPage, TheStartButtonFollowsTheConnectionWhenThePageIsShown) {
    FormDOV& w = startProgram();
    ASSERT_TRUE(connectLoadWith(dovsim::Options{})); // shows the Data Log page
    EXPECT_TRUE(w.logStart->isEnabled());
    EXPECT_EQ(pictureOf(w.logStart), iconFile("\\ICON\\B1RUNSTART.JPG"));
}

// The pictures are part of the installation; without them the buttons keep what they show.
TEST_F(DataLogPage, MissingPicturesLeaveTheButtonsAsTheyWere) {
    for (const char* name : {"B1RUNSTART.JPG", "B1RUNSTOP.jpg", "B4STOP.JPG", "B4STOP-A.JPG"})
        ASSERT_TRUE(QFile::remove(programFile(QString("ICON/") + name))) << name;
    FormDOV& w = startProgram();
    const QImage start = pictureOf(w.logStart);
    w.pageWave_Click();
    w.logStop_Click();
    EXPECT_EQ(pictureOf(w.logStart), start);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
