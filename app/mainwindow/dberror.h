#pragma once
// Errors of the database layer. A failing open, statement or move raises dao::DaoError: a
// run-time error with the engine's error number and description, so that a handler shows
// "<number>:<description>" or "... Caused by:" + description as the design does. DaoError is
// a kx::RuntimeError, so a handler that catches run-time errors in general catches it too.
#include <QString>

#include "platform/errors.h"

class QSqlError;

namespace dao {

// The engine's error numbers that this layer raises.
enum DaoErrorNumber {
    errSubscriptOutOfRange = 9,   // a column or item index out of range
    errObjectNotSet = 91,         // a data control used before its first Refresh
    errEngine = 3000,             // an engine error without a closer number
    errInvalidArgument = 3001,    // a position or argument out of range
    errNoCurrentRecord = 3021,    // a field read or a move with no current record
    errDuplicateKey = 3022,       // a constraint of the table refused the change
    errFileNotFound = 3024,       // the database file does not exist
    errReadOnly = 3027,           // the file or the database is read-only
    errCannotOpen = 3051,         // the file exists but cannot be opened
    errTooFewParameters = 3061,   // parameters missing, or a column name the table lacks
    errDiskIO = 3043,             // the disk failed under the engine
    errSyntax = 3075,             // a statement the engine cannot read
    errNoSuchTable = 3078,        // a table or query that the database lacks
    errExtraCharacters = 3142,    // text after the end of the statement
    errLocked = 3260,             // the file is locked by another connection
    errItemNotFound = 3265,       // a field name the recordset lacks
    errUnrecognizedFormat = 3343, // the file is not a database
    errObjectClosed = 3420,       // a database or recordset used after Close
    errConversion = 3421,         // a value that does not fit the column's type
};

class DaoError : public kx::RuntimeError {
  public:
    using kx::RuntimeError::RuntimeError;
};

// The DaoError for an error that QtSql reported. The number follows the kind of the engine's
// error; the description is the engine's own text, after `context` when one is given.
DaoError errorFromSql(const QSqlError& error, const QString& context = QString());

} // namespace dao
