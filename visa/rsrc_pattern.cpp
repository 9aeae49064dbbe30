#include "rsrc_pattern.h"

namespace visa {

namespace {

bool isQuantifier(QChar c) {
    return c == '*' || c == '+';
}

// Appends the character class that starts at expr[i] ('[') and returns the index just past
// its ']', or -1 when the list is not closed or empty.
qsizetype translateList(const QString& expr, qsizetype i, QString& rx) {
    ++i;
    rx += '[';
    if (i < expr.size() && expr[i] == '^') {
        rx += '^';
        ++i;
    }
    const qsizetype first = i;
    for (; i < expr.size() && expr[i] != ']'; ++i) {
        QChar c = expr[i];
        if (c == '\\') {
            if (++i >= expr.size()) return -1;
            c = expr[i];
        } else if (c == '-' && i != first && i + 1 < expr.size() && expr[i + 1] != ']') {
            rx += '-';
            continue;
        }
        rx += QRegularExpression::escape(QString(c));
    }
    if (i >= expr.size() || i == first) return -1;
    rx += ']';
    return i + 1;
}

} // namespace

bool compileResourcePattern(const QString& expr, QRegularExpression* out) {
    if (expr.isEmpty()) return false;
    QString rx = "^(?:";
    bool canRepeat = false;   // the last item is a character, list or group
    bool afterRepeat = false; // the last thing written is a quantifier
    int depth = 0;
    for (qsizetype i = 0; i < expr.size();) {
        const QChar c = expr[i];
        if (isQuantifier(c)) {
            if (afterRepeat) {
                // (x*)+, (x+)* ... collapse to one quantifier: any '*' makes it '*'.
                if (c == '*') rx.back() = '*';
            } else if (!canRepeat) {
                return false;
            } else {
                rx += c;
                afterRepeat = true;
            }
            ++i;
            continue;
        }
        canRepeat = true;
        afterRepeat = false;
        switch (c.unicode()) {
        case '?':
            rx += '.';
            ++i;
            break;
        case '\\':
            if (i + 1 >= expr.size()) return false;
            rx += QRegularExpression::escape(QString(expr[i + 1]));
            i += 2;
            break;
        case '[':
            i = translateList(expr, i, rx);
            if (i < 0) return false;
            break;
        case '(':
            rx += "(?:";
            ++depth;
            canRepeat = false;
            ++i;
            break;
        case ')':
            if (depth == 0 || rx.endsWith("(?:")) return false;
            rx += ')';
            --depth;
            ++i;
            break;
        case '|':
            rx += '|';
            canRepeat = false;
            ++i;
            break;
        case '{':
            return false; // attribute expressions are not supported
        default:
            rx += QRegularExpression::escape(QString(c));
            ++i;
            break;
        }
    }
    if (depth != 0) return false;
    rx += ")$";
    QRegularExpression re(rx, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid()) return false;
    *out = re;
    return true;
}

} // namespace visa
