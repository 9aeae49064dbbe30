/*
 * Every RowSource registers with its Connection while it lives and checks it on each access,
 * raising errObjectClosed once it is closed. The base class looks fields up by name and finds
 * values by walking row() forward. QueryRowSource runs its SELECT through QSqlQuery and keeps one
 * chunk of up to 256 consecutive rows; rows ahead are reached by stepping on, rows before the open
 * statement's position by running it again.
 */
#include "mainwindow/dbrowsource.h"

#include <QSqlError>
#include <QSqlRecord>

#include "mainwindow/dbconnection.h"
#include "mainwindow/dberror.h"

namespace dao {

namespace {

// Bool counts as a number, so true equals 1.
bool isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The statement without trailing blanks and semicolons, to nest it in another.
QString statementBody(QString sql) {
    // Example: "SELECT * FROM t ; ;" becomes "SELECT * FROM t", which nests in the count query's
    // parentheses.
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

} // namespace

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (isNumber(a) && isNumber(b)) return a.toDouble() == b.toDouble();
    // One number and one other value: the text is trimmed and parsed, so " 3 " equals 3, while
    // text that does not parse, such as "abc", equals no number, not even 0.
    if (isNumber(a) != isNumber(b)) {
        bool ok = false;
        const double number = (isNumber(a) ? b : a).toString().trimmed().toDouble(&ok);
        return ok && number == (isNumber(a) ? a : b).toDouble();
    }
    return a.toString() == b.toString();
}

// ---- RowSource ------------------------------------------------------------------------------

RowSource::RowSource(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {
    // Attached here and detached in the destructor, so the connection knows each live source.
    connection_->attach(this);
}

RowSource::~RowSource() {
    connection_->detach(this);
}

void RowSource::setFieldNames(const QStringList& names) {
    names_ = names;
}

int RowSource::fieldIndex(const QString& name) const {
    // Names as they are written first: the common case, and a plain comparison.
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i) == name) return i;
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int RowSource::find(int from, int field, const QVariant& value) {
    // The walk stops at the first position row() gives no values for.
    for (int pos = qMax(from, 0);; ++pos) {
        const QVariantList* values = row(pos);
        if (!values) return -1;
        if (sameValue(values->at(field), value)) return pos;
    }
}

Connection& RowSource::connection() const {
    if (!connection_->isOpen())
        throw DaoError(errObjectClosed,
                       QStringLiteral("Object invalid or no longer set: the database is closed."));
    return *connection_;
}

// ---- QueryRowSource -------------------------------------------------------------------------

namespace {
constexpr int kChunkRows = 256;
}

QueryRowSource::QueryRowSource(std::shared_ptr<Connection> connection, const QString& sql,
                               const QVariantList& params)
    : RowSource(std::move(connection)), sql_(sql), params_(params) {
    restart();
    const QSqlRecord record = query_->record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    setFieldNames(names);
    // Reading the first chunk now means a result of at most 256 rows is read whole and its
    // statement ended before any cursor uses it.
    row(0);
}

QueryRowSource::~QueryRowSource() {
    release();
}

void QueryRowSource::restart() {
    release();
    query_.emplace(connection().select(sql_, params_));
    queryPos_ = -1;
    chunk_.clear();
    chunkStart_ = 0;
}

void QueryRowSource::release() {
    if (query_) {
        query_->finish();
        query_.reset();
    }
}

bool QueryRowSource::step() {
    if (!query_->next()) {
        const QSqlError error = query_->lastError();
        release();
        // The query is released before the error is raised, so no statement stays open either way.
        if (error.isValid()) throw errorFromSql(error);
        // Reaching the end fixes the count: after rows 0 to 9, queryPos_ is 9, so count_ is 10.
        count_ = queryPos_ + 1;
        return false;
    }
    ++queryPos_;
    return true;
}

int QueryRowSource::count() {
    if (count_ >= 0) return count_;
    try {
        count_ = connection()
                     .scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(statementBody(sql_)),
                             params_)
                     .toInt();
    } catch (const DaoError& error) {
        // A closed database is passed on as it is; any other refusal falls back to reading the
        // result through.
        if (error.number == errObjectClosed) throw;
        // Not a statement that nests (a PRAGMA, say): count by reading it through.
        int pos = 0;
        // Each row() call fills the chunk from pos and the next pos lies just past it. With 600
        // rows the calls start at 0, 256 and 512; that last one reaches the end, sets count_ to
        // 600, and row(600) then gives null.
        while (row(pos))
            pos = chunkStart_ + int(chunk_.size());
    }
    return count_;
}

const QVariantList* QueryRowSource::row(int pos) {
    // Called only to raise errObjectClosed once the connection is closed.
    connection();
    if (pos < 0) return nullptr;
    if (pos >= chunkStart_ && pos < chunkStart_ + chunk_.size()) return &chunk_[pos - chunkStart_];
    // Once the count is known, positions past it give null without touching the engine.
    if (count_ >= 0 && pos >= count_) return nullptr;
    // A released statement, or a position the statement has already passed, runs the statement
    // again from the start. Example: with rows 0 to 255 read, row(300) steps over 256 to 299 and
    // reads 300 to 555; row(10) then restarts and reads 10 to 265.
    if (!query_ || pos <= queryPos_) restart();
    chunk_.clear();
    // Rows before pos are stepped over without keeping their values.
    while (queryPos_ + 1 < pos)
        if (!step()) return nullptr;
    chunkStart_ = pos;
    const int fields = names_.size();
    // query_ is checked because step releases it at the end of the result.
    while (chunk_.size() < kChunkRows && query_ && step()) {
        QVariantList values(fields);
        for (int i = 0; i < fields; ++i)
            values[i] = query_->value(i);
        chunk_.append(values);
    }
    return chunk_.isEmpty() ? nullptr : &chunk_[0];
}

} // namespace dao
