#include "mainwindow/dberror.h"

#include <QSqlError>

namespace dao {

namespace {

// SQLite's primary result codes that have a closer number of their own.
int numberForCode(int code) {
    switch (code) {
    case 5: // busy
    case 6: // locked
        return errLocked;
    case 8: // read-only
        return errReadOnly;
    case 10: // I/O error
    case 13: // disk full
        return errDiskIO;
    case 14: // cannot open
        return errCannotOpen;
    case 11: // corrupt
    case 26: // not a database
        return errUnrecognizedFormat;
    case 19: // constraint
        return errDuplicateKey;
    case 20: // datatype mismatch
        return errConversion;
    case 25: // bind index out of range
        return errTooFewParameters;
    default:
        return 0;
    }
}

// The generic error code covers several kinds that the text tells apart.
int numberForText(const QString& text) {
    if (text.contains(QLatin1String("no such table"), Qt::CaseInsensitive)) return errNoSuchTable;
    if (text.contains(QLatin1String("no such column"), Qt::CaseInsensitive))
        return errTooFewParameters;
    if (text.contains(QLatin1String("Parameter count mismatch"), Qt::CaseInsensitive))
        return errTooFewParameters;
    if (text.contains(QLatin1String("multiple statements"), Qt::CaseInsensitive))
        return errExtraCharacters;
    if (text.contains(QLatin1String("syntax error"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("incomplete input"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("unrecognized token"), Qt::CaseInsensitive))
        return errSyntax;
    return 0;
}

} // namespace

DaoError errorFromSql(const QSqlError& error, const QString& context) {
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && numberForText(text) == 0 && numberForText(driver) != 0)
        text = driver + QLatin1String(": ") + text;
    if (text.isEmpty()) text = QStringLiteral("Unknown database error");

    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    int number = numberForText(text);
    if (number == 0 && ok) number = numberForCode(code & 0xff);
    if (number == 0) number = errEngine;

    const QString description = context.isEmpty() ? text : context + QLatin1String(": ") + text;
    return DaoError(number, description);
}

} // namespace dao
