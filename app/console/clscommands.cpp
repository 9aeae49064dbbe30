/*
 * Keeps catalogue entries under case-folded keys and turns one catalogue line into an entry and
 * its key; InitListCommand passes each line it reads through ReadCatalogueLine and then Add.
 */
#include "console/clscommands.h"

#include <QStringList>

bool CommandCollection::Add(const clsCommands& entry, const QString& key) {
    const QString folded = fold(key);
    if (m_index.contains(folded)) return false;
    // The size before the append is the new entry's position. With two entries, the third goes to
    // 2 in both m_entries and m_keys, so the three containers stay in step.
    m_index.insert(folded, int(m_entries.size()));
    m_entries.append(entry);
    m_keys.append(key);
    return true;
}

const clsCommands* CommandCollection::Item(const QString& key) const {
    const auto it = m_index.constFind(fold(key));
    // The pointer points into m_entries, and a later Add may reallocate that vector, so it holds
    // only until the next Add.
    return it == m_index.constEnd() ? nullptr : &m_entries.at(it.value());
}

namespace kxapp {

std::optional<CatalogueLine> ReadCatalogueLine(const QString& line) {
    if (line.isEmpty()) return std::nullopt;
    const QStringList fields = line.split(QLatin1Char('^'));
    CatalogueLine out;
    if (fields.size() == 1) {
        out.entry.setCommand(line);
        out.key = line;
    } else if (fields.size() == 3) {
        out.entry.setCommand(fields[0]);
        out.entry.setDesc(fields[1]);
        out.entry.setFormat(fields[2]);
        // Command ignores "", so an empty first field leaves the key empty.
        out.key = out.entry.Command();
    } else {
        out.key = line;
    }
    if (out.key.isEmpty()) return std::nullopt;
    return out;
}

} // namespace kxapp
