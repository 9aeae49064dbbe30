/*
 * Binds a QTableView to a DataControl through a DBGridModel, and keeps three things in step:
 * column widths, the grid's current row and the data control's current record. DBGridColumn is a
 * handle made of the grid and an index, and it reads and writes the model's column list directly,
 * so each change reaches the header at once. After every model reset the stored widths and hidden
 * flags are applied again. Scrolling, new data and showing the grid then widen columns to fit the
 * text in view. A Reposition from the data control moves the grid's selection while following_ is
 * set, and a row the operator picks moves the recordset, so neither direction echoes back.
 */
#include "mainwindow/dbgrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "mainwindow/datacontrol.h"
#include "mainwindow/dberror.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace dao {

namespace {
// The width of a column without one of its own.
constexpr int kDefaultColumnTwips = 1200;
// The texts whose widths are kept, at most (the measure starts afresh past it).
constexpr qsizetype kMaxMeasuredTexts = 4096;
} // namespace

// ---- DBGridColumn ---------------------------------------------------------------------------

DBGridColumnInfo& DBGridColumn::info() const {
    // The index is not checked here. Columns() checks it when the handle is made, so the handle is
    // usable only while the model keeps at least that many columns.
    return grid_->model_->columns()[index_];
}

QString DBGridColumn::Caption() const {
    return info().caption;
}

void DBGridColumn::setCaption(const QString& caption) {
    info().caption = caption;
    // A column with no width of its own (negative) follows its caption, so a longer caption widens
    // it at once through defaultWidth.
    grid_->model_->captionChanged(index_);
    if (info().width < 0)
        grid_->horizontalHeader()->resizeSection(index_, grid_->defaultWidth(info()));
}

int DBGridColumn::Width() const {
    // The width set (by code or by the operator's drag), in whole pixels, also while the
    // column is shown wider for its texts.
    if (info().width >= 0) return kx::pixelsToTwips(kx::twipsToPixels(info().width));
    // Without a set width, the header's present size is reported, including any widening that
    // fitCellsInView has made.
    return kx::pixelsToTwips(grid_->horizontalHeader()->sectionSize(index_));
}

void DBGridColumn::setWidth(int twips) {
    info().width = twips;
    // When the size changes, resizeSection emits sectionResized while applying_ is false, so the
    // stored width is replaced by the pixel-rounded equivalent of twips.
    grid_->horizontalHeader()->resizeSection(index_, kx::twipsToPixels(twips));
    // A width set narrower than a text in view is widened again here, but under applying_, so the
    // stored width stays the one that was set.
    grid_->fitCellsInView();
}

QString DBGridColumn::DataField() const {
    return info().field;
}

void DBGridColumn::setDataField(const QString& field) {
    info().field = field;
    // fieldChanged looks up the new field's index and repaints the whole column.
    grid_->model_->fieldChanged(index_);
}

bool DBGridColumn::Visible() const {
    return info().visible;
}

void DBGridColumn::setVisible(bool visible) {
    info().visible = visible;
    // The hidden flag is kept in the column info, so applyColumns hides the column again after
    // each reset.
    grid_->setColumnHidden(index_, !visible);
}

// ---- DBGrid ---------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DBGridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kx::twipsToPixels(255));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(kx::twipsToPixels(kDefaultColumnTwips));
    model_->setErrorHandler(
        [this](int number, const QString& description) { showError(number, description); });
    // A reset returns header sections to their defaults, so the stored widths and hidden flags
    // must be applied after each reload or change of design columns.
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumns);
    // New data or newly scrolled-in rows may hold longer texts, so both trigger a fit.
    connect(model_, &QAbstractItemModel::dataChanged, this, &DBGrid::fitCellsInView);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &DBGrid::fitCellsInView);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DBGrid::sectionResized);
}

void DBGrid::sectionResized(int column, int, int newSize) {
    // A width the operator dragged stays through the next Refresh.
    if (!applying_ && column >= 0 && column < model_->columns().size())
        model_->columns()[column].width = kx::pixelsToTwips(newSize);
}

void DBGrid::setDataSource(DataControl* control) {
    // The previous control's signals to this grid are disconnected before the new control is
    // bound.
    if (DataControl* old = model_->dataControl()) disconnect(old, nullptr, this, nullptr);
    // setDataControl reloads the model, so the rows shown become those of the new control's table.
    model_->setDataControl(control);
    if (control) {
        connect(control, &DataControl::RecordsetChanged, model_, &DBGridModel::reload);
        connect(control, &DataControl::Reposition, this, &DBGrid::followDataControl);
        // The control's current record is selected at once, without waiting for the next
        // Reposition.
        followDataControl();
    }
}

DataControl* DBGrid::DataSource() const {
    return model_->dataControl();
}

DBGridColumn DBGrid::Columns(int index) {
    // The valid range is 0 to ColumnCount()-1; for example, a grid with 5 columns raises on
    // Columns(5).
    if (index < 0 || index >= ColumnCount())
        throw DaoError(
            errSubscriptOutOfRange,
            QStringLiteral("Subscript out of range: the grid has no column %1.").arg(index));
    return DBGridColumn(this, index);
}

int DBGrid::ColumnCount() const {
    return model_->columnCount();
}

void DBGrid::setColumns(const QList<DBGridColumnInfo>& columns) {
    model_->setDesignColumns(columns);
}

bool DBGrid::AllowUpdate() const {
    return model_->allowUpdate();
}

void DBGrid::setAllowUpdate(bool allow) {
    model_->setAllowUpdate(allow);
}

void DBGrid::Refresh() {
    // The reset drops the current index, so followDataControl selects the control's record again.
    model_->reload();
    followDataControl();
}

int DBGrid::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

// A column without a width of its own: the grid's default, widened so that its caption can
// be read.
int DBGrid::defaultWidth(const DBGridColumnInfo& column) const {
    // The caption's text width plus a fixed margin of 12 pixels.
    const int caption = horizontalHeader()->fontMetrics().horizontalAdvance(column.caption) + 12;
    // Whichever is larger wins: the default width of 1200 twips converted to pixels, or the
    // caption's width.
    return qMax(kx::twipsToPixels(kDefaultColumnTwips), caption);
}

void DBGrid::applyColumns() {
    const QList<DBGridColumnInfo>& columns = model_->columns();
    applying_ = true;
    for (int i = 0; i < columns.size(); ++i) {
        const int pixels = columns.at(i).width >= 0 ? kx::twipsToPixels(columns.at(i).width)
                                                    : defaultWidth(columns.at(i));
        horizontalHeader()->resizeSection(i, pixels);
        setColumnHidden(i, !columns.at(i).visible);
    }
    applying_ = false;
    fitCellsInView();
}

// Widens each shown column whose caption or cells in view need more room than it has, so
// that no text is cut; a column never becomes narrower here. Only the rows on the screen are
// measured, so the cost does not grow with the table; a hidden grid has none in view and is
// fitted when it is shown.
void DBGrid::fitCellsInView() {
    // A hidden grid has no rows in view; showEvent fits it once it appears.
    if (!isVisible()) return;
    const int rows = model_->rowCount();
    const int top = qMax(0, rowAt(0));
    int bottom = rowAt(viewport()->height() - 1);
    // rowAt gives -1 for a point below the last row. For example, with 3 rows in a tall view,
    // bottom becomes 2. With no rows, bottom is -1 and the row loop does nothing.
    if (bottom < 0) bottom = rows - 1; // the rows end above the bottom of the view
    // A cell's text sits between the item margins, inside its grid line.
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) +
        (showGrid() ? 1 : 0);
    applying_ = true;
    for (int i = 0; i < model_->columnCount(); ++i) {
        if (isColumnHidden(i)) continue;
        // The header's size hint is the starting point, so a caption is never cut.
        int needed = horizontalHeader()->sectionSizeHint(i);
        for (int r = top; r <= bottom; ++r)
            needed = qMax(needed, textWidth(model_->index(r, i).data().toString()) + margins);
        // Columns are only ever widened here, and under applying_, so Width() still reports the
        // width that was set.
        if (needed > columnWidth(i)) horizontalHeader()->resizeSection(i, needed);
    }
    applying_ = false;
}

int DBGrid::textWidth(const QString& text) {
    if (const auto found = textWidths_.constFind(text); found != textWidths_.constEnd())
        return *found;
    // When the cache is full it is cleared as a whole, which keeps it at no more than 4096 texts.
    if (textWidths_.size() >= kMaxMeasuredTexts) textWidths_.clear();
    const int width = fontMetrics().horizontalAdvance(text);
    textWidths_.insert(text, width);
    return width;
}

void DBGrid::changeEvent(QEvent* event) {
    // Measured widths depend on the font and style, so a change to either makes every cached width
    // stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        textWidths_.clear();
    QTableView::changeEvent(event);
}

void DBGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fitCellsInView();
}

void DBGrid::followDataControl() {
    DataControl* control = model_->dataControl();
    int row = -1;
    try {
        // The recordset's AbsolutePosition is taken as the grid row. A DaoError, such as no
        // current record, is treated as no row.
        if (control && control->hasRecordset()) row = control->Recordset().AbsolutePosition();
    } catch (const DaoError&) {
        row = -1;
    }
    // following_ stops currentChanged from writing this same row back to the recordset.
    following_ = true;
    // Positions outside the model's rows, including -1, clear the selection.
    if (row < 0 || row >= model_->rowCount()) {
        clearSelection();
    } else {
        // The column the operator was in is kept, so only the row changes.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = model_->index(row, column);
        setCurrentIndex(target);
        scrollTo(target, QAbstractItemView::EnsureVisible);
    }
    following_ = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    DataControl* control = model_->dataControl();
    // Changes made by followDataControl, invalid indexes and an unbound grid do not move the
    // recordset.
    if (following_ || !current.isValid() || !control || !control->hasRecordset()) return;
    try {
        dao::Recordset& rs = control->Recordset();
        // The position is set only when it differs, which avoids a needless move. A failed move is
        // reported rather than thrown out of the view.
        if (rs.AbsolutePosition() != current.row()) rs.setAbsolutePosition(current.row());
    } catch (const DaoError& error) {
        showError(error.number, error.description);
    }
}

void DBGrid::showError(int number, const QString& description) {
    // Listeners receive Error before the message box is shown.
    emit Error(number, description);
    kx::MsgBox(description, kx::vbOKOnly, kx::vbCritical);
}

void SetDataMeasureColumns(DBGrid* grid) {
    // Widths are in twips.
    QList<DBGridColumnInfo> columns{{QStringLiteral("SeqNo"), QStringLiteral("SeqNo"), 700},
                                    {QStringLiteral("RecTime"), QStringLiteral("RecTime"), 1900}};
    // 8 channels add 16 columns, which makes 22 columns with the 2 before them and the 4 after
    // them.
    for (int k = 1; k <= 8; ++k) {
        columns << DBGridColumnInfo{QStringLiteral("PVal%1").arg(k),
                                    QStringLiteral("CH%1 A").arg(k), 900};
        columns << DBGridColumnInfo{QStringLiteral("SVal%1").arg(k),
                                    QStringLiteral("CH%1 V").arg(k), 900};
    }
    for (const char* name : {"Reason3", "Comment", "TimeTick", "DiffLastTime"})
        columns << DBGridColumnInfo{QString::fromLatin1(name), QString::fromLatin1(name), 1100};
    grid->setColumns(columns);
    grid->setAllowUpdate(false);
}

namespace {
void setFieldColumns(DBGrid* grid, const QStringList& fields) {
    QList<DBGridColumnInfo> columns;
    // No width is given, so each column keeps the struct's default width.
    for (const QString& field : fields)
        columns << DBGridColumnInfo{field, field};
    grid->setColumns(columns);
    grid->setAllowUpdate(true);
}
} // namespace

void SetSeqHeadColumns(DBGrid* grid) {
    setFieldColumns(grid, {QStringLiteral("Item"), QStringLiteral("The Current Settings"),
                           QStringLiteral("Update")});
}

void SetSeqDataColumns(DBGrid* grid) {
    setFieldColumns(grid,
                    {QStringLiteral("Index"), QStringLiteral("DurTime"), QStringLiteral("Current"),
                     QStringLiteral("SlewrateUp"), QStringLiteral("SlewrateDown")});
}

} // namespace dao
