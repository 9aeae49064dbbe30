/*
 * Implements the engine objects over shared connections. A Database wraps one Connection and
 * checks that it is open before it forwards statements, recordsets, row readers and transactions
 * to it. A Workspace keeps weak references to the databases it opened and passes transactions and
 * Close on to those still alive and open. DBEngine holds its default workspace only weakly, so the
 * module's MainWorkspace and MainDatabase are the strong references that keep both alive.
 */
#include "mainwindow/database.h"

#include "mainwindow/dbconnection.h"
#include "mainwindow/dbrowsource.h"

namespace dao {

// ---- Database -------------------------------------------------------------------------------

Database::Database(std::shared_ptr<Connection> connection, QString name)
    : connection_(std::move(connection)), name_(std::move(name)) {}

// Destroying a Database closes its connection, even while recordsets or readers still share the
// Connection object.
Database::~Database() {
    Close();
}

QString Database::Name() const {
    return name_;
}

bool Database::isOpen() const {
    return connection_ && connection_->isOpen();
}

Connection& Database::connection() const {
    // Every member goes through this gate: a null or closed connection raises errObjectClosed
    // before any statement reaches it.
    if (!isOpen())
        throw DaoError(errObjectClosed,
                       QStringLiteral("Object invalid or no longer set: the database is closed."));
    return *connection_;
}

int Database::Execute(const QString& sql, const QVariantList& params) {
    // Reset first, so a statement that throws leaves RecordsAffected() at 0 rather than the
    // previous count.
    recordsAffected_ = 0;
    recordsAffected_ = connection().execute(sql, params);
    return recordsAffected_;
}

Recordset Database::OpenRecordset(const QString& sql, const QVariantList& params) {
    // Called only for its check, so no recordset is built over a closed connection; the source
    // shares connection_ itself.
    connection();
    return Recordset(std::make_shared<QueryRowSource>(connection_, sql, params));
}

RowReader Database::ReadRows(const QString& sql, const QVariantList& params) {
    connection();
    return RowReader(connection_, sql, params);
}

void Database::BeginTrans() {
    connection().beginTransaction();
}

void Database::CommitTrans() {
    connection().commitTransaction();
}

void Database::Rollback() {
    connection().rollbackTransaction();
}

QStringList Database::TableNames() const {
    return connection().tableNames();
}

void Database::Close() {
    // Skips the gate, so Close works on a closed database; Connection::close returns at once when
    // already closed, which makes a second Close do nothing.
    if (connection_) connection_->close();
}

// ---- Workspace ------------------------------------------------------------------------------

// Letting a workspace go closes nothing: its databases stay open until they are closed or
// let go themselves (DBEngine::Workspaces(0)->OpenDatabase(...) keeps its database).
Workspace::~Workspace() = default;

// Prunes databases_ while it walks it, dropping databases that were let go or closed, and returns
// the survivors.
QList<std::weak_ptr<Database>> Workspace::openDatabases() {
    QList<std::weak_ptr<Database>> alive;
    for (const auto& weak : databases_)
        if (auto db = weak.lock(); db && db->isOpen()) alive << weak;
    databases_ = alive;
    return alive;
}

std::shared_ptr<Database> Workspace::OpenDatabase(const QString& name, bool exclusive,
                                                  bool readOnly, const QString& connect) {
    Q_UNUSED(connect);
    if (!open_)
        throw DaoError(errObjectClosed,
                       QStringLiteral("Object invalid or no longer set: the workspace is closed."));
    // The constructor is private (Workspace is a friend), hence new rather than make_shared; if
    // Connection::open throws, nothing is recorded.
    std::shared_ptr<Database> db(new Database(Connection::open(name, exclusive, readOnly), name));
    // Pruning before appending keeps databases_ from filling with dead entries when databases are
    // opened and dropped repeatedly.
    openDatabases();
    databases_ << db;
    return db;
}

void Workspace::BeginTrans() {
    // Databases are taken in list order; one that throws leaves the later ones without the call.
    for (const auto& weak : openDatabases())
        weak.lock()->BeginTrans();
}

void Workspace::CommitTrans() {
    for (const auto& weak : openDatabases())
        weak.lock()->CommitTrans();
}

void Workspace::Rollback() {
    for (const auto& weak : openDatabases())
        weak.lock()->Rollback();
}

void Workspace::Close() {
    for (const auto& weak : openDatabases())
        weak.lock()->Close();
    // Forgets every database; open_ = false makes OpenDatabase raise and makes Workspaces(0) build
    // a new workspace.
    databases_.clear();
    open_ = false;
}

// ---- DBEngine -------------------------------------------------------------------------------

std::shared_ptr<Workspace> DBEngine::Workspaces(int index) {
    // The engine does not own the default workspace: it lives while someone holds it (the
    // program's MainWorkspace), so nothing of it is left for the end of the process.
    static std::weak_ptr<Workspace> defaultWorkspace;
    // Only index 0 exists: Workspaces(1) raises errSubscriptOutOfRange, "there is no workspace 1."
    if (index != 0)
        throw DaoError(
            errSubscriptOutOfRange,
            QStringLiteral("Subscript out of range: there is no workspace %1.").arg(index));
    std::shared_ptr<Workspace> workspace = defaultWorkspace.lock();
    // A workspace that was let go (lock gives null) or closed is replaced, and the static weak_ptr
    // then points at the new one.
    if (!workspace || !workspace->isOpen()) {
        workspace.reset(new Workspace);
        defaultWorkspace = workspace;
    }
    return workspace;
}

QDateTime DateValue(const QVariant& value) {
    // Null gives an invalid QDateTime and a stored QDateTime passes through. Text is tried with a
    // time first, then as a bare date, which becomes midnight of that day; any other text stays
    // invalid.
    if (value.isNull()) return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime();
    const QString text = value.toString().trimmed();
    QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid()) moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return moment;
}

} // namespace dao

namespace modDOVScreen {

// The engine keeps the default workspace only weakly, so it lives as long as MainWorkspace holds
// it.
std::shared_ptr<dao::Workspace> MainWorkspace;
std::shared_ptr<dao::Database> MainDatabase;

void OpenMainDatabase(const QString& file) {
    // If the open fails, the workspace reference is dropped before rethrowing, so nothing stays
    // held.
    MainWorkspace = dao::DBEngine::Workspaces(0);
    try {
        MainDatabase = MainWorkspace->OpenDatabase(file, false, false);
    } catch (...) {
        MainWorkspace.reset();
        throw;
    }
}

void CloseMainDatabase() {
    if (MainDatabase) MainDatabase->Close();
    if (MainWorkspace) MainWorkspace->Close();
    // Clearing both releases the last strong references, so the next Workspaces(0) builds a fresh
    // workspace.
    MainDatabase.reset();
    MainWorkspace.reset();
}

} // namespace modDOVScreen
