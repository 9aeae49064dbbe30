// The data log at scale, side by side with the sqlite3 command-line tool on the same file:
//   - the CSV export of a one-day log (86,400 rows x 8 channels) against `sqlite3 -csv`;
//   - the save of that log against a plain INSERT INTO DataMeasureD SELECT ... by sqlite3;
//   - the redraw of 10,000, 100,000 and 1,000,000 rows against sqlite3 reading the same rows;
//   - the peak memory (VmHWM) of the export and of the redraw of 1,000,000 rows, each in a
//     process of its own;
//   - the cadence of a run at the shipped command period (200 ms) against the simulated load,
//     over VISA and over the serial link: the mean period of the passes and, from it, the
//     samples lost an hour (3600 - 3600 / mean period).
//
//   build/bench/bench_datalog_scale [--only export,save,redraw,rss,cadence]
//                                   [--cadence-seconds S]   (300 by default, for each link)
//
// Times are medians of several runs; the sqlite3 runs include starting the tool. Runs
// headless: QT_QPA_PLATFORM defaults to offscreen here.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench_program.h"
#include "logging/graph/cwgraph.h"
#include "mainwindow/database.h"
#include "mainwindow/formdov.h"
#include "platform/commondialog.h"
#include "platform/events.h"
#include "platform/folders.h"
#include "platform/msgbox.h"
#include "tools/dovsim/harness.h"

namespace {

constexpr int kDayRows = 86400;
constexpr int kChannels = 8;
constexpr int kMillionRows = 1000000;

// The channels' columns in the order of the export (voltage, current) and of the redraw.
QString channelColumns() {
    QStringList columns;
    for (int k = 1; k <= kChannels; ++k)
        columns << QString("SVal%1").arg(k) << QString("PVal%1").arg(k);
    return columns.join(", ");
}

QString sampleColumns() {
    QStringList columns{"SeqNo", "RecTime"};
    for (int k = 1; k <= kChannels; ++k)
        columns << QString("PVal%1").arg(k) << QString("SVal%1").arg(k);
    return columns.join(", ") + ", Reason3, Comment, TimeTick, DiffLastTime";
}

// Runs sqlite3 on `db` with `sql`, its output into `out`; the milliseconds it took from the
// start of the tool to its end. Ends the benchmark when the tool fails.
double sqlite3(const QString& db, const QString& sql, const QString& out = "/dev/null",
               const QStringList& options = {}) {
    QProcess p;
    p.setStandardOutputFile(out);
    QElapsedTimer clock;
    clock.start();
    p.start("sqlite3", options + QStringList{db, sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        qFatal("sqlite3 failed: %s", p.readAllStandardError().constData());
    return clock.nsecsElapsed() / 1e6;
}

// Makes the current log `rows` samples of 8 channels, with values of 15 significant digits,
// through the sqlite3 tool (the program's connections see it at their next statement).
void fillLog(const QString& db, int rows) {
    QStringList values{"i", "printf('2024/03/15 %02d:%02d:%02d', i / 3600 % 24, i / 60 % 60, "
                            "i % 60)"};
    for (int k = 1; k <= kChannels; ++k)
        values << QString("%1 + (i % 997) * 0.000123456789012").arg(0.5 * k)
               << QString("%1 + (i % 1009) * 0.00123456789012").arg(10 + k);
    sqlite3(db, QString("DELETE FROM DataMeasure; "
                        "WITH RECURSIVE r(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM r "
                        "WHERE i < %1) INSERT INTO DataMeasure (%2) SELECT %3 FROM r; "
                        "PRAGMA wal_checkpoint(TRUNCATE);")
                    .arg(rows - 1)
                    .arg(sampleColumns().section(", Reason3", 0, 0), values.join(", ")));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double timed(const std::function<void()>& f) {
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e6;
}

// Lets the program handle its events for `ms` (its idle work, such as a checkpoint, runs).
void idle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

void row(const char* what, double product, double reference, const char* unit = "ms") {
    std::printf("  %-44s %10.1f %s  sqlite3 %10.1f %s  ratio %.2fx\n", what, product, unit,
                reference, unit, product / reference);
    std::fflush(stdout);
}

// ---- export, save, redraw ----------------------------------------------------------------------

void benchExport(FormDOV& w, const QString& db, const QString& root) {
    fillLog(db, kDayRows);
    w.LogChannelCount = kChannels;
    w.LogSampleCount = kDayRows;
    const QString product = root + "/export.csv";
    const QString reference = root + "/sqlite3.csv";
    kx::setDialogResponder([product](const kx::DialogCall&) { return product; });
    const QString sql =
        "SELECT SeqNo, RecTime, " + channelColumns() + " FROM DataMeasure ORDER BY rowid";
    std::vector<double> ours, theirs;
    for (int i = 0; i < 7; ++i) {
        ours.push_back(timed([&] { w.cmdExport_Click(); }));
        theirs.push_back(sqlite3(db, sql, reference, {"-csv"}));
    }
    kx::setDialogResponder({});
    std::printf("CSV export, one-day log (%d rows x %d channels, %.1f MB of CSV):\n", kDayRows,
                kChannels, QFileInfo(product).size() / 1e6);
    row("cmdExport_Click", median(ours), median(theirs));
}

void benchSave(FormDOV& w, const QString& db) {
    fillLog(db, kDayRows);
    w.LogChannelCount = kChannels;
    w.logRefresh_Click();
    dao::Database& main = *modDOVScreen::MainDatabase;
    const QString columns = sampleColumns();
    const QString sql = QString("INSERT INTO DataMeasureD (LogID, %1) SELECT '20240315999', %1 "
                                "FROM DataMeasure ORDER BY rowid")
                            .arg(columns);
    const auto clear = [&] {
        main.Execute("DELETE FROM DataMeasureD");
        main.Execute("DELETE FROM DataMeasureM");
        idle(400);
    };
    std::vector<double> ours, theirs;
    for (int i = 0; i < 5; ++i) {
        clear();
        ours.push_back(timed([&] { w.logSave_Click(); }));
        clear();
        theirs.push_back(sqlite3(db, sql));
    }
    clear();
    std::printf("Save of the one-day log (%d rows):\n", kDayRows);
    row("logSave_Click", median(ours), median(theirs));
}

void benchRedraw(FormDOV& w, const QString& db) {
    std::printf("Redraw against sqlite3 reading the same rows (16 columns):\n");
    const QString sql = "SELECT " + channelColumns() + " FROM DataMeasure ORDER BY rowid";
    double firstPerRow = 0;
    for (int rows : {10000, 100000, kMillionRows}) {
        fillLog(db, rows);
        w.LogChannelCount = kChannels;
        w.logRefresh_Click();
        std::vector<double> ours, theirs;
        const int rounds = rows < kMillionRows ? 7 : 3; // the short ones vary the most
        for (int i = 0; i < rounds; ++i) {
            ours.push_back(timed([&] { w.logRefresh_Click(); }));
            theirs.push_back(sqlite3(db, sql));
        }
        const double perRow = median(ours) * 1000 / rows;
        if (firstPerRow == 0) firstPerRow = perRow;
        const QString what = QString("logRefresh_Click, %1 rows").arg(rows);
        row(qPrintable(what), median(ours), median(theirs));
        std::printf("  %-44s %10.2f us a row (%.2fx the first)\n", "", perRow,
                    perRow / firstPerRow);
    }
    fillLog(db, 0);
    w.logRefresh_Click();
}

// ---- peak memory, each in a process of its own -------------------------------------------------

long statusKb(const char* field) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression re(QString("^%1:\\s+(\\d+) kB").arg(field),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

// In the child: the program with a log of 1,000,000 rows, one export or redraw of it.
int childPeakMemory(FormDOV& w, const QString& db, const QString& root, const QString& what) {
    fillLog(db, kMillionRows);
    w.LogChannelCount = kChannels;
    w.LogSampleCount = kMillionRows;
    const long before = statusKb("VmHWM");
    if (what == "export") {
        const QString file = root + "/million.csv";
        kx::setDialogResponder([file](const kx::DialogCall&) { return file; });
        w.cmdExport_Click();
    } else {
        w.logRefresh_Click();
        w.graphLog->Refresh(); // and draws it
        if (w.graphLog->Plots(16).PointCount() != kMillionRows) return 1;
    }
    std::printf("peak %ld before %ld\n", statusKb("VmHWM"), before);
    return 0;
}

void benchPeakMemory() {
    std::printf("Peak memory (VmHWM) with a log of %d rows x %d channels:\n", kMillionRows,
                kChannels);
    for (const char* what : {"export", "redraw"}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--child", what});
        if (!child.waitForFinished(900000) || child.exitCode() != 0) {
            std::printf("  %s: the child failed: %s\n", what,
                        child.readAllStandardError().constData());
            continue;
        }
        const auto m = QRegularExpression("peak (\\d+) before (\\d+)")
                           .match(QString::fromLatin1(child.readAllStandardOutput()));
        std::printf("  %-44s peak %7.1f MB (%.1f MB before it)\n", what,
                    m.captured(1).toDouble() / 1024, m.captured(2).toDouble() / 1024);
        std::fflush(stdout);
    }
}

// ---- cadence -------------------------------------------------------------------------------

bool connectVisa(FormDOV& w, dovsim::Harness& load) {
    const quint16 port = load.startTcp();
    QFile conf(qEnvironmentVariable("KX_VISA_CONF"));
    if (port == 0 || !conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    conf.write(QString("GPIB0::5::INSTR TCPIP0::127.0.0.1::%1::SOCKET\n").arg(port).toUtf8());
    conf.close();
    w.pageConnect_Click();
    auto* autoConnect = w.CDOV.window()->findChild<QPushButton*>("cmdAutoConnVISA");
    if (!autoConnect) return false;
    autoConnect->click();
    return w.CDOV.isConnected();
}

bool connectSerial(FormDOV& w, dovsim::Harness& load) {
    const QString pty = load.startPty();
    const QString dir = kx::configFolder() + "/dosdevices";
    QDir().mkpath(dir);
    for (int n = 1; n <= 16; ++n) {
        const QString link = dir + "/com" + QString::number(n);
        QFile::remove(link);
        QFile::link(n == 1 ? pty : dir + "/no-such-port", link);
    }
    w.pageConnect_Click();
    auto* serial = w.CDOV.window()->findChild<QRadioButton*>("optConnRS232");
    auto* autoConnect = w.CDOV.window()->findChild<QPushButton*>("cmdAuto");
    if (!serial || !autoConnect) return false;
    serial->click();
    autoConnect->click();
    return w.CDOV.isConnected();
}

// A run of `seconds` at the shipped command period; prints the mean period of its passes.
void runCadence(FormDOV& w, const char* link, int seconds,
                const std::function<bool(FormDOV&, dovsim::Harness&)>& connect) {
    dovsim::Harness load;
    if (!connect(w, load)) {
        std::printf("  %-8s could not connect\n", link);
        return;
    }
    const QString period =
        w.CDOV.window()->findChild<QLineEdit*>("Text5")->text(); // as shipped: 200
    w.pageWave_Click();
    QList<QString> boxes;
    kx::setMsgBoxResponder([&](const kx::MsgBoxRecord& box) {
        boxes << box.text;
        return kx::vbNo;
    });
    QElapsedTimer clock;
    std::vector<double> passes; // when each new row was seen, ms
    int seen = -1;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (w.LogSampleCount != seen) {
            seen = w.LogSampleCount;
            if (seen > 0) passes.push_back(clock.nsecsElapsed() / 1e6);
        }
        if (clock.elapsed() >= seconds * 1000LL && w.logStop->isEnabled()) w.logStop->click();
    });
    clock.start();
    tick.start();
    w.logStart->click();
    tick.stop();
    kx::setMsgBoxResponder(kx::msgBoxAnswer(kx::vbOK));
    if (passes.size() < 2) {
        std::printf("  %-8s too few passes (%zu); messages: %s\n", link, passes.size(),
                    qPrintable(QStringList(boxes).join(" | ")));
        return;
    }
    const double mean = (passes.back() - passes.front()) / (passes.size() - 1) / 1000.0;
    // Gaps between rows seen over 1.01 s: a pass that ended late (it moves the schedule), or
    // a row seen late by the timer that watches for them (the next gap is then shorter).
    int late = 0;
    double longest = 0;
    for (size_t i = 1; i < passes.size(); ++i) {
        const double gap = passes[i] - passes[i - 1];
        if (gap > 1010) ++late;
        longest = std::max(longest, gap);
    }
    std::printf("  %-8s Cmd Period %s ms, %zu passes in %.0f s: mean period %.5f s, "
                "%.2f samples lost an hour; %d gaps over 1.01 s, longest %.0f ms%s\n",
                link, qPrintable(period), passes.size(), (passes.back() - passes.front()) / 1000,
                mean, 3600 - 3600 / mean, late, longest, boxes.isEmpty() ? "" : " (with messages)");
    std::fflush(stdout);
}

void benchCadence(FormDOV& w, int seconds) {
    std::printf("Cadence of a run against the simulated load (%d s a link):\n", seconds);
    runCadence(w, "VISA", seconds, connectVisa);
    runCadence(w, "serial", seconds, connectSerial);
}

} // namespace

int main(int argc, char** argv) {
    const benchapp::Sandbox sandbox;
    const QString root = sandbox.root();
    QApplication app(argc, argv);

    QStringList only{"export", "save", "redraw", "rss", "cadence"};
    QString child;
    int cadenceSeconds = 300;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--only") only = args[i + 1].split(',');
        if (args[i] == "--child") child = args[i + 1];
        if (args[i] == "--cadence-seconds") cadenceSeconds = args[i + 1].toInt();
    }

    std::unique_ptr<FormDOV> w = benchapp::startProgram(root);
    if (!w) return 1;
    const QString db = benchapp::programDatabase(root);
    int status = 0;
    if (!child.isEmpty()) {
        status = childPeakMemory(*w, db, root, child);
    } else {
        if (only.contains("export")) benchExport(*w, db, root);
        if (only.contains("save")) benchSave(*w, db);
        if (only.contains("redraw")) benchRedraw(*w, db);
        if (only.contains("rss")) benchPeakMemory();
        if (only.contains("cadence")) benchCadence(*w, cadenceSeconds);
    }
    w.reset();
    modDOVScreen::CloseMainDatabase();
    return status;
}
