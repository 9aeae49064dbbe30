/*
 * A cursor whose state lives in one shared State, so every copy of a Recordset moves over the same
 * row and sees the same Close. Each move ends in moveTo, atBof or atEof, which set the position
 * and both BOF/EOF flags together and then call the reposition handler. Rows are read by position
 * from the RowSource. The current row's values are kept until the position or the source's
 * generation changes. Failures are raised as DaoError.
 */
#include "mainwindow/dbrecordset.h"

#include <climits>

#include "mainwindow/dberror.h"
#include "mainwindow/dbrowsource.h"

namespace dao {

struct Recordset::State {
    std::shared_ptr<RowSource> source;
    // The position is -1 at BOF (also on an empty source) and equals the row count at EOF, one
    // past the last row.
    int position = -1;
    bool bof = true;
    bool eof = true;
    bool noMatch = false;
    std::function<void()> reposition;
    // The current row's values as last read (shared with the source, not copied) and the
    // source's generation then.
    QVariantList current;
    int currentPosition = -1;
    quint64 currentGeneration = 0;
};

namespace {

DaoError noCurrentRecord() {
    return DaoError(errNoCurrentRecord, QStringLiteral("No current record."));
}

} // namespace

Recordset::Recordset(std::shared_ptr<RowSource> source) : state_(std::make_shared<State>()) {
    state_->source = std::move(source);
    // With no row 0 the position stays -1 and BOF and EOF both stay true, as an empty recordset
    // shows them.
    if (state_->source->row(0)) {
        state_->position = 0;
        state_->bof = state_->eof = false;
    }
}

bool Recordset::isOpen() const {
    return state_ && state_->source;
}

// Every member but isOpen, Close and source goes through here, so a closed recordset raises
// errObjectClosed instead of touching a missing source.
Recordset::State& Recordset::state() const {
    if (!isOpen())
        throw DaoError(errObjectClosed,
                       QStringLiteral("Object invalid or no longer set: the recordset is closed."));
    return *state_;
}

bool Recordset::Eof() const {
    return state().eof;
}

bool Recordset::Bof() const {
    return state().bof;
}

int Recordset::RecordCount() const {
    return state().source->count();
}

int Recordset::AbsolutePosition() const {
    const State& s = state();
    return (s.bof || s.eof) ? -1 : s.position;
}

void Recordset::setAbsolutePosition(int position) {
    State& s = state();
    if (position < 0 || !s.source->row(position))
        throw DaoError(
            errInvalidArgument,
            QStringLiteral("Invalid argument: there is no row at position %1.").arg(position));
    moveTo(position);
}

void Recordset::moveTo(int position) {
    State& s = state();
    s.position = position;
    s.bof = s.eof = false;
    if (s.reposition) s.reposition();
}

void Recordset::atBof() {
    State& s = state();
    s.position = -1;
    s.bof = true;
    // EOF is set here only when there are no rows at all, so an empty recordset reports both
    // flags.
    s.eof = !s.source->row(0);
    if (s.reposition) s.reposition();
}

void Recordset::atEof() {
    State& s = state();
    s.position = s.source->count();
    s.eof = true;
    // BOF joins EOF only when the count is 0.
    s.bof = s.position == 0;
    if (s.reposition) s.reposition();
}

void Recordset::MoveFirst() {
    if (!state().source->row(0)) throw noCurrentRecord();
    moveTo(0);
}

void Recordset::MoveLast() {
    State& s = state();
    const int count = s.source->count();
    if (count <= 0 || !s.source->row(count - 1)) throw noCurrentRecord();
    moveTo(count - 1);
}

void Recordset::MoveNext() {
    State& s = state();
    if (s.eof) throw noCurrentRecord();
    const int next = s.bof ? 0 : s.position + 1;
    if (s.source->row(next))
        moveTo(next);
    else
        atEof();
}

void Recordset::MovePrevious() {
    State& s = state();
    if (s.bof) throw noCurrentRecord();
    // From EOF the previous row is the last one, count - 1.
    const int previous = s.eof ? s.source->count() - 1 : s.position - 1;
    if (previous >= 0 && s.source->row(previous))
        moveTo(previous);
    else
        atBof();
}

void Recordset::Move(int rows) {
    State& s = state();
    if (rows == 0) return;
    if ((s.bof && rows < 0) || (s.eof && rows > 0)) throw noCurrentRecord();
    // Counting from -1 at BOF and from the count at EOF makes Move(n) land where n single moves
    // would. The sum is made in long long so a large n cannot overflow: from row 5, Move(INT_MAX)
    // gives a target above INT_MAX and stops at EOF.
    const int from = s.bof ? -1 : (s.eof ? s.source->count() : s.position);
    const long long target = (long long)from + rows;
    // Example on 5 rows, from row 2: Move(-5) gives -3 and stops at BOF; Move(10) finds no row 12
    // and stops at EOF.
    if (target < 0)
        atBof();
    else if (target > INT_MAX || !s.source->row(int(target)))
        atEof();
    else
        moveTo(int(target));
}

const QVariantList& Recordset::currentRow() const {
    State& s = state();
    // Checked before BOF/EOF, so a closed database reports errObjectClosed rather than no current
    // record.
    s.source->connection(); // raises once the database is closed
    if (s.bof || s.eof) throw noCurrentRecord();
    // The row is read again only when the cursor moved or the source counted a change of stored
    // rows, so repeated Fields calls on one row fetch it once.
    if (s.currentPosition != s.position || s.currentGeneration != s.source->generation()) {
        const QVariantList* values = s.source->row(s.position);
        if (!values) throw noCurrentRecord();
        s.current = *values;
        s.currentPosition = s.position;
        s.currentGeneration = s.source->generation();
    }
    return s.current;
}

int Recordset::fieldOrThrow(const QString& name) const {
    const int index = state().source->fieldIndex(name);
    if (index < 0)
        throw DaoError(
            errItemNotFound,
            QStringLiteral("Item not found in this collection: no field '%1'.").arg(name));
    return index;
}

QVariant Recordset::Fields(const QString& name) const {
    const int index = fieldOrThrow(name);
    return currentRow().at(index);
}

QVariant Recordset::Fields(int index) const {
    // The index is checked against the field names first, so a bad index raises
    // errSubscriptOutOfRange even with no current row.
    if (index < 0 || index >= FieldCount())
        throw DaoError(
            errSubscriptOutOfRange,
            QStringLiteral("Subscript out of range: field %1 of %2.").arg(index).arg(FieldCount()));
    return currentRow().at(index);
}

int Recordset::FieldCount() const {
    return state().source->fieldNames().size();
}

QString Recordset::FieldName(int index) const {
    const QStringList& names = state().source->fieldNames();
    if (index < 0 || index >= names.size())
        throw DaoError(
            errSubscriptOutOfRange,
            QStringLiteral("Subscript out of range: field %1 of %2.").arg(index).arg(names.size()));
    return names.at(index);
}

QStringList Recordset::FieldNames() const {
    return state().source->fieldNames();
}

bool Recordset::findFrom(int from, const QString& field, const QVariant& value) {
    State& s = state();
    // An unknown field raises before NoMatch changes.
    const int index = fieldOrThrow(field);
    const int found = s.source->find(from, index, value);
    s.noMatch = found < 0;
    if (found >= 0) moveTo(found);
    return found >= 0;
}

bool Recordset::FindFirst(const QString& field, const QVariant& value) {
    return findFrom(0, field, value);
}

bool Recordset::FindNext(const QString& field, const QVariant& value) {
    const State& s = state();
    // At EOF the search starts at the count, past the last row, so it finds nothing and sets
    // NoMatch.
    const int from = s.bof ? 0 : (s.eof ? s.source->count() : s.position + 1);
    return findFrom(from, field, value);
}

bool Recordset::NoMatch() const {
    return state().noMatch;
}

void Recordset::Close() {
    if (!isOpen()) return;
    // Since state_ is shared, dropping the source closes every copy at once.
    state_->source->release();
    state_->source.reset();
    state_->reposition = nullptr;
}

void Recordset::setRepositionHandler(std::function<void()> handler) {
    state().reposition = std::move(handler);
}

// Unlike the other members, this gives null for a closed recordset instead of raising.
RowSource* Recordset::source() const {
    return isOpen() ? state_->source.get() : nullptr;
}

} // namespace dao
