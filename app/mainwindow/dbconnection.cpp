#include "mainwindow/dbconnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

#include "mainwindow/dberror.h"
#include "mainwindow/dbrowsource.h"

namespace dao {

namespace {

// Prepared statements kept per connection; the program uses a few dozen texts at most.
constexpr int kMaxStatements = 64;

// How long a statement waits for a lock that another process holds.
constexpr int kBusyTimeoutMs = 500;

// The write-ahead log is copied into the file once this long has passed without a commit,
// when the program handles its events; commits that keep coming wait no longer than the
// second time.
constexpr int kIdleCheckpointMs = 200;
constexpr int kLongestCheckpointWaitMs = 5000;

int nextConnectionNumber() {
    static int number = 0;
    return ++number;
}

// The connections that are open. QtSql keeps its connections in a static table that the end
// of the process destroys; a database still held by a global then would close into it. So
// the first open registers an exit handler (after that table exists, so it runs before the
// table goes) that closes what is still open, and later closes leave QtSql alone.
QSet<Connection*>* openConnections = nullptr;
bool processEnding = false;

void closeAtExit() {
    processEnding = true;
    if (!openConnections) return;
    const QSet<Connection*> connections = *openConnections;
    for (Connection* connection : connections)
        connection->close();
}

void bindAll(QSqlQuery& query, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, normalizedParameter(params.at(i)));
}

} // namespace

QVariant normalizedParameter(const QVariant& value) {
    if (!value.isValid()) return QVariant();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QString quoteName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::shared_ptr<Connection> Connection::open(const QString& file, bool exclusive, bool readOnly) {
    const QFileInfo info(file);
    if (!info.exists())
        throw DaoError(errFileNotFound, QStringLiteral("Could not find file '%1'.").arg(file));
    if (info.isDir())
        throw DaoError(errCannotOpen,
                       QStringLiteral("Cannot open the file '%1': it is a folder.").arg(file));
    if (info.size() == 0)
        throw DaoError(
            errUnrecognizedFormat,
            QStringLiteral("Unrecognized database format '%1' (the file is empty).").arg(file));

    std::shared_ptr<Connection> connection(new Connection);
    connection->file_ = file;
    connection->name_ = QStringLiteral("dao-%1").arg(nextConnectionNumber());
    QSqlError openError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection->name_);
        if (!openConnections) {
            openConnections = new QSet<Connection*>;
            std::atexit(closeAtExit);
        }
        openConnections->insert(connection.get());
        // A URI with an explicit mode: the engine never creates a missing file then.
        QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
        uri += readOnly ? QLatin1String("?mode=ro") : QLatin1String("?mode=rw");
        db.setDatabaseName(uri);
        QString options =
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
        if (readOnly) options += QLatin1String(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        connection->open_ = db.open();
        if (!connection->open_) openError = db.lastError();
    }
    if (!connection->open_) {
        const DaoError error = errorFromSql(openError);
        connection->close();
        throw DaoError(
            error.number == errEngine ? errCannotOpen : error.number,
            QStringLiteral("Cannot open the file '%1': %2").arg(file, error.description));
    }

    // The engine reads the file only at the first statement: a file that is not a database
    // fails here.
    try {
        connection->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DaoError& error) {
        connection->close();
        if (error.number == errUnrecognizedFormat)
            throw DaoError(errUnrecognizedFormat,
                           QStringLiteral("Unrecognized database format '%1' (%2).")
                               .arg(file, error.description));
        throw DaoError(
            error.number,
            QStringLiteral("Cannot open the file '%1': %2").arg(file, error.description));
    }

    if (!readOnly) {
        // Write-ahead logging lets the program's connections read and write side by side: a
        // recordset being walked on one never blocks a change made through another. Each
        // commit is on the disk when the statement returns (the log is synced at every
        // commit), so neither a process that ends at once nor a machine that loses its
        // power loses a committed row. A file that cannot switch (read-only on disk) keeps
        // its journal; its writes then fail with their own error.
        //
        // The engine would copy the log into the file (a checkpoint) inside the commit that
        // grows the log past its limit, so that a large change (a saved log) paid for the
        // copy too. The program checkpoints when it is idle instead, and the engine does at
        // the close of the file; the log holds every commit until then.
        QSqlQuery pragma(connection->database());
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        pragma.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        connection->idleCheckpoints_ = true;
        connection->self_ = connection;
    }
    if (exclusive) {
        QSqlQuery pragma(connection->database());
        pragma.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    }
    return connection;
}

Connection::~Connection() {
    close();
}

QSqlDatabase Connection::database() const {
    if (!open_)
        throw DaoError(errObjectClosed,
                       QStringLiteral("Object invalid or no longer set: the database is closed."));
    return QSqlDatabase::database(name_, false);
}

void Connection::endOpenStatements() {
    const QSet<RowSource*> sources = sources_;
    for (RowSource* source : sources)
        source->release();
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    const QSqlDatabase db = database();
    endOpenStatements();
    if (const std::shared_ptr<Statement> cached = statements_.value(sql)) {
        if (params.size() != cached->parameters)
            throw DaoError(errTooFewParameters,
                           QStringLiteral("The statement takes %1 parameter(s); %2 given.")
                               .arg(cached->parameters)
                               .arg(params.size()));
        QSqlQuery& query = cached->query;
        bindAll(query, params);
        const bool ok = query.exec();
        const int affected = ok ? query.numRowsAffected() : 0;
        const QSqlError error = query.lastError();
        query.finish();
        if (!ok) throw errorFromSql(error);
        if (!inTransaction_) scheduleCheckpoint();
        return affected;
    }

    auto statement = std::make_shared<Statement>(Statement{QSqlQuery(db), int(params.size())});
    QSqlQuery& query = statement->query;
    if (!query.prepare(sql)) throw errorFromSql(query.lastError());
    bindAll(query, params);
    if (!query.exec()) throw errorFromSql(query.lastError());
    const int affected = query.numRowsAffected();
    query.finish();
    if (statements_.size() >= kMaxStatements) statements_.clear();
    statements_.insert(sql, statement);
    if (!inTransaction_) scheduleCheckpoint();
    return affected;
}

QSqlQuery Connection::select(const QString& sql, const QVariantList& params) {
    QSqlQuery query(database());
    endOpenStatements();
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw errorFromSql(query.lastError());
    bindAll(query, params);
    if (!query.exec()) throw errorFromSql(query.lastError());
    return query;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery query = select(sql, params);
    QVariant value;
    if (query.next())
        value = query.value(0);
    else if (query.lastError().isValid())
        throw errorFromSql(query.lastError());
    query.finish();
    return value;
}

QStringList Connection::tableNames() {
    QSqlQuery query = select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite_%' ORDER BY name"),
        {});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

void Connection::beginTransaction() {
    if (inTransaction_)
        throw DaoError(errEngine, QStringLiteral("A transaction is already active."));
    if (!database().transaction()) throw errorFromSql(database().lastError());
    inTransaction_ = true;
}

void Connection::commitTransaction() {
    if (!inTransaction_)
        throw DaoError(errEngine,
                       QStringLiteral("There is no transaction to commit or roll back."));
    if (!database().commit()) throw errorFromSql(database().lastError());
    inTransaction_ = false;
    scheduleCheckpoint();
}

void Connection::scheduleCheckpoint() {
    if (!idleCheckpoints_ || !QCoreApplication::instance()) return;
    sinceCommit_.start();
    if (checkpointPending_) return;
    sincePending_.start();
    armCheckpoint(kIdleCheckpointMs);
}

void Connection::armCheckpoint(int ms) {
    checkpointPending_ = true;
    QTimer::singleShot(ms, QCoreApplication::instance(), [connection = self_] {
        if (const std::shared_ptr<Connection> c = connection.lock()) c->checkpoint();
    });
}

void Connection::checkpoint() {
    checkpointPending_ = false;
    if (!open_ || inTransaction_) return; // a commit schedules the next
    // A step that commits more than once (a saved log's two tables) may let the events run
    // between or after its commits, as its message does: the copy waits until the commits
    // have stopped for a while, so that it never runs inside that step. Commits that never
    // stop (a run's samples) are copied every few seconds all the same.
    if (const qint64 quiet = sinceCommit_.elapsed();
        quiet < kIdleCheckpointMs && sincePending_.elapsed() < kLongestCheckpointWaitMs) {
        armCheckpoint(int(kIdleCheckpointMs - quiet));
        return;
    }
    // Copies what it can without waiting for readers; what a reader still needs is copied
    // at a later checkpoint. A failure here loses nothing: the log keeps every commit.
    QSqlQuery query(database());
    query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void Connection::rollbackTransaction() {
    if (!inTransaction_)
        throw DaoError(errEngine,
                       QStringLiteral("There is no transaction to commit or roll back."));
    inTransaction_ = false;
    if (!database().rollback()) throw errorFromSql(database().lastError());
}

void Connection::attach(RowSource* source) {
    sources_.insert(source);
}

void Connection::detach(RowSource* source) {
    sources_.remove(source);
}

void Connection::close() {
    if (name_.isEmpty()) return;
    if (openConnections) openConnections->remove(this);
    if (processEnding) {
        // QtSql's own table may be gone already; the process ends anyway.
        statements_.clear();
        open_ = false;
        name_.clear();
        return;
    }
    endOpenStatements();
    statements_.clear();
    if (open_) {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (inTransaction_) db.rollback();
        db.close();
    }
    inTransaction_ = false;
    open_ = false;
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

} // namespace dao
