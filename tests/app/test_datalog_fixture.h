#pragma once
// Fixture of the data-log page's tests: the program started on its own program folder, and a
// simulated load of its own (any set of channels) connected over VISA with a short command
// period. A run is driven as the operator drives it: Start is pressed, and Stop is pressed
// from a timer of the window once a condition holds.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app_fixture.h"
#include "logging/graph/cwgraph.h"
#include "mainwindow/database.h"
#include "platform/events.h"
#include "tools/dovsim/harness.h"

namespace datalogtest {

// The simulated load's channels: models by slot ("0" an empty slot).
inline dovsim::Options LoadWith(int channels) {
    dovsim::Options options;
    options.rdt.clear();
    for (int k = 1; k <= 8; ++k)
        options.rdt << (k <= channels ? (k % 2 ? "7363" : "7341") : "0");
    return options;
}

class DataLogTest : public apptest::AppFixture {
  protected:
    void TearDown() override {
        if (QSqlDatabase::contains(kProbe)) QSqlDatabase::removeDatabase(kProbe);
        if (runTimer_) runTimer_->stop();
        kx::testing::setSleepHook({});
        kx::testing::setSleepScale(1.0);
        AppFixture::TearDown();
        load_.reset();
    }

    // Starts the program; the test stops when start-up fails.
    FormDOV& startProgram() {
        FormDOV* w = start();
        EXPECT_TRUE(w);
        if (!w) throw std::runtime_error("the program did not start");
        return *w;
    }

    dovsim::Harness& load() { return *load_; }

    // Starts a simulated load with `options`, declares it as "GPIB0::5::INSTR" and connects
    // as the operator does (the control's VISA Auto Connect, "Cmd Period(ms):" 20); then
    // shows the Data Log page. Each channel k sinks 0.5 x k A in CCH from a source of
    // 10 + k V behind 0.05 ohm, so every reading differs.
    bool connectLoadWith(const dovsim::Options& options) {
        load_ = std::make_unique<dovsim::Harness>(options);
        const quint16 port = load_->startTcp();
        if (port == 0) return false;
        kxtest::writeResourceFile(
            {QStringLiteral("GPIB0::5::INSTR TCPIP0::127.0.0.1::%1::SOCKET").arg(port)});
        load_->withSimulator([](dovsim::Simulator& s) {
            for (int k = 1; k <= s.channelCount(); ++k) {
                s.setValue(":MODE", "CCH", k);
                s.setValue(":CURR:STAT:L1", QString::number(0.5 * k), k);
                s.setValue(":LOAD", "1", k);
                s.setSource(k, 10.0 + k, 0.05);
            }
        });
        form().pageConnect_Click();
        if (auto* period = controlWidget<QLineEdit>("Text5")) period->setText("20");
        auto* autoConnect = controlWidget<QPushButton>("cmdAutoConnVISA");
        if (!autoConnect) return false;
        autoConnect->click();
        if (!form().CDOV.isConnected()) return false;
        form().pageWave_Click();
        load_->clearCommands();
        return true;
    }

    // The load's reading of channel k as its reply carries it (three decimals).
    dovsim::Simulator::Reading reading(int k) {
        dovsim::Simulator::Reading r;
        load_->withSimulator([&](dovsim::Simulator& s) { r = s.reading(k); });
        r.amps = QByteArray::number(r.amps, 'f', 3).toDouble();
        r.volts = QByteArray::number(r.volts, 'f', 3).toDouble();
        return r;
    }

    // Presses Start and, from a timer of the window, Stop as soon as `stopWhen` holds (the
    // run then ends after the pass under way). Returns when the run has ended. `onTick` runs
    // on every tick of that timer while the run lasts. A run that does not end within
    // `timeoutMs` is stopped and fails the test.
    void runLog(const std::function<bool()>& stopWhen, const std::function<void()>& onTick = {},
                int timeoutMs = 30000) {
        FormDOV& w = form();
        QElapsedTimer clock;
        clock.start();
        runTimer_ = std::make_unique<QTimer>();
        runTimer_->setInterval(5);
        QObject::connect(runTimer_.get(), &QTimer::timeout, [&, this] {
            if (onTick) onTick();
            if (!w.logStop->isEnabled()) return;
            if (stopWhen()) {
                w.logStop->click();
            } else if (clock.elapsed() > timeoutMs) {
                ADD_FAILURE() << "the run did not reach its end in time";
                w.logStop->click();
            }
        });
        runTimer_->start();
        w.logStart->click();
        runTimer_->stop();
    }

    // The rows of the current log in their stored order, with the given columns.
    static QList<QVariantList> logRows(const QString& columns) {
        QList<QVariantList> rows;
        dao::Recordset rs = modDOVScreen::MainDatabase->OpenRecordset(
            "SELECT " + columns + " FROM DataMeasure ORDER BY rowid");
        for (; !rs.Eof(); rs.MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Fields(i);
            rows << row;
        }
        return rows;
    }
    static int logRowCount() {
        return modDOVScreen::MainDatabase->OpenRecordset("SELECT COUNT(*) FROM DataMeasure")
            .Fields(0)
            .toInt();
    }

    // The rows of the current log that another connection to the file sees: the committed
    // ones.
    int committedRowCount() {
        if (!QSqlDatabase::contains(kProbe)) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kProbe);
            db.setDatabaseName(programFile("dov.mdb"));
            EXPECT_TRUE(db.open());
        }
        QSqlQuery q(QSqlDatabase::database(kProbe));
        EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM DataMeasure") && q.next());
        return q.value(0).toInt();
    }

    // Ticked and enabled plot boxes, as "1100..." strings of 16 characters.
    static QString ticked(const FormDOV& w) {
        QString s;
        for (const QCheckBox* box : w.cbPlot)
            s += box->isChecked() ? '1' : '0';
        return s;
    }
    static QString enabled(const FormDOV& w) {
        QString s;
        for (const QCheckBox* box : w.cbPlot)
            s += box->isEnabled() ? '1' : '0';
        return s;
    }
    // "1" x n followed by "0" up to 16.
    static QString firstOn(int n) { return QString(n, '1') + QString(16 - n, '0'); }

  private:
    static inline const QString kProbe = QStringLiteral("datalog-probe");
    std::unique_ptr<dovsim::Harness> load_;
    std::unique_ptr<QTimer> runTimer_;
};

} // namespace datalogtest
