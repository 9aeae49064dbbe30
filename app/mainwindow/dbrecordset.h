#pragma once
// Recordset: a cursor over the rows of a query or of a data control's table, with the
// engine's members: BOF/EOF, the moves, Fields by name or index, RecordCount,
// AbsolutePosition, FindFirst/FindNext with NoMatch, Close.
//
// A Recordset is a handle: copies share one cursor (as object variables do), so moving a
// copy of a data control's recordset moves the data control's current row.
//
// EOF and BOF are spelled Eof() and Bof(): EOF is a macro of the C library.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace dao {

class RowSource;

class Recordset {
  public:
    // A closed recordset: every member but isOpen raises errObjectClosed.
    Recordset() = default;
    // A recordset over the source's rows, on its first row (BOF and EOF both true when
    // there is none).
    explicit Recordset(std::shared_ptr<RowSource> source);

    bool isOpen() const;

    // Before the first row / after the last row; both true on an empty recordset.
    bool Eof() const;
    bool Bof() const;

    // The number of rows (the full count, also before the last row was visited).
    int RecordCount() const;

    // The current row's position from 0; -1 when there is no current row. Setting it makes
    // that row current (errInvalidArgument outside 0 .. RecordCount - 1).
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);

    // Moves. MoveFirst and MoveLast on an empty recordset, MoveNext at EOF and MovePrevious
    // at BOF raise errNoCurrentRecord. MoveNext from the last row reaches EOF, MovePrevious
    // from the first BOF. Move(n) goes n rows forward (back for negative n) and stops at
    // BOF or EOF.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);

    // The current row's value of a field: null for NULL, else the stored number or text.
    // No current row raises errNoCurrentRecord; a name the recordset lacks errItemNotFound;
    // an index out of range errSubscriptOutOfRange.
    QVariant Fields(const QString& name) const;
    QVariant Fields(int index) const;
    int FieldCount() const;
    QString FieldName(int index) const;
    QStringList FieldNames() const;

    // Makes the first row (FindFirst) or the next row after the current one (FindNext) whose
    // field equals `value` the current row. NoMatch() is true when none does; the current
    // row then stays where it was.
    bool FindFirst(const QString& field, const QVariant& value);
    bool FindNext(const QString& field, const QVariant& value);
    bool NoMatch() const;

    // Ends the cursor; its statement is ended at once. Closing twice does nothing.
    void Close();

    // Called after every change of the current row (a data control follows its recordset
    // with it).
    void setRepositionHandler(std::function<void()> handler);

    RowSource* source() const;

  private:
    struct State;
    State& state() const;
    const QVariantList& currentRow() const;
    void moveTo(int position);
    void atBof();
    void atEof();
    int fieldOrThrow(const QString& name) const;
    bool findFrom(int from, const QString& field, const QVariant& value);

    std::shared_ptr<State> state_;
};

} // namespace dao
