// The database engine: opening dov.mdb, statements with parameters, recordsets, errors.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>

#include <cstdlib>

#include "database_fixture.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/datatable.h"
#include "mainwindow/dbrowreader.h"

using namespace modDOVScreen;

TEST_F(DatabaseTest, OpensTheFileThroughWorkspaceZeroAndClosesDatabaseThenWorkspace) {
    dao::Database& db = openMain();
    // The main workspace is the engine's workspace 0.
    EXPECT_EQ(MainWorkspace, dao::DBEngine::Workspaces(0));
    const QStringList tables = db.TableNames();
    for (const char* table : {"DataMeasure", "DataMeasureM", "DataMeasureD", "ProgramMemory",
                              "ProgramChain", "DOVSeqHead", "DOVSeqData"})
        EXPECT_TRUE(tables.contains(table)) << table;

    // A second owner keeps the database object alive after CloseMainDatabase, so that its closed
    // state can be checked.
    std::shared_ptr<dao::Database> database = MainDatabase;
    // Opened before the close, to show that a recordset outliving its database fails too.
    dao::Recordset rs = db.OpenRecordset("SELECT count(*) FROM DataMeasure");
    CloseMainDatabase();
    EXPECT_FALSE(database->isOpen());
    expectDaoError(dao::errObjectClosed, [&] { database->Execute("DELETE FROM DataMeasure"); });
    expectDaoError(dao::errObjectClosed, [&] { rs.Fields(0); });
    // A closed workspace is made anew by the engine.
    EXPECT_TRUE(dao::DBEngine::Workspaces(0)->isOpen());
}

TEST_F(DatabaseTest, MissingFileFailsWithTheEngineMessageAndCreatesNothing) {
    // The folder exists and only the file is missing, so any file the engine created would show up
    // in the folder.
    const QString missing = folder() + "/sub dir/dov.mdb";
    QDir().mkpath(folder() + "/sub dir");
    const QString message =
        expectDaoError(dao::errFileNotFound, [&] { OpenMainDatabase(missing); });
    EXPECT_TRUE(message.contains(missing)) << message.toStdString();
    // A failed open leaves both the main database and the workspace unset.
    EXPECT_FALSE(MainDatabase);
    EXPECT_FALSE(MainWorkspace);
    EXPECT_TRUE(QDir(folder() + "/sub dir").isEmpty()) << "the engine created a file";

    // A data control on a missing file fails the same way and shows nothing.
    dao::DataControl control;
    control.setDatabaseName(missing);
    control.setRecordSource("DataMeasure");
    expectDaoError(dao::errFileNotFound, [&] { control.Refresh(); });
    EXPECT_FALSE(control.hasRecordset());
    EXPECT_TRUE(QDir(folder() + "/sub dir").isEmpty());
}

TEST_F(DatabaseTest, FileThatIsNotADatabaseFailsAndStaysAsItWas) {
    struct Case {
        const char* name;
        QByteArray content;
        int number;
    };
    // A text file (its text repeated 200 times), an empty file and a folder, each with a database
    // name; the files must fail as an unrecognized format, the folder as unopenable.
    const Case cases[] = {
        {"text.mdb", QByteArray("Standard Jet DB\nnot an SQLite file at all\n").repeated(200),
         dao::errUnrecognizedFormat},
        {"empty.mdb", QByteArray(), dao::errUnrecognizedFormat},
        {"a folder.mdb", QByteArray(), dao::errCannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder() + "/" + c.name;
        if (c.number == dao::errCannotOpen) {
            QDir().mkpath(path);
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QString message = expectDaoError(c.number, [&] { OpenMainDatabase(path); });
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        // A failed open must leave each file's bytes as they were; the folder case has no content
        // to compare.
        if (c.number != dao::errCannotOpen) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);
        }
    }
}

TEST_F(DatabaseTest, ExecuteTakesValuesAsParametersNeverAsStatementText) {
    dao::Database& db = openMain();
    insertSample(db, 0, {1.5}, {12.0});
    // Text shaped to end the statement and run others; as a bound value it must be stored as it
    // stands.
    const QString hostile = "x'); DELETE FROM DataMeasure; --\"; DROP TABLE DataMeasure;";
    // Execute returns the count of rows affected, which RecordsAffected also gives.
    EXPECT_EQ(db.Execute("INSERT INTO DataMeasure (SeqNo, RecTime, Comment) VALUES (?, ?, ?)",
                         {1, "2024/03/15 14:05:09", hostile}),
              1);
    EXPECT_EQ(db.RecordsAffected(), 1);

    dao::Recordset rs = db.OpenRecordset("SELECT Comment FROM DataMeasure WHERE SeqNo = ?", {1});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("Comment").toString(), hostile);
    // Two rows, the sample and the insert, show that no DELETE hidden in the text ran.
    EXPECT_EQ(db.OpenRecordset("SELECT count(*) FROM DataMeasure").Fields(0).toInt(), 2);

    // The prepared statement is reused: the same text with other values.
    EXPECT_EQ(db.Execute("UPDATE DataMeasure SET PVal1 = ? WHERE SeqNo = ?", {2.25, 0}), 1);
    // A null value is bound without error; no row has SeqNo 7, so 0 rows change.
    EXPECT_EQ(db.Execute("UPDATE DataMeasure SET PVal1 = ? WHERE SeqNo = ?", {QVariant(), 7}), 0);
    EXPECT_EQ(db.OpenRecordset("SELECT PVal1 FROM DataMeasure WHERE SeqNo = 0").Fields(0), 2.25);
}

// The row reader gives each cell as a query gives it, and takes its parameters as values.
TEST_F(DatabaseTest, RowReaderGivesTheCellsAsAQueryDoes) {
    dao::Database& db = openMain();
    // Ten columns: null, integer, real, empty text, non-ASCII text, an empty and a two-byte blob,
    // and three parameters.
    const QString sql = "SELECT NULL, 42, 2.5, '', 'grün', x'', x'00ff', ?, ?, ?";
    // A null, an integer, and text that would drop the table if it were run as part of the
    // statement.
    const QVariantList params{QVariant(), 7, "x'); DROP TABLE DataMeasure; --"};
    dao::Recordset rs = db.OpenRecordset(sql, params);
    dao::RowReader rows = db.ReadRows(sql, params);
    ASSERT_TRUE(rows.Next());
    // For each column the type, the null-ness and the value must all match.
    for (int i = 0; i < rows.ColumnCount(); ++i) {
        SCOPED_TRACE(i);
        const QVariant ours = rows.Value(i), query = rs.Fields(i);
        EXPECT_EQ(ours.metaType(), query.metaType());
        EXPECT_EQ(ours.isNull(), query.isNull());
        EXPECT_EQ(ours, query);
    }
    EXPECT_FALSE(rows.Next());
    // The table still exists, so the bound text was never run.
    EXPECT_TRUE(db.TableNames().contains("DataMeasure"));
}

TEST_F(DatabaseTest, FailingStatementsRaiseTheEngineNumberAndDescription) {
    dao::Database& db = openMain();
    struct Case {
        const char* sql;
        QVariantList params;
        int number;
    };
    // Each failure has its own engine number: a missing table, an unknown column (counted as too
    // few parameters), a misspelt keyword, two statements in one text, and two placeholders given
    // one value.
    const Case cases[] = {
        {"DELETE FROM NoSuchTable", {}, dao::errNoSuchTable},
        {"DELETE FROM DataMeasure WHERE NoSuchColumn = ?", {1}, dao::errTooFewParameters},
        {"DELEET FROM DataMeasure", {}, dao::errSyntax},
        {"DELETE FROM DataMeasure; DELETE FROM DataMeasureD", {}, dao::errExtraCharacters},
        {"DELETE FROM DataMeasure WHERE SeqNo = ? AND RecTime = ?", {1}, dao::errTooFewParameters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString description = expectDaoError(c.number, [&] { db.Execute(c.sql, c.params); });
        EXPECT_FALSE(description.isEmpty());
        // OpenRecordset must raise the same number as Execute for the same text.
        expectDaoError(c.number, [&] { db.OpenRecordset(c.sql, c.params); });
    }
    // A statement that ran once and is then given the wrong number of values.
    db.Execute("DELETE FROM DataMeasure WHERE SeqNo = ?", {1});
    expectDaoError(dao::errTooFewParameters,
                   [&] { db.Execute("DELETE FROM DataMeasure WHERE SeqNo = ?", {}); });
    // A DaoError is a run-time error: handlers that show "<number>:<description>" catch it.
    try {
        db.Execute("DELETE FROM NoSuchTable");
    } catch (const kx::RuntimeError& error) {
        EXPECT_EQ(error.number, dao::errNoSuchTable);
        EXPECT_TRUE(error.description.contains("NoSuchTable"));
    }
}

TEST_F(DatabaseTest, TransactionsCommitOrRollBackTogether) {
    dao::Database& db = openMain();
    MainWorkspace->BeginTrans();
    insertSample(db, 0, {1.0}, {2.0});
    // Rollback discards the row inserted since BeginTrans.
    MainWorkspace->Rollback();
    EXPECT_EQ(db.OpenRecordset("SELECT count(*) FROM DataMeasure").Fields(0).toInt(), 0);
    // Written outside any transaction, so all 300 rows stay.
    insertSamples(db, 0, 300);
    EXPECT_EQ(db.OpenRecordset("SELECT count(*) FROM DataMeasure").Fields(0).toInt(), 300);
    // With no transaction open, CommitTrans raises an engine error.
    expectDaoError(dao::errEngine, [&] { db.CommitTrans(); });
}

TEST_F(DatabaseTest, RecordsetWalksMovesAndFinds) {
    dao::Database& db = openMain();
    // Rows with SeqNo 0 to 599 whose SVal1 equals the SeqNo; row 5, nulled below, lies outside the
    // range walked.
    insertSamples(db, 0, 600); // more rows than the recordset reads at once
    db.Execute("UPDATE DataMeasure SET SVal1 = NULL WHERE SeqNo = 5");

    dao::Recordset rs = db.OpenRecordset(
        "SELECT SeqNo, SVal1 FROM DataMeasure WHERE SeqNo >= ? ORDER BY SeqNo", {100});
    // SeqNo >= 100 leaves 600 - 100 = 500 rows.
    EXPECT_EQ(rs.RecordCount(), 500);
    EXPECT_TRUE(rs.FieldNames() == QStringList({"SeqNo", "SVal1"}));
    int walked = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++walked) {
        // Field names match in any case: "seqno" finds SeqNo.
        ASSERT_EQ(rs.Fields("seqno").toInt(), 100 + walked); // names in any case
        ASSERT_EQ(rs.Fields(1).toDouble(), 100.0 + walked);
    }
    EXPECT_EQ(walked, 500);
    // At Eof there is no current record, so both reading and moving on raise.
    expectDaoError(dao::errNoCurrentRecord, [&] { rs.Fields(0); });
    expectDaoError(dao::errNoCurrentRecord, [&] { rs.MoveNext(); });

    // Moving back from Eof gives the last row, SeqNo 599.
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields(0).toInt(), 599);
    rs.MoveFirst();
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(0).toInt(), 599);
    rs.setAbsolutePosition(3);
    // Position 3 holds SeqNo 100 + 3 = 103.
    EXPECT_EQ(rs.Fields(0).toInt(), 103);
    rs.Move(-10);
    // Ten back from position 3 is before the first row, which sets Bof.
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.FindFirst("SeqNo", 450));
    // SeqNo 450 is at position 450 - 100 = 350.
    EXPECT_EQ(rs.AbsolutePosition(), 350);
    EXPECT_FALSE(rs.FindNext("SeqNo", 450));
    EXPECT_TRUE(rs.NoMatch());
    // A failed FindNext sets NoMatch and keeps the record where it was.
    EXPECT_EQ(rs.AbsolutePosition(), 350);
    expectDaoError(dao::errItemNotFound, [&] { rs.Fields("PVal9"); });
    // Valid positions run from 0 to 499, so 500 is out of range.
    expectDaoError(dao::errInvalidArgument, [&] { rs.setAbsolutePosition(500); });

    dao::Recordset nulls = db.OpenRecordset("SELECT SVal1, SVal2 FROM DataMeasure WHERE SeqNo = 5");
    EXPECT_TRUE(nulls.Fields("SVal1").isNull());
    EXPECT_TRUE(nulls.Fields("SVal2").isNull());

    dao::Recordset empty = db.OpenRecordset("SELECT * FROM DataMeasureM");
    // A recordset with no rows is at Bof and Eof at once, yet still has its 4 fields.
    EXPECT_TRUE(empty.Bof() && empty.Eof());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(empty.FieldCount(), 4);
    expectDaoError(dao::errNoCurrentRecord, [&] { empty.MoveFirst(); });
    expectDaoError(dao::errNoCurrentRecord, [&] { empty.MoveLast(); });
    expectDaoError(dao::errNoCurrentRecord, [&] { empty.Fields("LogID"); });
}

TEST_F(DatabaseTest, AggregateMaximaSkipNullsAndGiveNullWithoutValues) {
    dao::Database& db = openMain();
    // Channel 1 has values throughout, channel 2 in one row only, channel 3 none.
    insertSample(db, 0, {0.5, QVariant(), QVariant()}, {12.3, QVariant(), QVariant()});
    insertSample(db, 1, {0.8, 0.25, QVariant()}, {4.0, 80.5, QVariant()});
    insertSample(db, 2, {0.1, QVariant(), QVariant()}, {-1.0, QVariant(), QVariant()});
    const QString maxima = "SELECT MAX(SVal1) AS MaxV1, MAX(PVal1) AS MaxA1, MAX(SVal2) AS MaxV2, "
                           "MAX(PVal2) AS MaxA2, MAX(SVal3) AS MaxV3, MAX(PVal3) AS MaxA3 "
                           "FROM DataMeasure";
    dao::Recordset rs = db.OpenRecordset(maxima);
    EXPECT_EQ(rs.RecordCount(), 1);
    // MAX skips nulls: channel 1 peaks at 12.3 V and 0.8 A, while channel 2 has only its one row,
    // 80.5 and 0.25.
    EXPECT_DOUBLE_EQ(rs.Fields("MaxV1").toDouble(), 12.3);
    EXPECT_DOUBLE_EQ(rs.Fields("MaxA1").toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(rs.Fields("MaxV2").toDouble(), 80.5);
    EXPECT_DOUBLE_EQ(rs.Fields("MaxA2").toDouble(), 0.25);
    // Channel 3 is null in every row, so its maxima are null.
    EXPECT_TRUE(rs.Fields("MaxV3").isNull());
    EXPECT_TRUE(rs.Fields("MaxA3").isNull());

    db.Execute("DELETE FROM DataMeasure");
    dao::Recordset none = db.OpenRecordset(maxima);
    // An aggregate with no GROUP BY still gives one row on an empty table, with every maximum
    // null.
    ASSERT_FALSE(none.Eof());
    for (int i = 0; i < none.FieldCount(); ++i)
        EXPECT_TRUE(none.Fields(i).isNull()) << i;
}

TEST_F(DatabaseTest, ColumnDefaultFillsTheSavedLogDate) {
    dao::Database& db = openMain();
    // One second of slack on either side allows for clock resolution and for how the stored time
    // is rounded.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // LogDate is not given, so its column default must fill it.
    db.Execute("INSERT INTO DataMeasureM (LogID, CHNum, RecNum) VALUES (?, ?, ?)",
               {"20240315001", 4, 1800});
    dao::Recordset rs = db.OpenRecordset("SELECT * FROM DataMeasureM ORDER BY LogDate DESC");
    const QDateTime saved = dao::DateValue(rs.Fields("LogDate"));
    ASSERT_TRUE(saved.isValid()) << rs.Fields("LogDate").toString().toStdString();
    EXPECT_GE(saved, before);
    EXPECT_LE(saved, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(rs.Fields("RecNum").toInt(), 1800);
}

TEST_F(DatabaseTest, RecordsetBeingWalkedDoesNotBlockChangesThroughAnotherConnection) {
    dao::Database& db = openMain();
    insertSamples(db, 0, 1000);
    dao::DataControl control;
    // The data control opens its own connection to the same file.
    control.setDatabaseName(file());
    control.setRecordSource("DataMeasure");
    control.Refresh();

    // The main database's statement is open in the middle of its rows ...
    dao::Recordset rs = db.OpenRecordset("SELECT SeqNo FROM DataMeasure ORDER BY SeqNo");
    // The walk stops 300 rows in, with the statement still open.
    for (int i = 0; i < 300; ++i)
        rs.MoveNext();
    // ... while the data control's connection writes (a grid edit) ...
    dao::TableRowSource* table = control.table();
    // A write through the second connection must not be blocked by the open statement.
    EXPECT_NO_THROW(table->update(5, table->fieldIndex("Comment"), "edited"));
    // ... and the main database writes while the data control is positioned.
    control.Recordset().setAbsolutePosition(700);
    // Adds row SeqNo 1000 while the data control sits on row 700.
    EXPECT_NO_THROW(insertSample(db, 1000, {1.0}, {1.0}));
    EXPECT_EQ(db.OpenRecordset("SELECT Comment FROM DataMeasure WHERE SeqNo = 5").Fields(0),
              "edited");
    // The interrupted walk goes on from its row and sees the table as it is now.
    EXPECT_EQ(rs.Fields(0).toInt(), 300);
    int walked = 0, last = -1;
    for (; !rs.Eof(); rs.MoveNext(), ++walked)
        last = rs.Fields(0).toInt();
    // From 300 to the new row 1000 is 701 rows, so the walk sees the row added during it.
    EXPECT_EQ(walked, 701);
    EXPECT_EQ(last, 1000);
}

// Writes rows and ends the process at once, as the Exit button does. Run only by the test
// below, in a process of its own.
TEST(DatabaseChild, WritesRowsAndEndsAtOnce) {
    const QString file = qEnvironmentVariable("KX_DB_CHILD_FILE");
    // Runs only when the parent test has set the file path, so in a normal run it is skipped.
    if (file.isEmpty()) GTEST_SKIP() << "run by ExitDuringARunKeepsEveryStoredRow";
    OpenMainDatabase(file);
    for (int i = 0; i < 5; ++i)
        MainDatabase->Execute("INSERT INTO DataMeasure (SeqNo, PVal1) VALUES (?, ?)", {i, 0.5});
    // _Exit ends the process without running destructors or exit handlers, so the database is
    // never closed; only the rows already written can survive.
    std::_Exit(0);
}

TEST_F(DatabaseTest, ExitDuringARunKeepsEveryStoredRow) {
    // Runs this same test program again, filtered to the child test alone and given the file path
    // in its environment.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KX_DB_CHILD_FILE", file());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DatabaseChild.WritesRowsAndEndsAtOnce"});
    // Allows the child up to 60 s; a nonzero exit code shows the child's error output.
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    dao::Database& db = openMain();
    // All five rows the child wrote are there, although it ended without closing.
    EXPECT_EQ(db.OpenRecordset("SELECT count(*) FROM DataMeasure").Fields(0).toInt(), 5);
}
