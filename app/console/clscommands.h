#pragma once
// The command catalogue of the command page: one entry (clsCommands), the collection that
// holds the entries under their key texts (CommandCollection), and the reading of one line of
// the catalogue file "dovCommands.dat" ("command^description^format").
#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

// One entry of the catalogue. Command, Desc and Format ignore an empty value on assignment,
// so an entry keeps what it was given first; QueryCmd stores what it is given.
class clsCommands {
  public:
    QString Command() const { return m_command; }
    void setCommand(const QString& value) {
        if (!value.isEmpty()) m_command = value;
    }
    QString Desc() const { return m_desc; }
    void setDesc(const QString& value) {
        if (!value.isEmpty()) m_desc = value;
    }
    QString Format() const { return m_format; }
    void setFormat(const QString& value) {
        if (!value.isEmpty()) m_format = value;
    }
    bool QueryCmd() const { return m_query; }
    void setQueryCmd(bool value) { m_query = value; }

  private:
    QString m_command;
    QString m_desc;
    QString m_format;
    bool m_query = false;
};

// The entries in the order they were added, each under a key text. Keys compare without
// regard to letter case (":chan" and ":CHAN" are one key); blanks count (" :CHAN" is another).
class CommandCollection {
  public:
    // Adds the entry under `key`; false (and nothing added) when the key is there already.
    bool Add(const clsCommands& entry, const QString& key);
    // The entry under `key`, null when there is none.
    const clsCommands* Item(const QString& key) const;
    int Count() const { return int(m_entries.size()); }
    // The keys in the order they were added.
    QVector<QString> Keys() const { return m_keys; }

  private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }

    QVector<clsCommands> m_entries;
    QVector<QString> m_keys;
    QHash<QString, int> m_index; // folded key -> position
};

namespace kxapp {

// One line of the catalogue as an entry and its key. The line is split at every "^" and
// nothing is trimmed:
//   one field (no "^")            key and Command: the whole line
//   three fields                  key and Command: field 1, Desc field 2, Format field 3
//   any other number of fields    key: the whole line, "^" included; the entry stays empty
// No entry (nullopt) when the key comes out empty: an empty line, or three fields of which
// the first is empty.
struct CatalogueLine {
    QString key;
    clsCommands entry;
};
std::optional<CatalogueLine> ReadCatalogueLine(const QString& line);

} // namespace kxapp
