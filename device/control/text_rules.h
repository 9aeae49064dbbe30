#pragma once
// The text rules that the exchange, the connections and the channel list share.
#include <QString>

namespace kxdevice {

// Leading and trailing blanks (spaces) removed.
inline QString trimBlanks(const QString& s) {
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == ' ')
        ++first;
    while (last > first && s[last - 1] == ' ')
        --last;
    return s.mid(first, last - first);
}

// One trailing CR or LF removed (only the last character is looked at): how every reply is
// stored.
inline QString cutTerminator(const QString& s) {
    if (s.endsWith('\r') || s.endsWith('\n')) return s.chopped(1);
    return s;
}

} // namespace kxdevice
