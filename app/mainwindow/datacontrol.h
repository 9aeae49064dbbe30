#pragma once
// DataControl: the forms runtime's data control. It opens its own connection to a database
// file (DatabaseName), shows one table (RecordSource) through its recordset, and keeps the
// current row that bound grids (DBGrid) show. It has no window: the program's data controls
// are all hidden.
//
//   DataLog->setDatabaseName(kx::programFile("\\dov.mdb"));
//   DataLog->setRecordSource("DataMeasure");
//   DataLog->Refresh();                          // raises DaoError
//   if (DataLog->Recordset().RecordCount() > 0) DataLog->Recordset().MoveLast();
//   DataLog->Recordset().FindFirst("SeqNo", 65); // that row becomes the current row
#include <QObject>
#include <QString>

#include <memory>

#include "mainwindow/dbrecordset.h"

namespace dao {

class Connection;
class TableRowSource;

class DataControl : public QObject {
    Q_OBJECT

  public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    // The database file, its type ("Access 2000;", kept as a remark) and the table shown.
    // They take effect at the next Refresh.
    QString DatabaseName() const { return databaseName_; }
    void setDatabaseName(const QString& file) { databaseName_ = file; }
    QString Connect() const { return connect_; }
    void setConnect(const QString& connect) { connect_ = connect; }
    QString RecordSource() const { return recordSource_; }
    void setRecordSource(const QString& table) { recordSource_ = table; }

    // The design's caption and visibility; the control has no window to show either.
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    bool Visible() const { return false; }
    void setVisible(bool) {}

    // Opens the database (again when the file changed or was closed) and opens a new
    // recordset over the whole table, on its first row. Rows changed through another
    // connection show from here on. Raises DaoError (a missing file, a missing table); the
    // control then has no recordset and bound grids show nothing.
    void Refresh();

    // The recordset of the last Refresh; raises errObjectNotSet before the first one.
    dao::Recordset& Recordset();
    bool hasRecordset() const { return recordset_.isOpen(); }

    // The table behind the recordset (null without one), for the grids bound to it.
    TableRowSource* table() const { return table_.get(); }

    // Closes the recordset and the connection.
    void Close();

  signals:
    // The current row changed (a move, a find, a Refresh).
    void Reposition();
    // A new recordset replaced the old one (Refresh, Close): the rows may all be different.
    void RecordsetChanged();

  private:
    QString databaseName_;
    QString connect_;
    QString recordSource_;
    QString caption_;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<TableRowSource> table_;
    dao::Recordset recordset_;
};

} // namespace dao
