#pragma once
// The rows of one table, as a data control shows them: in the order they were added, fetched
// in blocks around the rows that are asked for, so a table of a whole day's samples (86,400
// rows) is never read whole to show its last rows. Counting and the blocks next to a block
// at hand use the table's row ids; a block far from the others is reached from the nearer
// end of the table.
//
// The rows are those the table held when the source was made: rows added later (through
// another connection) appear at the next data-control Refresh.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include "mainwindow/dbrowsource.h"

namespace dao {

class TableRowSource : public RowSource {
  public:
    // Raises errNoSuchTable when the database has no table of that name.
    TableRowSource(std::shared_ptr<Connection> connection, const QString& table);

    QString table() const { return table_; }
    // The column's declared type in the table ("REAL", "INTEGER", "TEXT", ...).
    QString declaredType(int field) const { return types_.value(field); }
    // True for columns that hold numbers (by the engine's rules for declared types).
    bool isNumeric(int field) const;

    int count() override;
    const QVariantList* row(int pos) override;
    int find(int from, int field, const QVariant& value) override;

    // Writes one field of the row at `pos` to the table and reads the row back as stored.
    // Raises DaoError when the engine refuses.
    void update(int pos, int field, const QVariant& value);

  private:
    struct Block {
        QList<qint64> ids;
        QList<QVariantList> rows;
        quint64 used = 0;
    };

    const Block* block(int index);
    Block fetchBlock(int index, int first, int length);
    qint64 idAt(int pos);
    QString columns() const;

    QString table_;
    QStringList types_;
    int count_ = -1;
    qint64 lastId_ = 0; // the highest row id when counted: later rows are not shown
    QHash<int, Block> blocks_;
    quint64 useClock_ = 0;
};

} // namespace dao
