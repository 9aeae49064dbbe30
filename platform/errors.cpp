/*
 * Builds the what() text once, as UTF-8 "number: description" (6 and "Overflow" give "6:
 * Overflow").
 */
#include "errors.h"

namespace kx {

RuntimeError::RuntimeError(int number, const QString& description)
    : number(number), description(description),
      m_what(QString("%1: %2").arg(number).arg(description).toUtf8()) {}

const char* RuntimeError::what() const noexcept {
    return m_what.constData();
}

} // namespace kx
