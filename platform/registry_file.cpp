/*
 * Parses and writes the .reg-style text behind the registry store and holds it as an ordered list
 * of key sections, each with its values in order. load reads line by line, attaches each value
 * line to the most recently opened section and records the first line it cannot read. save writes
 * every section back through QSaveFile, so the file is replaced only when it is written whole.
 * quoted and readQuoted are inverse escapers. ensure, indexOf and exists look up sections by full
 * path without regard to case.
 */
#include "registry_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

namespace kx::detail {

namespace {

// Reads a quoted text starting at line[pos] == '"'; returns the position after the closing
// quote, or -1 when the text is not well formed.
qsizetype readQuoted(const QString& line, qsizetype pos, QString* out) {
    // Example: for the line "a\\b"=1 read from position 0, the text is a\b and the result is 6,
    // the position of the equals sign.
    if (pos >= line.size() || line[pos] != QLatin1Char('"')) return -1;
    out->clear();
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) return i + 1;
        if (c != QLatin1Char('\\')) {
            *out += c;
            continue;
        }
        if (++i >= line.size()) return -1;
        switch (line[i].unicode()) {
        case '\\':
            *out += QLatin1Char('\\');
            break;
        case '"':
            *out += QLatin1Char('"');
            break;
        case 'n':
            *out += QLatin1Char('\n');
            break;
        case 'r':
            *out += QLatin1Char('\r');
            break;
        case 't':
            *out += QLatin1Char('\t');
            break;
        default:
            return -1;
        }
    }
    // Reaching the end of the line without a closing quote is malformed.
    return -1;
}

// Escapes exactly the five characters readQuoted decodes, so reading back what is written gives
// the same text.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Parses one value line; false when it is not well formed.
bool parseValue(const QString& line, RegEntry* entry) {
    qsizetype pos = 0;
    // A leading @ names the default value, whose name is empty; any other name must be quoted.
    if (line.startsWith(QLatin1Char('@'))) {
        entry->name.clear();
        pos = 1;
    } else {
        pos = readQuoted(line, 0, &entry->name);
        if (pos < 0) return false;
    }
    // No blanks are allowed around the equals sign, because the line is trimmed only at its ends.
    if (pos >= line.size() || line[pos] != QLatin1Char('=')) return false;
    const QString rest = line.mid(pos + 1);
    if (rest.startsWith(QLatin1Char('"'))) {
        entry->type = REG_SZ;
        // The quoted text must end the line; any characters after the closing quote make the line
        // malformed.
        return readQuoted(rest, 0, &entry->text) == rest.size();
    }
    // "dword:" is matched in any case; dword:0000001a gives 26.
    if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString hex = rest.mid(6);
        bool ok = false;
        entry->dword = hex.toUInt(&ok, 16);
        entry->type = REG_DWORD;
        // Besides parsing in base 16, the digits must be 1 to 8 characters long and carry no sign.
        return ok && !hex.isEmpty() && hex.size() <= 8 && !hex.startsWith(QLatin1Char('+')) &&
               !hex.startsWith(QLatin1Char('-'));
    }
    return false;
}

// The root's name is the part before the first backslash, or the whole path when there is none.
QString rootPart(const QString& fullPath) {
    return fullPath.section(QLatin1Char('\\'), 0, 0);
}

} // namespace

// Example: LocalMachine with "\SOFTWARE\\X\" gives "HKEY_LOCAL_MACHINE\SOFTWARE\X"; an empty path
// gives the root name alone.
QString fullKeyPath(RegRoot root, const QString& path) {
    QStringList parts{registry::rootName(root)};
    for (const QString& p : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << p;
    return parts.join(QLatin1Char('\\'));
}

// Requires a backslash right after the ancestor, so "A\BC" is below "A" but "AB" is not. The size
// test also keeps "A\" from counting as below "A".
bool isBelow(const QString& path, const QString& ancestor) {
    return path.size() > ancestor.size() + 1 && path.startsWith(ancestor, Qt::CaseInsensitive) &&
           path[ancestor.size()] == QLatin1Char('\\');
}

void RegistryFile::load(const QString& fileName) {
    keys.clear();
    error.clear();
    QFile file(fileName);
    // A missing file is not an error; the store is simply empty.
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The registry file %1 cannot be read: %2")
                    .arg(fileName, file.errorString());
        return;
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    RegKey* current = nullptr;
    // Keeps only the first bad line in the message, shortened to 80 characters; later bad lines
    // are skipped without a message.
    auto fail = [&](const QString& line) {
        if (error.isEmpty())
            error = QStringLiteral("The registry file %1 has a line that cannot be read "
                                   "(line %2: \"%3\")")
                        .arg(fileName)
                        .arg(lineNo)
                        .arg(line.left(80));
    };
    while (!in.atEnd()) {
        // Lines are trimmed, so indentation and trailing blanks are allowed. lineNo counts every
        // line, blank ones too, so it matches the line's position in the file.
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The brackets are stripped by position before the closing bracket is checked; a line
            // without ']' is refused just below.
            const QString path = line.mid(1, line.size() - 2);
            const QString root = rootPart(path);
            const bool rootOk =
                root.compare(registry::rootName(RegRoot::ClassesRoot), Qt::CaseInsensitive) == 0 ||
                root.compare(registry::rootName(RegRoot::LocalMachine), Qt::CaseInsensitive) == 0;
            // A section with an unknown root or an empty path component, such as "A\\B", is
            // refused. current is cleared so that its value lines are reported and skipped instead
            // of landing in the previous section.
            if (!line.endsWith(QLatin1Char(']')) || !rootOk ||
                path.split(QLatin1Char('\\')).contains(QString())) {
                fail(line);
                current = nullptr;
                continue;
            }
            // A repeated section, in any case, reuses the existing key so its values merge; ensure
            // also gives each of its ancestors a section.
            current = &ensure(path);
            continue;
        }
        RegEntry entry;
        if (!current || !parseValue(line, &entry)) {
            fail(line);
            continue;
        }
        // A value repeated within a key, in any case, takes the later line's content, type and
        // name spelling.
        auto it =
            std::find_if(current->values.begin(), current->values.end(), [&](const RegEntry& e) {
                return e.name.compare(entry.name, Qt::CaseInsensitive) == 0;
            });
        if (it != current->values.end())
            *it = entry;
        else
            current->values.append(entry);
    }
}

bool RegistryFile::save(const QString& fileName, QString* errorOut) const {
    // QSaveFile writes to a temporary file and renames it over the target on commit, so readers
    // see either the old file or the whole new one.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *errorOut = QStringLiteral("The registry file %1 cannot be written: %2")
                        .arg(fileName, file.errorString());
        return false;
    }
    // The header comment is written anew on each save; other comment lines are not kept, because
    // load skips them.
    QString text = QStringLiteral("; Registry store of the KX programs\n");
    for (const RegKey& key : keys) {
        text += QStringLiteral("\n[") + key.path + QStringLiteral("]\n");
        for (const RegEntry& v : key.values) {
            text += v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
            text += QLatin1Char('=');
            // DWORDs are written as eight zero-padded hex digits, so 26 becomes dword:0000001a,
            // which parseValue accepts; every other value is written as quoted text.
            text += v.type == REG_DWORD
                        ? QStringLiteral("dword:%1").arg(v.dword, 8, 16, QLatin1Char('0'))
                        : quoted(v.text);
            text += QLatin1Char('\n');
        }
    }
    // A failed write is caught by commit, which then fails and leaves the old file in place.
    file.write(text.toUtf8());
    if (!file.commit()) {
        *errorOut = QStringLiteral("The registry file %1 cannot be written: %2")
                        .arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// A linear search in file order; the first match in any case wins.
qsizetype RegistryFile::indexOf(const QString& fullPath) const {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i].path.compare(fullPath, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool RegistryFile::exists(const QString& fullPath) const {
    // A path without a backslash is a root name and counts as existing without a lookup.
    if (!fullPath.contains(QLatin1Char('\\'))) return true; // a root
    for (const RegKey& k : keys) {
        if (k.path.compare(fullPath, Qt::CaseInsensitive) == 0 || isBelow(k.path, fullPath))
            return true;
    }
    return false;
}

RegKey& RegistryFile::ensure(const QString& fullPath) {
    // Every key above it gets its own section too, so that it outlives its subkeys; a key
    // that already exists keeps the case it was first written with.
    const QStringList parts = fullPath.split(QLatin1Char('\\'));
    // Example: for "HKEY_LOCAL_MACHINE\A\B" with only "HKEY_LOCAL_MACHINE\a" present, the loop
    // reuses that section, builds "HKEY_LOCAL_MACHINE\a\B" from its stored spelling and appends
    // it.
    QString path = parts.first();
    qsizetype index = parts.size() == 1 ? indexOf(path) : -1;
    // Only a bare root gets a section of its own; for longer paths the root is just the starting
    // prefix.
    if (parts.size() == 1 && index < 0) {
        keys.append({path, {}});
        index = keys.size() - 1;
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString candidate = path + QLatin1Char('\\') + parts[i];
        index = indexOf(candidate);
        if (index < 0) {
            keys.append({candidate, {}});
            index = keys.size() - 1;
        }
        // Continuing from the stored path keeps the first spelling of every existing ancestor in
        // the new key's path.
        path = keys[index].path;
    }
    return keys[index];
}

} // namespace kx::detail
