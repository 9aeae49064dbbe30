// The log graph with one day of samples: drawing every channel's series whole, and the live
// run's appends. Run headless: QT_QPA_PLATFORM defaults to offscreen here.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>

#include "logging/graph/cwgraph.h"

namespace {

constexpr int kDaySamples = 86400;
constexpr double kSecond = 1.0 / 86400.0;

QVector<QVector<double>> daySeries() {
    QVector<QVector<double>> series(kxapp::CWGraph::kPlotCount);
    for (int j = 0; j < series.size(); ++j) {
        series[j].resize(kDaySamples);
        for (int i = 0; i < kDaySamples; ++i)
            series[j][i] = 10.0 + j + 5.0 * std::sin(i * 0.001 * (j + 1)) + (i % 7) * 0.1;
    }
    return series;
}

void showDayGraph(kxapp::CWGraph& graph) {
    graph.resize(1200, 600);
    graph.show();
    graph.Axes(1).setLabelFormat("hh:nn");
    graph.Axes(1).setMajorDivisions(6);
    graph.Axes(1).SetMinMax(0, 86340 * kSecond);
    graph.Axes(2).SetMinMax(0, 100);
    graph.Axes(3).SetMinMax(0, 100);
    QCoreApplication::processEvents();
}

// The redraw of a one-day log: 16 PlotY calls of 86,400 points and one drawing.
void BM_PlotYDayAllPlotsAndReplot(benchmark::State& state) {
    const auto series = daySeries();
    kxapp::CWGraph graph;
    showDayGraph(graph);
    for (auto _ : state) {
        for (int j = 1; j <= kxapp::CWGraph::kPlotCount; ++j)
            graph.Plots(j).PlotY(series[j - 1], 0.0, kSecond);
        graph.Refresh();
    }
    state.SetItemsProcessed(state.iterations() * kxapp::CWGraph::kPlotCount * kDaySamples);
}
BENCHMARK(BM_PlotYDayAllPlotsAndReplot)->Unit(benchmark::kMillisecond);

// PlotY alone (no drawing): the cost of handing the series to the plots.
void BM_PlotYDayAllPlots(benchmark::State& state) {
    const auto series = daySeries();
    kxapp::CWGraph graph;
    for (auto _ : state)
        for (int j = 1; j <= kxapp::CWGraph::kPlotCount; ++j)
            graph.Plots(j).PlotY(series[j - 1], 0.0, kSecond);
    state.SetItemsProcessed(state.iterations() * kxapp::CWGraph::kPlotCount * kDaySamples);
}
BENCHMARK(BM_PlotYDayAllPlots)->Unit(benchmark::kMillisecond);

// 1,000 live appends onto a graph that already holds a day in every plot; the redraw they
// queue is not drawn (see the next benchmark).
void BM_ChartY1000(benchmark::State& state) {
    const auto series = daySeries();
    kxapp::CWGraph graph;
    for (int j = 1; j <= kxapp::CWGraph::kPlotCount; ++j)
        graph.Plots(j).PlotY(series[j - 1], 0.0, kSecond);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            graph.Plots(1 + (n++ % kxapp::CWGraph::kPlotCount)).ChartY(i * 0.01, kSecond);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChartY1000)->Unit(benchmark::kMicrosecond);

// One pass of a live run on a day-long log: 16 appends (8 channels) and the one queued
// drawing they cause.
void BM_ChartYPassWithQueuedReplot(benchmark::State& state) {
    const auto series = daySeries();
    kxapp::CWGraph graph;
    showDayGraph(graph);
    for (int j = 1; j <= kxapp::CWGraph::kPlotCount; ++j)
        graph.Plots(j).PlotY(series[j - 1], 0.0, kSecond);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (int j = 1; j <= kxapp::CWGraph::kPlotCount; ++j)
            graph.Plots(j).ChartY(j, kSecond);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ChartYPassWithQueuedReplot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
