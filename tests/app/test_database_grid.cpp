// The data control and the data-bound grid over dov.mdb.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <random>

#include "database_fixture.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"

using namespace modDOVScreen;

namespace {

void bind(dao::DataControl& control, const QString& file, const QString& table) {
    control.setConnect("Access 2000;");
    control.setDatabaseName(file);
    control.setRecordSource(table);
    control.Refresh();
}

// The data-log page's grid over DataMeasure, 600 x 300 pixels, not shown yet.
void bindLogGrid(dao::DBGrid& grid, dao::DataControl& control, const QString& file) {
    grid.resize(600, 300);
    dao::SetDataMeasureColumns(&grid);
    grid.setDataSource(&control);
    bind(control, file, "DataMeasure");
}

int seqNoAt(dao::DataControl& control, int position) {
    control.Recordset().setAbsolutePosition(position);
    return control.Recordset().Fields("SeqNo").toInt();
}

} // namespace

TEST_F(DatabaseTest, DataControlCountsMovesLastAndFindsTheRowBySeqNo) {
    dao::Database& db = openMain();
    insertSamples(db, 0, 1000);
    dao::DataControl DataLog;
    expectDaoError(dao::errObjectNotSet, [&] { DataLog.Recordset(); });
    QSignalSpy repositions(&DataLog, &dao::DataControl::Reposition);
    bind(DataLog, file(), "DataMeasure");
    dao::Recordset& rs = DataLog.Recordset();
    EXPECT_EQ(rs.RecordCount(), 1000);
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    EXPECT_EQ(rs.FieldCount(), 22);

    repositions.clear();
    rs.MoveLast();
    EXPECT_EQ(rs.Fields("SeqNo").toInt(), 999);
    EXPECT_DOUBLE_EQ(rs.Fields("PVal1").toDouble(), 99.9);
    EXPECT_TRUE(rs.FindFirst("SeqNo", 650));
    EXPECT_EQ(rs.AbsolutePosition(), 650);
    EXPECT_EQ(rs.Fields("SVal1").toDouble(), 650.0);
    EXPECT_EQ(repositions.count(), 2);
    EXPECT_FALSE(rs.FindFirst("SeqNo", 1000));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.AbsolutePosition(), 650);

    // Rows written through the main database show from the next Refresh on.
    insertSample(db, 1000, {1.0}, {2.0});
    EXPECT_EQ(rs.RecordCount(), 1000);
    DataLog.Refresh();
    EXPECT_EQ(DataLog.Recordset().RecordCount(), 1001);
    DataLog.Recordset().MoveLast();
    EXPECT_EQ(DataLog.Recordset().Fields("SeqNo").toInt(), 1000);

    // The table emptied (as a new run does): Refresh shows no row.
    db.Execute("DELETE FROM DataMeasure");
    DataLog.Refresh();
    EXPECT_TRUE(DataLog.Recordset().Bof() && DataLog.Recordset().Eof());
    EXPECT_EQ(DataLog.Recordset().RecordCount(), 0);

    DataLog.setRecordSource("NoSuchTable");
    expectDaoError(dao::errNoSuchTable, [&] { DataLog.Refresh(); });
    EXPECT_FALSE(DataLog.hasRecordset());
}

TEST_F(DatabaseTest, DataControlGivesEveryRowInOrderWhereverItIsReached) {
    dao::Database& db = openMain();
    insertSamples(db, 0, 12000); // more rows than a data control keeps at hand
    // Gaps in the table's row ids, as deleting leaves them.
    db.Execute("DELETE FROM DataMeasure WHERE SeqNo % 7 = 3 OR (SeqNo >= ? AND SeqNo < ?)",
               {1000, 1400});
    QList<int> expected;
    for (dao::Recordset all = db.OpenRecordset("SELECT SeqNo FROM DataMeasure ORDER BY rowid");
         !all.Eof(); all.MoveNext())
        expected << all.Fields(0).toInt();
    const int n = expected.size();

    // Single positions, each from a fresh data control (nothing near it read yet).
    for (int position : {0, 1, 255, 256, 257, 511, n / 2, n - 300, n - 257, n - 256, n - 1}) {
        dao::DataControl control;
        bind(control, file(), "DataMeasure");
        EXPECT_EQ(control.Recordset().RecordCount(), n);
        EXPECT_EQ(seqNoAt(control, position), expected.at(position)) << "position " << position;
    }

    // Whole walks forward and backward, each on a data control of its own, then a random
    // walk over rows read before (some still at hand, some let go).
    dao::DataControl backwards;
    bind(backwards, file(), "DataMeasure");
    QList<int> backward;
    for (backwards.Recordset().MoveLast(); !backwards.Recordset().Bof();
         backwards.Recordset().MovePrevious())
        backward.prepend(backwards.Recordset().Fields("SeqNo").toInt());
    EXPECT_EQ(backward, expected);
    dao::DataControl control;
    bind(control, file(), "DataMeasure");
    dao::Recordset& rs = control.Recordset();
    QList<int> forward;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        forward << rs.Fields("SeqNo").toInt();
    EXPECT_EQ(forward, expected);
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const int position = int(random() % n);
        ASSERT_EQ(seqNoAt(control, position), expected.at(position)) << "position " << position;
    }
    for (int seqNo : {0, 1000, 1400, 11999}) {
        const int position = int(expected.indexOf(seqNo));
        EXPECT_EQ(rs.FindFirst("SeqNo", seqNo), position >= 0) << seqNo;
        if (position >= 0) {
            EXPECT_EQ(rs.AbsolutePosition(), position) << seqNo;
        }
    }
}

TEST_F(DatabaseTest, LogGridHasTheDesignColumnsAndFollowsTheDataControl) {
    dao::Database& db = openMain();
    insertSamples(db, 0, 2000);
    db.Execute("UPDATE DataMeasure SET PVal1 = 0.0005, SVal1 = NULL WHERE SeqNo = 1999");
    dao::DataControl DataLog;
    dao::DBGrid DBGrid1;
    bindLogGrid(DBGrid1, DataLog, file());
    DBGrid1.show();

    ASSERT_EQ(DBGrid1.ColumnCount(), 22);
    QStringList captions, fields;
    for (int i = 0; i < DBGrid1.ColumnCount(); ++i) {
        captions << DBGrid1.Columns(i).Caption();
        fields << DBGrid1.Columns(i).DataField();
    }
    EXPECT_EQ(captions.mid(0, 6),
              QStringList({"SeqNo", "RecTime", "CH1 A", "CH1 V", "CH2 A", "CH2 V"}));
    EXPECT_EQ(captions.mid(16),
              QStringList({"CH8 A", "CH8 V", "Reason3", "Comment", "TimeTick", "DiffLastTime"}));
    EXPECT_EQ(fields.mid(2, 4), QStringList({"PVal1", "SVal1", "PVal2", "SVal2"}));
    EXPECT_EQ(DBGrid1.gridModel()->headerData(3, Qt::Horizontal).toString(), "CH1 V");
    expectDaoError(dao::errSubscriptOutOfRange, [&] { DBGrid1.Columns(22); });
    DBGrid1.Columns(1).setWidth(1500);
    EXPECT_EQ(DBGrid1.Columns(1).Width(), 1500);
    EXPECT_FALSE(DBGrid1.AllowUpdate());
    EXPECT_FALSE(DBGrid1.gridModel()->flags(DBGrid1.gridModel()->index(0, 2)) & Qt::ItemIsEditable);

    // The newest sample is current and on screen after MoveLast.
    DataLog.Recordset().MoveLast();
    EXPECT_EQ(DBGrid1.currentRow(), 1999);
    QAbstractItemModel* model = DBGrid1.model();
    EXPECT_EQ(model->data(model->index(1999, 0)).toString(), "1999");
    EXPECT_EQ(model->data(model->index(1999, 2)).toString(), "0.0005");
    EXPECT_EQ(model->data(model->index(1999, 3)).toString(), "");
    EXPECT_TRUE(DBGrid1.viewport()->rect().intersects(DBGrid1.visualRect(model->index(1999, 0))));

    // A row picked in the grid becomes the data control's current row.
    DBGrid1.setCurrentIndex(model->index(42, 0));
    EXPECT_EQ(DataLog.Recordset().AbsolutePosition(), 42);

    // Refresh after a new row keeps the columns as designed and shows the new row.
    insertSample(db, 2000, {1.0}, {2.0});
    DataLog.Refresh();
    DataLog.Recordset().MoveLast();
    EXPECT_EQ(model->rowCount(), 2001);
    EXPECT_EQ(DBGrid1.currentRow(), 2000);
    EXPECT_EQ(DBGrid1.Columns(2).Caption(), "CH1 A");
    EXPECT_EQ(DBGrid1.Columns(1).Width(), 1500);
}

// The columns widen to the cells on the screen only: a grid filled while hidden is fitted
// when it is shown, and a long text further down widens its column once it is scrolled to.
TEST_F(DatabaseTest, LogGridFitsItsColumnsToTheRowsInView) {
    dao::Database& db = openMain();
    insertSamples(db, 0, 2000);
    const QString nearText = QString("near ").repeated(12);
    const QString farText = QString("far away ").repeated(20);
    db.Execute("UPDATE DataMeasure SET Comment = ? WHERE SeqNo = 0", {nearText});
    db.Execute("UPDATE DataMeasure SET Comment = ? WHERE SeqNo = 500", {farText});
    dao::DataControl DataLog;
    dao::DBGrid DBGrid1;
    bindLogGrid(DBGrid1, DataLog, file());
    const int comment = 19;
    ASSERT_EQ(DBGrid1.Columns(comment).DataField(), "Comment");
    const auto textWidth = [&](const QString& text) {
        return DBGrid1.fontMetrics().horizontalAdvance(text);
    };
    EXPECT_LT(DBGrid1.columnWidth(comment), textWidth(nearText)); // hidden: nothing in view

    DBGrid1.show();
    EXPECT_GT(DBGrid1.columnWidth(comment), textWidth(nearText));
    EXPECT_LT(DBGrid1.columnWidth(comment), textWidth(farText));

    DBGrid1.scrollTo(DBGrid1.model()->index(500, comment));
    EXPECT_GT(DBGrid1.columnWidth(comment), textWidth(farText));
}

TEST_F(DatabaseTest, EditableGridWritesEditsToTheTable) {
    dao::Database& db = openMain();
    const char* items[] = {"VRange 0:16V, 1:80V", "The start point of loop (A)",
                           "The end point of loop (B)", "Repeat Count(0:inf)",
                           "On_End_Of_Seq Value"};
    for (const char* item : items)
        db.Execute("INSERT INTO DOVSeqHead (Item, \"The Current Settings\", \"Update\") VALUES "
                   "(?, ?, ?)",
                   {item, 5, 5});
    // The design columns take captions and widths before the grid is first filled.
    dao::DataControl datDOVSeqSet;
    dao::DBGrid DBGridHead;
    dao::SetSeqHeadColumns(&DBGridHead);
    DBGridHead.setDataSource(&datDOVSeqSet);
    ASSERT_EQ(DBGridHead.ColumnCount(), 3);
    DBGridHead.Columns(1).setCaption("The current settings");
    DBGridHead.Columns(2).setCaption("Set");
    DBGridHead.Columns(0).setWidth(2700);
    bind(datDOVSeqSet, file(), "DOVSeqHead");
    DBGridHead.show();
    EXPECT_EQ(DBGridHead.Columns(2).DataField(), "Update");
    EXPECT_EQ(DBGridHead.Columns(0).Width(), 2700);

    auto update = [&](const char* item) {
        return db.OpenRecordset("SELECT \"Update\" FROM DOVSeqHead WHERE Item = ?", {item})
            .Fields(0);
    };
    // Typed into the cell's editor and committed, as the operator does it.
    QAbstractItemModel* model = DBGridHead.model();
    const QModelIndex cell = model->index(2, 2);
    DBGridHead.setCurrentIndex(cell);
    DBGridHead.edit(cell);
    auto* editor = DBGridHead.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("3");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits the editor's text from its queue
    EXPECT_EQ(update("The end point of loop (B)").toDouble(), 3.0);
    EXPECT_EQ(model->data(cell).toString(), "3");

    // What does not fit the column is refused with a message; the table keeps its value.
    QSignalSpy errors(&DBGridHead, &dao::DBGrid::Error);
    EXPECT_FALSE(model->setData(model->index(3, 2), "ten"));
    EXPECT_EQ(errors.count(), 1);
    ASSERT_EQ(kx::msgBoxRecords().size(), 1);
    EXPECT_EQ(kx::msgBoxRecords().at(0).icon, kx::vbCritical);
    EXPECT_TRUE(kx::msgBoxRecords().at(0).text.contains("ten"));
    EXPECT_EQ(update("Repeat Count(0:inf)").toDouble(), 5.0);
    EXPECT_TRUE(model->setData(model->index(3, 2), ""));
    EXPECT_TRUE(update("Repeat Count(0:inf)").isNull());
    EXPECT_TRUE(model->setData(model->index(0, 0), "Item; with 'quotes'"));
    EXPECT_EQ(
        db.OpenRecordset("SELECT count(*) FROM DOVSeqHead WHERE Item = ?", {"Item; with 'quotes'"})
            .Fields(0)
            .toInt(),
        1);

    // The captions stay through a Refresh of the same table.
    datDOVSeqSet.Refresh();
    EXPECT_EQ(DBGridHead.Columns(2).Caption(), "Set");
    EXPECT_EQ(DBGridHead.Columns(0).Width(), 2700);

    // A point grid retrieving its columns from the table: whole-number columns take whole
    // numbers, under quoted names.
    db.Execute("INSERT INTO DOVSeqData (\"Index\", DurTime, \"Current\") VALUES (?, ?, ?)",
               {1, 0.5, 2.0});
    dao::DataControl datDOV;
    dao::DBGrid DBGridSequence;
    DBGridSequence.setDataSource(&datDOV);
    bind(datDOV, file(), "DOVSeqData");
    QAbstractItemModel* points = DBGridSequence.model();
    EXPECT_TRUE(points->setData(points->index(0, 0), "2.5"));
    EXPECT_TRUE(points->setData(points->index(0, 2), "1.25"));
    dao::Recordset point = db.OpenRecordset("SELECT \"Index\", \"Current\" FROM DOVSeqData");
    EXPECT_EQ(point.Fields("Index").toInt(), 2);
    EXPECT_EQ(point.Fields("Current").toDouble(), 1.25);
}
