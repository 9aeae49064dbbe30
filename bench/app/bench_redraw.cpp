// The data-log page's redraw (logRefresh_Click) of a one-day log: 86,400 rows of 8 channels
// in a copy of dov.mdb, read once into the 16 series, drawn with one PlotY a plot, and the
// two axes scaled from one aggregate query.
//
// Also the store-and-show part of one pass of a run at the end of a day.
//
// The program's main window is started as the program starts it, so the control KXDevice.ocx
// is registered first in a private registry; everything runs in a private folder. Run
// headless: QT_QPA_PLATFORM defaults to offscreen here.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bench_program.h"
#include "logging/graph/cwgraph.h"
#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "mainwindow/formdov.h"

namespace {

constexpr int kDayRows = 86400;
constexpr int kChannels = 8;

std::unique_ptr<FormDOV> g_window;

// Fills the current log with a day of samples of every channel, in one transaction.
void fillDayLog(dao::Database& db) {
    QString columns = "SeqNo, RecTime";
    QString marks = "?, ?";
    for (int k = 1; k <= kChannels; ++k) {
        columns += QString(", PVal%1, SVal%1").arg(k);
        marks += ", ?, ?";
    }
    const QString sql = "INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")";
    db.Execute("DELETE FROM DataMeasure");
    db.BeginTrans();
    QVariantList values;
    for (int r = 0; r < kDayRows; ++r) {
        values.clear();
        values << r
               << QString("2024/03/15 %1:%2:%3")
                      .arg(r / 3600 % 24, 2, 10, QChar('0'))
                      .arg(r / 60 % 60, 2, 10, QChar('0'))
                      .arg(r % 60, 2, 10, QChar('0'));
        for (int k = 1; k <= kChannels; ++k)
            values << 0.5 * k + 0.01 * std::sin(r * 0.001 * k) << 12.0 + k + std::sin(r * 1e-4);
        db.Execute(sql, values);
    }
    db.CommitTrans();
}

void BM_LogRefreshDay(benchmark::State& state) {
    FormDOV& w = *g_window;
    for (auto _ : state)
        w.logRefresh_Click();
    state.SetItemsProcessed(state.iterations() * kDayRows);
    state.counters["plots_points"] = w.graphLog->Plots(16).PointCount();
}
BENCHMARK(BM_LogRefreshDay)->Unit(benchmark::kMillisecond);

// The redraw and the drawing of the graph it queues, on the page as the operator sees it.
void BM_LogRefreshDayAndDraw(benchmark::State& state) {
    FormDOV& w = *g_window;
    for (auto _ : state) {
        w.logRefresh_Click();
        w.graphLog->Refresh();
    }
    state.SetItemsProcessed(state.iterations() * kDayRows);
}
BENCHMARK(BM_LogRefreshDayAndDraw)->Unit(benchmark::kMillisecond);

// What a pass of a run does besides its queries, at the end of a day-long run: the insert
// of its row, the refresh of the data control and the grid, and the move to the last row.
void BM_PassStoreAndShowOnADayLog(benchmark::State& state) {
    FormDOV& w = *g_window;
    dao::Database& db = *modDOVScreen::MainDatabase;
    QString columns = "SeqNo, RecTime";
    QString marks = "?, ?";
    QVariantList values{kDayRows, "2024/03/16 00:00:00"};
    for (int k = 1; k <= kChannels; ++k) {
        columns += QString(", PVal%1, SVal%1").arg(k);
        marks += ", ?, ?";
        values << 0.5 * k << 12.0 + k;
    }
    const QString sql = "INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")";
    for (auto _ : state) {
        db.Execute(sql, values);
        w.DataLog->Refresh();
        w.DBGrid1->Refresh();
        w.DataLog->Recordset().MoveLast();
    }
    db.Execute("DELETE FROM DataMeasure WHERE SeqNo >= ?", {kDayRows});
}
BENCHMARK(BM_PassStoreAndShowOnADayLog)->Unit(benchmark::kMillisecond);

bool setUp(const QString& sandbox) {
    g_window = benchapp::startProgram(sandbox);
    if (!g_window) return false;
    fillDayLog(*modDOVScreen::MainDatabase);
    g_window->LogChannelCount = kChannels;
    QCoreApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const benchapp::Sandbox sandbox;
    const QString root = sandbox.root();

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!setUp(root)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    modDOVScreen::CloseMainDatabase();
    return 0;
}
