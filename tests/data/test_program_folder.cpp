// The program's folder holds what the program expects beside itself: the database with
// every table and column, the command catalogue and the button pictures.
#include "test_env.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Yields 22 names: SeqNo and RecTime, then PVal1, SVal1 up to PVal8, SVal8 (16 names), then the
// four trailing columns.
QStringList logColumns() {
    QStringList cols{"SeqNo", "RecTime"};
    for (int k = 1; k <= 8; ++k)
        cols << QString("PVal%1").arg(k) << QString("SVal%1").arg(k);
    cols << "Reason3"
         << "Comment"
         << "TimeTick"
         << "DiffLastTime";
    return cols;
}

class Database : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program's folder holds its database; the checks work on a fresh copy as the
        // build makes it (the program's own file keeps what the program stored).
        ASSERT_TRUE(QFile::exists(kxtest::programDir() + "/dov.mdb"));
        ASSERT_TRUE(dir.isValid());
        // The copy lives in a QTemporaryDir, so whatever the tests insert vanishes with the
        // fixture.
        copy = dir.filePath("dov.mdb");
        ASSERT_TRUE(QFile::copy(kxtest::freshDatabase(), copy));
        // A named connection keeps the check apart from Qt's default connection; TearDown removes
        // it by the same name.
        db = QSqlDatabase::addDatabase("QSQLITE", "layout");
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
    }
    void TearDown() override {
        db.close();
        // The handle is dropped before removeDatabase, because Qt warns when a connection that is
        // being removed is still held.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("layout");
    }
    QStringList columns(const QString& table) {
        QStringList names;
        // A table that does not exist yields an empty record, so the list comes back empty and the
        // comparison fails.
        const QSqlRecord rec = db.record(table);
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        return names;
    }
    QTemporaryDir dir;
    QString copy;
    QSqlDatabase db;
};

TEST_F(Database, EveryTableHasItsColumnsInOrder) {
    const QStringList saved = QStringList{"LogID"} + logColumns();
    const struct {
        const char* table;
        QStringList columns;
    } expected[] = {
        {"DataMeasure", logColumns()},
        {"DataMeasureM", {"LogID", "LogDate", "CHNum", "RecNum"}},
        {"DataMeasureD", saved},
        {"ProgramMemory", {"MemCase", "MemNo", "MemData"}},
        {"ProgramChain", {"MemCase", "ProgNo", "ProgData"}},
        {"DOVSeqHead", {"Item", "The Current Settings", "Update"}},
        {"DOVSeqData", {"Index", "DurTime", "Current", "SlewrateUp", "SlewrateDown"}},
    };
    for (const auto& e : expected)
        EXPECT_EQ(columns(e.table), e.columns) << e.table;
    // Guards the list itself: 2 leading names, 16 paired values and 4 trailing names.
    EXPECT_EQ(logColumns().size(), 22);
}

TEST_F(Database, SavedLogRowGetsTheInsertionTimeByDefault) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    QSqlQuery q(db);
    // LogDate is left out of the insert, so its value can only come from the column's default.
    ASSERT_TRUE(q.prepare("INSERT INTO DataMeasureM (LogID, CHNum, RecNum) VALUES (?, ?, ?)"));
    q.addBindValue("20261214001");
    q.addBindValue(2);
    q.addBindValue(10);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.exec("SELECT LogDate FROM DataMeasureM"));
    ASSERT_TRUE(q.next());
    // The default must be stored as text in exactly this format; any other form gives an invalid
    // time and fails the assertion.
    const QDateTime stamped = QDateTime::fromString(q.value(0).toString(), "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stamped.isValid()) << q.value(0).toString().toStdString();
    // Two seconds of slack on either side absorb the whole-second resolution of the stored time.
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime().addSecs(2));
}

TEST_F(Database, ShipsEmpty) {
    for (const char* table : {"DataMeasure", "DataMeasureM", "DataMeasureD", "ProgramMemory",
                              "ProgramChain", "DOVSeqHead", "DOVSeqData"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QString("SELECT COUNT(*) FROM %1").arg(table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << table;
    }
}

// Each picture must both exist under exactly this name and decode as an image.
TEST(ProgramFolder, PicturesKeepTheirExactNamesAndLoad) {
    for (const char* name :
         {"A3RMTCTRL.jpg", "A3RMTCTRLSTOP.JPG", "SEQOUT.JPG", "SEQOUTSTOP.JPG", "SEQINTO.JPG",
          "SEQINTOSTOP.JPG", "B1RUNSTART.JPG", "B1RUNSTOP.jpg", "B4STOP-A.JPG", "B4STOP.JPG"}) {
        const QString path = kxtest::programDir() + "/ICON/" + name;
        QImage img(path);
        EXPECT_FALSE(img.isNull()) << path.toStdString();
    }
    // Case matters on this file system: the stop picture of the run button is lower-case.
    EXPECT_FALSE(QFile::exists(kxtest::programDir() + "/ICON/B1RUNSTOP.JPG"));
}

TEST(ProgramFolder, CatalogueLinesEndInCrLf) {
    QFile f(kxtest::programDir() + "/dovCommands.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Equal counts mean every line feed is preceded by a carriage return, so no line ends in a
    // bare LF.
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));
}

} // namespace
