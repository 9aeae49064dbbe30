#pragma once
// The regular expressions of viFindRsrc, as the VISA standard defines them.
#include <QRegularExpression>
#include <QString>

namespace visa {

// Translates a VISA resource expression into a QRegularExpression that matches whole
// resource names, ignoring case:
//   ?        any one character
//   \c       the character c itself
//   [list]   one character of the list (ranges a-z allowed); [^list] one character not in it
//   *  +     zero or more / one or more of the preceding character, list or group
//   a|b      either expression (the whole expression on each side)
//   (exp)    a group
// Every other character stands for itself. Returns false (out untouched) for an empty or
// malformed expression, and for the attribute part "{...}", which is not supported.
bool compileResourcePattern(const QString& expr, QRegularExpression* out);

} // namespace visa
