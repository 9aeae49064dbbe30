/*
 * Adapts a DataControl's TableRowSource to Qt's table model for DBGrid. Columns are either design
 * columns set by code or, without them, taken from the source's field names. mapFields resolves
 * each column's field index at every reset and gives -1 for a field the table lacks. Cells are
 * read row by row through the source only when a view asks for them, and read errors become empty
 * cells or zero rows. An edit is converted to its column's type and written through the source,
 * and any failure goes to the error handler instead of being thrown.
 */
#include "mainwindow/dbgridmodel.h"

#include "mainwindow/datacontrol.h"
#include "mainwindow/datatable.h"
#include "mainwindow/dberror.h"
#include "platform/forms.h"

namespace dao {

QString cellText(const QVariant& value) {
    // NULL shows as empty text; in the other direction, setData writes an empty edit as NULL.
    if (value.isNull()) return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles and floats are formatted by kx::CStr rather than by QVariant::toString.
        return kx::CStr(value.toDouble());
    default:
        return value.toString();
    }
}

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DBGridModel::setDataControl(DataControl* control) {
    // Setting the control reloads the model, so a null control leaves an empty grid.
    control_ = control;
    reload();
}

void DBGridModel::setDesignColumns(const QList<DBGridColumnInfo>& columns) {
    beginResetModel();
    columns_ = columns;
    // An empty list switches back to columns taken from the table's fields.
    designColumns_ = !columns.isEmpty();
    mapFields();
    endResetModel();
}

TableRowSource* DBGridModel::table() const {
    return control_ ? control_->table() : nullptr;
}

void DBGridModel::mapFields() {
    TableRowSource* source = table();
    if (!designColumns_ && source) {
        // Columns retrieved from the fields; kept (with their captions and widths) while the
        // record source has the same fields.
        QStringList current;
        for (const DBGridColumnInfo& column : columns_)
            current << column.field;
        // Names are compared in order. The same names keep the captions and widths already in
        // place, while any rename, reorder or change of count rebuilds the list.
        if (current != source->fieldNames()) {
            columns_.clear();
            for (const QString& field : source->fieldNames())
                columns_ << DBGridColumnInfo{field, field};
        }
    }
    // A column naming a field the table lacks gets -1 and shows empty cells that cannot be edited.
    for (DBGridColumnInfo& column : columns_)
        column.fieldIndex = source ? source->fieldIndex(column.field) : -1;
}

void DBGridModel::reload() {
    beginResetModel();
    mapFields();
    endResetModel();
}

void DBGridModel::captionChanged(int column) {
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DBGridModel::fieldChanged(int column) {
    TableRowSource* source = table();
    columns_[column].fieldIndex = source ? source->fieldIndex(columns_[column].field) : -1;
    // The whole column is repainted. The step is skipped for an empty table, where index(-1,
    // column) would be invalid.
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int DBGridModel::rowCount(const QModelIndex& parent) const {
    TableRowSource* source = table();
    if (parent.isValid() || !source) return 0;
    try {
        return source->count();
    } catch (const DaoError&) {
        return 0;
    }
}

int DBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DBGridModel::valueAt(int row, int column) const {
    TableRowSource* source = table();
    const int field = columns_.value(column).fieldIndex;
    if (!source || field < 0) return QVariant();
    try {
        const QVariantList* values = source->row(row);
        // A null row from the source shows as an empty cell.
        return values ? values->at(field) : QVariant();
    } catch (const DaoError&) {
        return QVariant();
    }
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(valueAt(index.row(), index.column()));
    case Qt::TextAlignmentRole: {
        TableRowSource* source = table();
        const int field = columns_.value(index.column()).fieldIndex;
        // Numeric fields are right-aligned, and every other column is left-aligned.
        if (source && field >= 0 && source->isNumeric(field))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return columns_.value(section).caption;
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A cell is editable only while updates are allowed, a table is bound and the column maps to a
    // field.
    if (index.isValid() && allowUpdate_ && table() &&
        columns_.value(index.column()).fieldIndex >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TableRowSource* source = table();
    if (role != Qt::EditRole || !index.isValid() || !allowUpdate_ || !source) return false;
    const int field = columns_.value(index.column()).fieldIndex;
    if (field < 0) return false;
    const QString text = value.toString();
    try {
        QVariant stored;
        // Blank or whitespace-only text stores NULL whatever the column's type.
        if (text.trimmed().isEmpty()) {
            stored = QVariant();
        } else if (source->isNumeric(field)) {
            if (!kx::IsNumeric(text))
                throw DaoError(
                    errConversion,
                    QStringLiteral("Data type conversion error: '%1' is not a number.").arg(text));
            const double number = kx::CDbl(text);
            // A declared type containing INT, such as INTEGER or BIGINT, receives a whole number
            // through kx::CLng; any other numeric type keeps the double.
            if (source->declaredType(field).contains(QLatin1String("INT"), Qt::CaseInsensitive))
                stored = qlonglong(kx::CLng(number));
            else
                stored = number;
        } else {
            stored = text;
        }
        source->update(index.row(), field, stored);
    } catch (const kx::RuntimeError& error) {
        // An overflow from the conversion is reported as errConversion (3421), the same number as
        // a text that is not a number.
        const int number = error.number == kx::errOverflow ? int(errConversion) : error.number;
        if (errorHandler_) errorHandler_(number, error.description);
        // No dataChanged is emitted on failure, so the cell goes on showing its stored value.
        return false;
    }
    // The whole row is signalled, so DBGrid fits every column of that row again.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

} // namespace dao
