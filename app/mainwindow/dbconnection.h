#pragma once
// One open connection to a database file. A Database and every DataControl open their own;
// the recordsets opened on a connection share it. Statements take their values as
// parameters: "?" in the text, one value each, in order.
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace dao {

class RowSource;

class Connection {
  public:
    // Opens an existing database file. Never creates one: a missing file raises
    // errFileNotFound, a file that is not a database errUnrecognizedFormat, any other refusal
    // errCannotOpen (all DaoError). Exclusive keeps other connections out while this one is
    // open; read-only refuses every change.
    static std::shared_ptr<Connection> open(const QString& file, bool exclusive, bool readOnly);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString file() const { return file_; }
    bool isOpen() const { return open_; }

    // The QtSql connection; raises errObjectClosed after close().
    QSqlDatabase database() const;

    // Runs one statement with its parameters and returns the number of rows it changed.
    // The prepared statement is kept and reused for the next call with the same text.
    int execute(const QString& sql, const QVariantList& params);

    // Prepares and runs a query that returns rows; forward only (nothing is cached by QtSql).
    QSqlQuery select(const QString& sql, const QVariantList& params);

    // One value of a query that returns one row (null when it returns none).
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // The names of the tables of the database.
    QStringList tableNames();

    // Transactions; changes outside one commit statement by statement.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return inTransaction_; }

    // Recordsets register here so that close() can end their statements first.
    void attach(RowSource* source);
    void detach(RowSource* source);

    // Ends the statements that recordsets keep open between reads. Every new statement does
    // this first: an open statement pins the connection to the file as it was when the
    // statement began, so a change made meanwhile through another connection would be
    // neither seen nor writable over. A recordset so interrupted runs its statement again at
    // its next read and goes on from its row.
    void endOpenStatements();

    // Ends every recordset's statement, forgets the prepared statements and closes.
    void close();

  private:
    Connection() = default;
    struct Statement {
        QSqlQuery query;
        int parameters = 0;
    };

    // A checkpoint of the write-ahead log from the event loop, once no commit has come for a
    // while: never straight after a commit, inside the step that made it.
    void scheduleCheckpoint();
    void armCheckpoint(int ms);
    void checkpoint();

    QString name_;
    QString file_;
    bool open_ = false;
    bool idleCheckpoints_ = false; // a writer of a file in write-ahead logging
    bool checkpointPending_ = false;
    QElapsedTimer sinceCommit_;  // the time since this connection's last commit
    QElapsedTimer sincePending_; // the time since the first commit not yet copied
    std::weak_ptr<Connection> self_;
    bool inTransaction_ = false;
    QHash<QString, std::shared_ptr<Statement>> statements_;
    QSet<RowSource*> sources_;
};

// Values as the engine stores them: dates and times as "YYYY-MM-DD HH:MM:SS" text (the
// engine's own date format, so that they sort), anything invalid as NULL.
QVariant normalizedParameter(const QVariant& value);

// A name quoted for a statement: "Index", "The Current Settings".
QString quoteName(const QString& name);

} // namespace dao
