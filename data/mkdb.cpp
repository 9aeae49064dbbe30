// Build step: creates dov.mdb (an SQLite file) from the layout script dov.sql.
//   mkdb <dov.sql> <output dov.mdb>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

// Lines that are blank or start with "--" once trimmed are dropped. The other lines are kept
// untrimmed and collected until a trimmed line ends with ';', so "CREATE TABLE t (", "a INT", ");"
// make one statement. A line like "x; -- note" does not close a statement. Any text left without a
// final ';' becomes the last statement.
static QStringList splitStatements(const QString& script) {
    QStringList statements;
    QString current;
    for (const QString& rawLine : script.split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith("--")) continue;
        current += rawLine + '\n';
        if (line.endsWith(';')) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: mkdb <layout.sql> <database file>\n";
        return 2;
    }
    QFile script(QString::fromLocal8Bit(argv[1]));
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "mkdb: cannot read " << script.fileName() << ": " << script.errorString() << '\n';
        return 1;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    // The database is built under target + ".new". Any leftover from an earlier run is removed
    // first so SQLite starts from an empty file. A failed statement deletes only this file and
    // leaves the existing target as it was.
    const QString temp = target + ".new";
    QFile::remove(temp);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mkdb");
        db.setDatabaseName(temp);
        if (!db.open()) {
            err << "mkdb: cannot create " << temp << ": " << db.lastError().text() << '\n';
            return 1;
        }
        QSqlQuery q(db);
        for (const QString& statement : splitStatements(QString::fromUtf8(script.readAll()))) {
            if (!q.exec(statement)) {
                err << "mkdb: " << q.lastError().text() << "\n  in: " << statement << '\n';
                db.close();
                QFile::remove(temp);
                return 1;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("mkdb");
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        err << "mkdb: cannot write " << target << '\n';
        return 1;
    }
    return 0;
}
