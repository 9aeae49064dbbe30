// The database layer under a whole day's data log (86,400 rows of 8 channels): storing the
// rows, and what the data-log page does after each row (Refresh + MoveLast with the grid
// following), the cursor read-out (FindFirst by SeqNo), the redraw's walk and its maxima.
//   build/bench/bench_database
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"

namespace {

constexpr int kDayRows = 86400;
constexpr int kChannels = 8;

QTemporaryDir& workDir() {
    static QTemporaryDir dir(QDir::tempPath() + "/kxbench-XXXXXX");
    return dir;
}

// A fresh copy of the program's empty dov.mdb.
QString freshCopy(const QString& name) {
    const QString file = workDir().filePath(name);
    QFile::remove(file);
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    if (!QFile::copy(QStringLiteral(KX_PROGRAM_DIR) + "/../data/dov.mdb", file))
        qFatal("cannot copy dov.mdb");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

QString insertStatement() {
    QString columns = "SeqNo, RecTime";
    QString marks = "?, ?";
    for (int k = 1; k <= kChannels; ++k) {
        columns += QString(", PVal%1, SVal%1").arg(k);
        marks += ", ?, ?";
    }
    return "INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")";
}

QVariantList sample(int seqNo) {
    QVariantList params{seqNo, QStringLiteral("2024/03/15 14:05:09")};
    for (int k = 1; k <= kChannels; ++k)
        params << 0.001 * k * (seqNo % 1000) << 10.0 * k + 0.01 * (seqNo % 100);
    return params;
}

// Inserts `rows` samples from `first` on, `perTransaction` rows a transaction (0: each row
// commits on its own, as the data-log run stores them).
void insertRows(dao::Database& db, int first, int rows, int perTransaction) {
    const QString sql = insertStatement();
    for (int i = 0; i < rows; ++i) {
        if (perTransaction > 0 && i % perTransaction == 0) db.BeginTrans();
        db.Execute(sql, sample(first + i));
        if (perTransaction > 0 && (i % perTransaction == perTransaction - 1 || i == rows - 1))
            db.CommitTrans();
    }
}

// The database with one day's log, made once.
QString dayLog() {
    static const QString file = [] {
        const QString f = freshCopy("day.mdb");
        auto db = dao::DBEngine::Workspaces(0)->OpenDatabase(f);
        insertRows(*db, 0, kDayRows, 3600);
        db->Close();
        return f;
    }();
    return file;
}

void BM_InsertDayInTransactions(benchmark::State& state) {
    const int perTransaction = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = freshCopy("insert.mdb");
        auto db = dao::DBEngine::Workspaces(0)->OpenDatabase(file);
        state.ResumeTiming();
        insertRows(*db, 0, kDayRows, perTransaction);
        state.PauseTiming();
        db->Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDayRows);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kDayRows, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertDayInTransactions)
    ->Arg(3600)
    ->Arg(86400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// One committed row, as the run stores a sample a second, into a table already a day long.
void BM_InsertOneCommittedRow(benchmark::State& state) {
    const QString file = freshCopy("rows.mdb");
    QFile::remove(file);
    QFile::copy(dayLog(), file);
    auto db = dao::DBEngine::Workspaces(0)->OpenDatabase(file);
    int seqNo = kDayRows;
    for (auto _ : state)
        db->Execute(insertStatement(), sample(seqNo++));
    db->Close();
}
BENCHMARK(BM_InsertOneCommittedRow)->Unit(benchmark::kMicrosecond);

// After each sample the page refreshes the data control and shows the last row in the grid.
void BM_RefreshMoveLastWithGrid(benchmark::State& state) {
    dao::DataControl DataLog;
    dao::DBGrid DBGrid1;
    DBGrid1.resize(700, 300);
    dao::SetDataMeasureColumns(&DBGrid1);
    DBGrid1.setDataSource(&DataLog);
    DataLog.setDatabaseName(dayLog());
    DataLog.setRecordSource("DataMeasure");
    DBGrid1.show();
    for (auto _ : state) {
        DataLog.Refresh();
        DataLog.Recordset().MoveLast();
        DBGrid1.repaint(); // paints the rows on screen, reading them
    }
    if (DBGrid1.currentRow() != kDayRows - 1)
        state.SkipWithError("the grid does not show the last row");
}
BENCHMARK(BM_RefreshMoveLastWithGrid)->Unit(benchmark::kMicrosecond);

// The cursor read-out: the row whose SeqNo is under the cursor becomes current.
void BM_FindFirstBySeqNo(benchmark::State& state) {
    dao::DataControl DataLog;
    DataLog.setDatabaseName(dayLog());
    DataLog.setRecordSource("DataMeasure");
    DataLog.Refresh();
    int seqNo = 0;
    for (auto _ : state) {
        seqNo = (seqNo + 7919) % kDayRows;
        if (!DataLog.Recordset().FindFirst("SeqNo", seqNo)) state.SkipWithError("not found");
    }
}
BENCHMARK(BM_FindFirstBySeqNo)->Unit(benchmark::kMicrosecond);

// The redraw: every row of the data control's recordset, 16 values each.
void BM_WalkDayThroughDataControl(benchmark::State& state) {
    dao::DataControl DataLog;
    DataLog.setDatabaseName(dayLog());
    DataLog.setRecordSource("DataMeasure");
    QStringList fields;
    for (int k = 1; k <= kChannels; ++k)
        fields << QString("SVal%1").arg(k) << QString("PVal%1").arg(k);
    for (auto _ : state) {
        DataLog.Refresh();
        dao::Recordset& rs = DataLog.Recordset();
        double sum = 0;
        for (; !rs.Eof(); rs.MoveNext())
            for (const QString& field : fields)
                sum += rs.Fields(field).toDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDayRows);
}
BENCHMARK(BM_WalkDayThroughDataControl)->Unit(benchmark::kMillisecond);

// The redraw's scaling query: the maxima of all 16 columns in one statement.
void BM_MaximaQuery(benchmark::State& state) {
    auto db = dao::DBEngine::Workspaces(0)->OpenDatabase(dayLog());
    QStringList parts;
    for (int k = 1; k <= kChannels; ++k)
        parts << QString("MAX(SVal%1)").arg(k) << QString("MAX(PVal%1)").arg(k);
    const QString sql = "SELECT " + parts.join(", ") + " FROM DataMeasure";
    for (auto _ : state) {
        dao::Recordset rs = db->OpenRecordset(sql);
        benchmark::DoNotOptimize(rs.Fields(0));
    }
    db->Close();
}
BENCHMARK(BM_MaximaQuery)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
