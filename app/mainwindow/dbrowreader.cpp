/*
 * Runs one SQL statement directly on the engine handle that the QtSql driver holds, without a
 * QSqlQuery. The constructor ends the connection's other open statements, prepares the text and
 * binds the parameters; Next steps the statement and the column members read the current row from
 * it until the next step. The reader owns the prepared statement: a move hands it over and the
 * destructor finalizes it.
 */
#include "mainwindow/dbrowreader.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include "mainwindow/dbconnection.h"
#include "mainwindow/dberror.h"

namespace dao {

namespace {

// The engine's handle of a QtSql connection: the driver shares it with its users.
sqlite3* engineHandle(const QSqlDatabase& db) {
    // The driver gives its handle as a QVariant holding a sqlite3 pointer; the type name is
    // checked before the cast, so another driver raises errEngine instead of being read as one.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DaoError(errEngine, QStringLiteral("The database driver gives no engine handle."));
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    // A null handle means the driver's database is not open.
    if (!engine) throw DaoError(errObjectClosed, QStringLiteral("The database is closed."));
    return engine;
}

DaoError engineError(sqlite3* engine, int code) {
    // The engine's message and code go through errorFromSql as a statement error, so they map to
    // DaoError numbers the way QtSql errors do.
    return errorFromSql(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(engine)),
                                  QSqlError::StatementError, QString::number(code)));
}

} // namespace

RowReader::RowReader(std::shared_ptr<Connection> connection, const QString& sql,
                     const QVariantList& params)
    : connection_(std::move(connection)) {
    const QSqlDatabase db = connection_->database();
    connection_->endOpenStatements();
    sqlite3* engine = engineHandle(db);
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so the engine reads exactly the UTF-8 text.
    const int code =
        sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &statement_, nullptr);
    if (code != SQLITE_OK) {
        // A throwing constructor runs no destructor, so the statement is finalized here; finalize
        // accepts a null statement as well.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        throw engineError(engine, code);
    }
    for (int i = 0; i < params.size(); ++i) {
        // Engine parameters count from 1, so list item i binds to i + 1.
        const int bound = bind(i + 1, normalizedParameter(params.at(i)));
        if (bound != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
            throw engineError(engine, bound);
        }
    }
}

int RowReader::bind(int index, const QVariant& value) {
    if (value.isNull()) return sqlite3_bind_null(statement_, index);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        // Every integer type is bound as a 64-bit integer.
        return sqlite3_bind_int64(statement_, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement_, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement_, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    default: {
        // Any other type is bound as its string form in UTF-8.
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement_, index, text.constData(), int(text.size()),
                                 SQLITE_TRANSIENT);
    }
    }
}

RowReader::~RowReader() {
    sqlite3_finalize(statement_);
}

RowReader::RowReader(RowReader&& other) noexcept
    : connection_(std::move(other.connection_)), statement_(other.statement_) {
    // Nulling the moved-from statement keeps its destructor from finalizing the one now owned
    // here.
    other.statement_ = nullptr;
}

bool RowReader::Next() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    // Any code but ROW or DONE is an error; the statement's own database handle supplies the
    // message.
    throw engineError(sqlite3_db_handle(statement_), code);
}

int RowReader::ColumnCount() const {
    return sqlite3_column_count(statement_);
}

bool RowReader::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

bool RowReader::IsNumber(int column) const {
    const int type = sqlite3_column_type(statement_, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

double RowReader::Number(int column) const {
    // Integer cells come back converted to double.
    return sqlite3_column_double(statement_, column);
}

QByteArrayView RowReader::Text(int column) const {
    // The text pointer is taken before its byte count, the order SQLite requires so the count
    // matches the converted text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(statement_, column));
}

QVariant RowReader::Value(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement_, column));
    case SQLITE_NULL:
        // A null QVariant of type QString, so isNull holds for NULL cells as it does for a driver
        // query's.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        // A zero-length blob comes without a pointer; it is still an empty value, not NULL.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QVariant(QByteArray(bytes ? bytes : "", sqlite3_column_bytes(statement_, column)));
    }
    default: {
        const QByteArrayView text = Text(column);
        return QVariant(QString::fromUtf8(text.data(), text.size()));
    }
    }
}

} // namespace dao
