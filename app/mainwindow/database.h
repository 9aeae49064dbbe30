#pragma once
// The program's database engine: the engine's workspace, databases opened through it,
// statements with parameters and recordsets. It keeps the names of the desktop engine the
// program was designed with (DBEngine, Workspace, Database, Execute, OpenRecordset,
// Recordset); the file "dov.mdb" is an SQLite database reached through QtSql.
//
//   using namespace modDOVScreen;
//   MainWorkspace = dao::DBEngine::Workspaces(0);
//   MainDatabase = MainWorkspace->OpenDatabase(kx::programFile("dov.mdb"), false, false);
//   MainDatabase->Execute("DELETE FROM DataMeasure WHERE SeqNo >= ?", {10});
//   dao::Recordset rs = MainDatabase->OpenRecordset("SELECT MAX(SVal1) FROM DataMeasure");
//   if (!rs.Eof() && !rs.Fields(0).isNull()) ... rs.Fields(0).toDouble() ...
//   MainDatabase->Close(); MainWorkspace->Close();
//
// Every statement takes its values as parameters ("?" in the text, the values in order), so
// a value is never part of the statement's text. Failures raise dao::DaoError (dberror.h)
// with the engine's number and description.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

#include "mainwindow/dberror.h"
#include "mainwindow/dbrecordset.h"
#include "mainwindow/dbrowreader.h"

namespace dao {

class Connection;
class Workspace;

class Database {
  public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file, as it was given to OpenDatabase.
    QString Name() const;
    bool isOpen() const;

    // Runs one statement that returns no rows, with its values as parameters, and returns
    // the number of rows it changed (also RecordsAffected()). Outside a transaction each
    // statement is committed when it returns. The prepared statement is kept, so running
    // the same text again (one insert a sample) costs no new preparation.
    int Execute(const QString& sql, const QVariantList& params = {});
    int RecordsAffected() const { return recordsAffected_; }

    // Runs a query and returns its rows as a recordset on the first row.
    dao::Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
    // Walks the rows of a query forward, cell by cell, for readers of many rows
    // (dbrowreader.h).
    dao::RowReader ReadRows(const QString& sql, const QVariantList& params = {});

    // A transaction on this database: nothing of it is in the file before CommitTrans.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // The names of the database's tables.
    QStringList TableNames() const;

    // Closes the database: its recordsets are closed, a transaction still open is rolled
    // back. Closing twice does nothing; any other member then raises errObjectClosed.
    void Close();

  private:
    friend class Workspace;
    Database(std::shared_ptr<Connection> connection, QString name);
    Connection& connection() const;

    std::shared_ptr<Connection> connection_;
    QString name_;
    int recordsAffected_ = 0;
};

class Workspace {
  public:
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Opens an existing database file (it is never created). `exclusive` keeps every other
    // connection out while it is open; `readOnly` refuses every change; `connect` names the
    // file type and is accepted for the design's "Access 2000;" only as a remark. A missing
    // file raises errFileNotFound ("Could not find file '...'."), a file that is not a
    // database errUnrecognizedFormat, other refusals errCannotOpen.
    std::shared_ptr<Database> OpenDatabase(const QString& name, bool exclusive = false,
                                           bool readOnly = false, const QString& connect = {});

    // Transactions over every database open in this workspace.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Closes every database still open through the workspace, then the workspace.
    void Close();
    bool isOpen() const { return open_; }

  private:
    friend class DBEngine;
    Workspace() = default;
    QList<std::weak_ptr<Database>> openDatabases();

    bool open_ = true;
    QList<std::weak_ptr<Database>> databases_;
};

class DBEngine {
  public:
    // The engine's workspaces; index 0 is the default workspace: the same object while it
    // is held and open, made anew after it was closed or let go. Other indexes raise
    // errSubscriptOutOfRange.
    static std::shared_ptr<Workspace> Workspaces(int index);
};

// A date and time value read from the database ("YYYY-MM-DD HH:MM:SS", the engine's date
// text, as a column's default fills it) as a local QDateTime; an invalid QDateTime for NULL
// or any other text.
QDateTime DateValue(const QVariant& value);

} // namespace dao

// The program's module of public variables: the open database and its workspace.
namespace modDOVScreen {

extern std::shared_ptr<dao::Workspace> MainWorkspace;
extern std::shared_ptr<dao::Database> MainDatabase;

// Start-up: MainWorkspace = the engine's workspace 0, then MainDatabase = `file` opened
// through it, not exclusive and not read-only. Raises DaoError (nothing stays open then).
void OpenMainDatabase(const QString& file);
// Unload: closes MainDatabase, then MainWorkspace, and clears both. Safe when not open.
void CloseMainDatabase();

} // namespace modDOVScreen
