#pragma once
// DBGrid: the data-bound grid. It shows the rows of a DataControl's table, follows the data
// control's current row (and moves it when the operator picks a row), and has the grid's
// Columns with Caption, Width (twips), DataField and Visible; a column is widened beyond the
// width set while its caption or a cell in view needs more room to be read whole. With
// AllowUpdate an edited cell is written to the table as soon as the cell is left; the table
// refuses what does not fit a column (a text in a number column) with a message, and the cell
// keeps its stored value.
//
//   DBGridHead->setDataSource(datDOVSeqSet);
//   datDOVSeqSet->Refresh();
//   DBGridHead->Columns(1).setCaption("The current settings");
//   DBGridHead->Columns(0).setWidth(2700);
//
// Only the rows on screen are read, so a grid over a whole day's log shows its last row at
// once after MoveLast.
#include <QHash>
#include <QList>
#include <QString>
#include <QTableView>

#include "mainwindow/dbgridmodel.h"

namespace dao {

class DataControl;
class DBGrid;

// One column of a grid, as the grid's Columns(i) gives it.
class DBGridColumn {
  public:
    QString Caption() const;
    void setCaption(const QString& caption);
    // Width in twips.
    int Width() const;
    void setWidth(int twips);
    QString DataField() const;
    void setDataField(const QString& field);
    bool Visible() const;
    void setVisible(bool visible);

  private:
    friend class DBGrid;
    DBGridColumn(DBGrid* grid, int index) : grid_(grid), index_(index) {}
    DBGridColumnInfo& info() const;

    DBGrid* grid_;
    int index_;
};

class DBGrid : public QTableView {
    Q_OBJECT

  public:
    explicit DBGrid(QWidget* parent = nullptr);

    // The data control whose rows the grid shows (null unbinds).
    void setDataSource(DataControl* control);
    DataControl* DataSource() const;

    // The grid's columns; an index out of range raises errSubscriptOutOfRange.
    DBGridColumn Columns(int index);
    int ColumnCount() const;

    // The design's columns: data field, caption and width (twips, -1 for the default) each.
    // Without them the grid shows every field of the table under the field's name.
    void setColumns(const QList<DBGridColumnInfo>& columns);

    // Whether edits reach the table (the grid's default: they do).
    bool AllowUpdate() const;
    void setAllowUpdate(bool allow);

    // Shows the data control's rows anew (the rows were changed through the data control).
    void Refresh();

    // The row the grid shows as current (-1 when none).
    int currentRow() const;

    DBGridModel* gridModel() const { return model_; }

  signals:
    // The table refused an edit; the grid shows the description in a message box too.
    void Error(int number, const QString& description);

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class DBGridColumn;
    int defaultWidth(const DBGridColumnInfo& column) const;
    void applyColumns();
    void fitCellsInView();
    int textWidth(const QString& text);
    void followDataControl();
    void showError(int number, const QString& description);

    void sectionResized(int column, int oldSize, int newSize);

    DBGridModel* model_;
    bool following_ = false;
    bool applying_ = false;
    // The widths of the texts measured so far, in the grid's font: a redraw shows the same
    // rows again.
    QHash<QString, int> textWidths_;
};

// The design columns of the program's grids, set once when the grid is built (so that
// captions and widths can be set before the first Refresh):
// DBGrid1 of the data-log page: SeqNo "SeqNo", RecTime "RecTime", then for each channel
// k = 1..8 PValk "CHk A" and SValk "CHk V", then Reason3, Comment, TimeTick and
// DiffLastTime under their names; read-only.
void SetDataMeasureColumns(DBGrid* grid);
// DBGridHead of the sequence page: Item, The Current Settings, Update; editable.
void SetSeqHeadColumns(DBGrid* grid);
// DBGridSequence of the sequence page: Index, DurTime, Current, SlewrateUp, SlewrateDown;
// editable.
void SetSeqDataColumns(DBGrid* grid);

} // namespace dao
