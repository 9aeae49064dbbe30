/*
 * Runs a data control's life cycle. Refresh reopens the control's own connection when the file
 * changed or the connection was closed, builds a TableRowSource over RecordSource, and wraps it in
 * the recordset, whose moves are relayed as Reposition. Recordset() refuses access until a Refresh
 * has succeeded, and Close and the destructor release recordset, table and connection in that
 * order.
 */
#include "mainwindow/datacontrol.h"

#include "mainwindow/datatable.h"
#include "mainwindow/dbconnection.h"
#include "mainwindow/dberror.h"

namespace dao {

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() {
    // The recordset and table go before the connection closes, so nothing reads through a closed
    // connection.
    recordset_.Close();
    table_.reset();
    if (connection_) connection_->close();
}

void DataControl::Refresh() {
    recordset_.Close();
    table_.reset();
    try {
        // The connection is reused only while it is open on the same file; after setDatabaseName
        // names another file, the old one is closed and a new one opened.
        if (!connection_ || !connection_->isOpen() || connection_->file() != databaseName_) {
            if (connection_) connection_->close();
            connection_.reset();
            connection_ = Connection::open(databaseName_, false, false);
        }
        // Checked after opening, so a bad file is reported before an empty table name.
        if (recordSource_.trimmed().isEmpty())
            throw DaoError(errNoSuchTable,
                           QStringLiteral("Cannot find the input table or query ''."));
        table_ = std::make_shared<TableRowSource>(connection_, recordSource_);
        recordset_ = dao::Recordset(table_);
        // Each move of the recordset reaches bound grids as Reposition.
        recordset_.setRepositionHandler([this] { emit Reposition(); });
    } catch (...) {
        // On failure the control keeps no recordset, and RecordsetChanged tells grids to clear
        // before the error goes on.
        recordset_ = dao::Recordset();
        table_.reset();
        emit RecordsetChanged();
        throw;
    }
    emit RecordsetChanged();
    emit Reposition();
}

dao::Recordset& DataControl::Recordset() {
    if (!recordset_.isOpen())
        throw DaoError(errObjectNotSet,
                       QStringLiteral("Object variable not set: the data control '%1' has no "
                                      "recordset (it was not refreshed).")
                           .arg(recordSource_));
    return recordset_;
}

void DataControl::Close() {
    recordset_.Close();
    recordset_ = dao::Recordset();
    table_.reset();
    if (connection_) connection_->close();
    connection_.reset();
    emit RecordsetChanged();
}

} // namespace dao
