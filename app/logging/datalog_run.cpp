// The data-log run: the page's start-up, the start and the stop of a run, one sample a pass.
//
// The run is one loop on the window's thread inside logStart_Click: each pass pumps the
// window's messages once (so Stop, the page buttons and the timers work) and takes one
// sample. The 100 ms re-reads and the pacing to one pass a second block without pumping.
// Passes follow the run's schedule, one a second from its start on the monotonic clock, so
// the time a pass takes and a sleep's overshoot do not add up over a run.
// Each sample is one committed insert, so every row stored stays also when the program
// ends in the middle of a run.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QStringList>
#include <QToolButton>

#include <cmath>

#include "logging/datalog_values.h"
#include "logging/graph/cwgraph.h"
#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/errors.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0; // one sample on the time axis, in days
constexpr int kReadWaitMs = 100;
constexpr int kReReads = 3;

const QString kCurrentQuery = QStringLiteral(":FETC:ALLC?");
const QString kVoltageQuery = QStringLiteral(":FETC:ALLV?");

bool noReply(const QString& reply) {
    return reply.trimmed().isEmpty();
}

// Sends a query and reads its reply, waiting 100 ms before each read while none is in;
// `waits` is the most waits. SendCmd waits for the reply itself, and the waits here block
// without pumping, so a reply that is in at once is the reply after any wait: it is taken
// without one.
QString SendAndRead(FormDOV& w, const QString& query, int waits) {
    QString command = query;
    w.CDOV.SendCmd(command);
    QString reply = w.CDOV.ResultStr();
    for (int i = 0; i < waits && noReply(reply); ++i) {
        kx::Sleep(kReadWaitMs);
        reply = w.CDOV.ResultStr();
    }
    return reply;
}

// Sends a query and reads its reply (the first wait and three re-reads while it is not in);
// asks the operator when the load stays silent. False when the run has been ended here: the
// pass stores nothing and sends no more.
bool ReadLogReply(FormDOV& w, const QString& query, QString* reply) {
    *reply = SendAndRead(w, query, 1 + kReReads);
    if (!noReply(*reply)) return true;

    if (kx::MsgBox(QStringLiteral("Device is Busy or Device is not connected\nWait or not?"),
                   kx::vbYesNo) != kx::vbYes) {
        w.logStop_Click();
        return false;
    }
    *reply = SendAndRead(w, query, 1);
    if (!noReply(*reply)) return true;
    kx::MsgBox(QStringLiteral("Device is not connected.\nPlease reconnect device and try again!"),
               kx::vbCritical);
    w.logStop_Click();
    return false;
}

// The insert of one sample, with the columns of its n channels.
QString InsertStatement(int channels) {
    QString columns = QStringLiteral("SeqNo, RecTime");
    QString marks = QStringLiteral("?, ?");
    for (int k = 1; k <= channels; ++k) {
        columns += QStringLiteral(", PVal%1, SVal%1").arg(k);
        marks += QStringLiteral(", ?, ?");
    }
    return QStringLiteral("INSERT INTO DataMeasure (%1) VALUES (%2)").arg(columns, marks);
}

} // namespace

// No failure handling of its own: a missing table is a start-up failure (Form_Load).
void FormDOV::InitDataLog() {
    cmbXLength->clear();
    for (const kxapp::TimeSpan& span : kxapp::TimeSpans())
        cmbXLength->addItem(QString::fromLatin1(span.item));
    cmbXLength->setCurrentIndex(0);
    cmbXLength_Click();

    cmbYVoltage->clear();
    cmbYVoltage->addItems({QStringLiteral("Default"), QStringLiteral("1 V")});
    for (int i = 1; i <= 21; ++i)
        cmbYVoltage->addItem(kx::CStr(i * 5) + QLatin1Char('V'));
    cmbYCurrent->clear();
    cmbYCurrent->addItems({QStringLiteral("Default"), QStringLiteral("0.1 A")});
    for (int i = 1; i <= 9; ++i)
        cmbYCurrent->addItem(kx::CStr(i * 0.5) + QLatin1Char('A'));
    for (int i = 1; i <= 10; ++i)
        cmbYCurrent->addItem(kx::CStr(i * 5) + QLatin1Char('A'));
    cmbYVoltage->setCurrentIndex(0);
    cmbYVoltage_Click();
    cmbYCurrent->setCurrentIndex(0);
    cmbYCurrent_Click();

    logStop->setEnabled(false);
    LogSampleCount = 0;
    graphLog->ClearData();
    // A log left over from an earlier start is not kept.
    kxapp::LogDatabase().Execute(QStringLiteral("DELETE FROM DataMeasure"));
    kxapp::BindDataLog(*DataLog);
    for (int i = 1; i <= 16; ++i) {
        graphLog->Cursors(i).setVisible(false);
        cbPlot[i - 1]->setChecked(false);
        cbPlot[i - 1]->setEnabled(false);
    }
}

void FormDOV::UpdateLogStartButton() {
    kxapp::Guarded([&] {
        const bool connected = CDOV.isConnected();
        kx::setPicture(logStart, connected ? QStringLiteral("\\ICON\\B1RUNSTART.JPG")
                                           : QStringLiteral("\\ICON\\B1RUNSTOP.jpg"));
        logStart->setEnabled(connected && !LogRunning);
    });
}

bool FormDOV::ConnectedForRun() {
    bool connected = false;
    if (!kxapp::Guarded([&] { connected = CDOV.isConnected(); })) return false;
    if (!connected)
        kx::MsgBox(QStringLiteral("Please Connect Device first, and then try again!"), kx::vbOKOnly,
                   kx::vbCritical);
    return connected;
}

void FormDOV::logStart_Click() {
    if (LogRunning) return; // runs never nest
    if (!ConnectedForRun()) return;
    logStop->setEnabled(true);
    kx::setPicture(logStop, QStringLiteral("\\ICON\\B4STOP-A.JPG"));

    const bool ready = kxapp::Guarded([&] {
        LogSampleCount = 0;
        graphLog->ClearData();
        kxapp::LogDatabase().Execute(QStringLiteral("DELETE FROM DataMeasure"));
        kxapp::BindDataLog(*DataLog);
        for (int i = 0; i < 8; ++i) {
            graphLog->Cursors(2 * i + 1).setVisible(false);
            graphLog->Cursors(2 * i + 2).setVisible(false);
            for (int j : {2 * i, 2 * i + 1}) {
                cbPlot[j]->setChecked(false);
                cbPlot[j]->setEnabled(false);
            }
        }
        const qint16 channels = CDOV.ChCount();
        for (int i = 0; i < qMin<int>(channels, kxapp::kLogMaxChannels); ++i) {
            graphLog->Plots(2 * i + 1).setVisible(true);
            graphLog->Plots(2 * i + 2).setVisible(true);
            for (int j : {2 * i, 2 * i + 1}) {
                cbPlot[j]->setEnabled(true);
                cbPlot[j]->setChecked(true);
            }
        }
        LogChannelCount = channels;
    });
    if (!ready) { // nothing ran: the buttons as after a stop
        logStop_Click();
        return;
    }
    logStart->setEnabled(false);
    LastSampleTime = LogClock.nsecsElapsed() / 1e9;
    LogRunning = true;
    // The pass under way always completes: a Stop during its message pump or its queries
    // ends the loop at the next check.
    while (LogRunning) {
        kx::DoEvents();
        SampleDataLog();
    }
    // The window was closed during the run: its unload waited for the pass under way.
    if (UnloadPending) Form_Unload();
}

void FormDOV::logStop_Click() {
    LogRunning = false;
    logStart->setEnabled(true);
    logStop->setEnabled(false);
    kx::setPicture(logStop, QStringLiteral("\\ICON\\B4STOP.JPG"));
}

void FormDOV::SampleDataLog() {
    bool stored = false;
    const bool sampled = kxapp::Guarded([&] {
        if (!CDOV.isConnected()) {
            kx::MsgBox(QStringLiteral("Please Setup Device first, and then try again!"),
                       kx::vbOKOnly, kx::vbCritical);
            logStop_Click();
            return;
        }
        QString currents;
        QString voltages;
        if (!ReadLogReply(*this, kCurrentQuery, &currents)) return;
        if (!ReadLogReply(*this, kVoltageQuery, &voltages)) return;
        const kxapp::LogReadings readings = kxapp::ParseLogReplies(currents, voltages);
        const int n = int(readings.currents.size());

        QVariantList row;
        row.reserve(2 + 2 * n);
        row << LogSampleCount;
        row << QVariant(); // RecTime, below
        for (int k = 1; k <= n; ++k) {
            const double amps = readings.currents.at(k - 1);
            const double volts = readings.voltages.at(k - 1);
            row << amps << volts;
            graphLog->Plots(2 * k - 1).ChartY(volts, kSecond);
            graphLog->Plots(2 * k).ChartY(amps, kSecond);
        }
        row[1] = kx::Format(QDateTime::currentDateTime(), QStringLiteral("YYYY/MM/DD HH:MM:SS"));
        kxapp::LogDatabase().Execute(InsertStatement(n), row);
        ++LogSampleCount;

        DataLog->Refresh();
        DBGrid1->Refresh();
        if (DataLog->Recordset().RecordCount() > 0) DataLog->Recordset().MoveLast();
        stored = true;
    });
    if (!sampled) logStop_Click();
    if (!stored) return; // a pass that ended the run
    // Pacing by the schedule: the next pass is due one second after this one was. A pass
    // that ended late is followed at once, and the schedule starts anew from there: late
    // passes are not made up by a burst of quick ones.
    const double due = LastSampleTime + 1.0;
    const double now = LogClock.nsecsElapsed() / 1e9;
    if (now < due) {
        kx::Sleep(int(std::lround((due - now) * 1000.0)));
        LastSampleTime = due;
    } else {
        LastSampleTime = now;
    }
}
