#pragma once
// The table model behind a DBGrid: the rows of a data control's table, read through its
// row source only for the rows the view paints (see datatable.h), in the grid's columns.
// Values show as the runtime writes them (numbers in their shortest form, NULL as an empty
// cell). Edits go straight to the table, one field at a time.
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace dao {

class DataControl;
class TableRowSource;

struct DBGridColumnInfo {
    QString field;   // the column's data field
    QString caption; // the header text
    int width = -1;  // twips; -1 for the grid's default
    bool visible = true;
    int fieldIndex = -1; // the field's index in the data control's recordset, -1 if none
};

class DBGridModel : public QAbstractTableModel {
  public:
    explicit DBGridModel(QObject* parent = nullptr);

    void setDataControl(DataControl* control);
    DataControl* dataControl() const { return control_; }

    // Columns chosen at design time (field, caption, width). An empty list shows every field
    // of the record source under its own name.
    void setDesignColumns(const QList<DBGridColumnInfo>& columns);
    QList<DBGridColumnInfo>& columns() { return columns_; }
    void captionChanged(int column);
    void fieldChanged(int column);

    // Edits reach the table only while updates are allowed.
    void setAllowUpdate(bool allow) { allowUpdate_ = allow; }
    bool allowUpdate() const { return allowUpdate_; }

    // Told about an edit the table refused (error number and description).
    void setErrorHandler(std::function<void(int, const QString&)> handler) {
        errorHandler_ = std::move(handler);
    }

    // Reads the data control's recordset anew (after its Refresh).
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  private:
    TableRowSource* table() const;
    void mapFields();
    QVariant valueAt(int row, int column) const;

    QPointer<DataControl> control_;
    QList<DBGridColumnInfo> columns_;
    bool designColumns_ = false;
    bool allowUpdate_ = true;
    std::function<void(int, const QString&)> errorHandler_;
};

// The text of a stored value as a grid cell shows it: "" for NULL, numbers as the runtime's
// CStr writes them, texts as they are.
QString cellText(const QVariant& value);

} // namespace dao
