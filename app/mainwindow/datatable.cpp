/*
 * Serves a table's rows by position. The table is counted once, then its rows are read in blocks
 * of kBlockRows keyed by block index; at most kMaxBlocks are kept, and the least recently used is
 * dropped. Positions cover only rows whose rowid is at most lastId_, taken at the count, so they
 * stay stable while other connections add rows. fetchBlock continues from a neighbouring block's
 * row ids or uses an OFFSET from the nearer end, while find and update map between positions and
 * rowids with small queries.
 */
#include "mainwindow/datatable.h"

#include <QSqlQuery>

#include <algorithm>

#include "mainwindow/dbconnection.h"
#include "mainwindow/dberror.h"
#include "mainwindow/dbrowreader.h"

namespace dao {

namespace {

// At most 32 × 256 = 8,192 rows are cached at once.
constexpr int kBlockRows = 256;
constexpr int kMaxBlocks = 32;

} // namespace

TableRowSource::TableRowSource(std::shared_ptr<Connection> connection, const QString& table)
    : RowSource(std::move(connection)), table_(table) {
    // Yields one row per column in declaration order; a missing table yields none, which the check
    // below turns into errNoSuchTable.
    QSqlQuery info = this->connection().select(
        QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    QStringList names;
    while (info.next()) {
        names << info.value(0).toString();
        types_ << info.value(1).toString();
    }
    setFieldNames(names);
    if (names_.isEmpty())
        throw DaoError(errNoSuchTable,
                       QStringLiteral("Cannot find the input table or query '%1'.").arg(table));
}

bool TableRowSource::isNumeric(int field) const {
    // The engine's affinity rules: INT, REAL, FLOA, DOUB, NUM or DEC in the declared type.
    const QString type = declaredType(field).toUpper();
    // Text or blob markers, or no declared type, mean not numeric: "VARCHAR(10)" gives false,
    // while "INTEGER" falls through to true.
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")) ||
        type.isEmpty())
        return false;
    // Dates are kept as the engine's date text.
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME"))) return false;
    return true;
}

QString TableRowSource::columns() const {
    QStringList quoted;
    for (const QString& name : names_)
        quoted << quoteName(name);
    return quoted.join(QLatin1String(", "));
}

int TableRowSource::count() {
    // count_ is -1 until the first count; afterwards the count and lastId_ stay fixed for this
    // source.
    if (count_ >= 0) return count_;
    Connection& db = connection();
    const QString from = QStringLiteral(" FROM ") + quoteName(table_);
    // Two statements straight after each other (the engine counts a whole table fastest):
    // no change of this process can come between them.
    lastId_ = db.scalar(QStringLiteral("SELECT max(rowid)") + from).toLongLong();
    count_ = db.scalar(QStringLiteral("SELECT count(*)") + from).toInt();
    return count_;
}

TableRowSource::Block TableRowSource::fetchBlock(int index, int first, int length) {
    const QString select = QStringLiteral("SELECT rowid, ") + columns() + QStringLiteral(" FROM ") +
                           quoteName(table_) + QStringLiteral(" WHERE rowid <= ?");
    QString sql;
    QVariantList params{lastId_};
    bool reversed = false;
    // With a full block just before, this one reads rows above that block's last rowid with no
    // OFFSET. Failing that, it reads down from the next block's first rowid and reverses the
    // result.
    if (const auto before = blocks_.constFind(index - 1);
        before != blocks_.constEnd() && before->ids.size() == kBlockRows) {
        // Right after a block at hand: continue from its last row id.
        sql = select + QStringLiteral(" AND rowid > ? ORDER BY rowid LIMIT ?");
        params << before->ids.last() << length;
    } else if (const auto after = blocks_.constFind(index + 1);
               after != blocks_.constEnd() && !after->ids.isEmpty()) {
        sql = select + QStringLiteral(" AND rowid < ? ORDER BY rowid DESC LIMIT ?");
        params << after->ids.first() << length;
        reversed = true;
    } else if (first <= count_ - (first + length)) {
        sql = select + QStringLiteral(" ORDER BY rowid LIMIT ? OFFSET ?");
        params << length << first;
    } else {
        // Nearer the end: count back from the last row.
        sql = select + QStringLiteral(" ORDER BY rowid DESC LIMIT ? OFFSET ?");
        params << length << count_ - (first + length);
        reversed = true;
    }

    Block block;
    connection(); // raises errObjectClosed once the connection is closed
    RowReader rows(connection_, sql, params);
    const int fields = names_.size();
    while (rows.Next()) {
        block.ids << rows.Value(0).toLongLong();
        QVariantList values(fields);
        for (int i = 0; i < fields; ++i)
            values[i] = rows.Value(i + 1);
        block.rows << values;
    }
    // Reversed reads come highest rowid first; flipping restores ascending order so offsets match
    // positions.
    if (reversed) {
        std::reverse(block.ids.begin(), block.ids.end());
        std::reverse(block.rows.begin(), block.rows.end());
    }
    return block;
}

const TableRowSource::Block* TableRowSource::block(int index) {
    auto found = blocks_.find(index);
    if (found == blocks_.end()) {
        const int first = index * kBlockRows;
        // The last block can be short: with 300 rows, block 1 starts at 256 and asks for 44.
        const int length = qMin(kBlockRows, count_ - first);
        Block fetched = fetchBlock(index, first, length);
        // Eviction precedes insertion, so blocks_ never exceeds kMaxBlocks; the block with the
        // smallest used stamp goes.
        if (blocks_.size() >= kMaxBlocks) {
            auto oldest =
                std::min_element(blocks_.begin(), blocks_.end(),
                                 [](const Block& a, const Block& b) { return a.used < b.used; });
            blocks_.erase(oldest);
        }
        found = blocks_.insert(index, std::move(fetched));
    }
    // Every access stamps the block with a rising counter, which is what min_element compares.
    found->used = ++useClock_;
    return &*found;
}

const QVariantList* TableRowSource::row(int pos) {
    connection();
    // A closed connection raises; a position out of range, or missing from a short block, gives
    // null instead.
    if (pos < 0 || pos >= count()) return nullptr;
    const Block* b = block(pos / kBlockRows);
    const int offset = pos % kBlockRows;
    return offset < b->rows.size() ? &b->rows.at(offset) : nullptr;
}

qint64 TableRowSource::idAt(int pos) {
    if (!row(pos)) return -1;
    // row() has just loaded or stamped this block, so it is in blocks_ for value().
    return blocks_.value(pos / kBlockRows).ids.at(pos % kBlockRows);
}

int TableRowSource::find(int from, int field, const QVariant& value) {
    from = qMax(from, 0);
    if (from >= count()) return -1;
    // The search starts after the rowid of the row before `from`; rowid > -1 covers all rows when
    // from is 0.
    const qint64 afterId = from == 0 ? qint64(-1) : idAt(from - 1);
    if (from > 0 && afterId < 0) return -1;
    // A null value needs IS NULL, since "= NULL" matches no row.
    const QString where = value.isNull() ? quoteName(names_.at(field)) + QStringLiteral(" IS NULL")
                                         : quoteName(names_.at(field)) + QStringLiteral(" = ?");
    QVariantList params;
    if (!value.isNull()) params << normalizedParameter(value);
    // The upper bound lastId_ keeps rows added after the count from being found.
    params << afterId << lastId_;
    Connection& db = connection();
    const QVariant id = db.scalar(QStringLiteral("SELECT rowid FROM ") + quoteName(table_) +
                                      QStringLiteral(" WHERE ") + where +
                                      QStringLiteral(" AND rowid > ? AND rowid <= ? "
                                                     "ORDER BY rowid LIMIT 1"),
                                  params);
    if (id.isNull()) return -1;
    // The position is the number of rows with a smaller rowid; all of them lie below lastId_
    // because id does.
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM ") + quoteName(table_) +
                    QStringLiteral(" WHERE rowid < ?"),
                {id})
        .toInt();
}

void TableRowSource::update(int pos, int field, const QVariant& value) {
    const qint64 id = idAt(pos);
    if (id < 0) throw DaoError(errNoCurrentRecord, QStringLiteral("No current record."));
    Connection& db = connection();
    db.execute(QStringLiteral("UPDATE ") + quoteName(table_) + QStringLiteral(" SET ") +
                   quoteName(names_.at(field)) + QStringLiteral(" = ? WHERE rowid = ?"),
               {value, id});
    // The row is read back so the cached block shows the values as the engine stored them; if the
    // row is gone, the block keeps its old values.
    QSqlQuery query = db.select(QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM ") +
                                    quoteName(table_) + QStringLiteral(" WHERE rowid = ?"),
                                {id});
    if (query.next()) {
        Block& b = blocks_[pos / kBlockRows];
        QVariantList& values = b.rows[pos % kBlockRows];
        for (int i = 0; i < values.size(); ++i)
            values[i] = query.value(i);
    }
    query.finish();
    ++generation_;
}

} // namespace dao
