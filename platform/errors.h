#pragma once
// Run-time errors of the platform layer: a number and a description, like the errors the
// classic forms runtime raised. Handlers that must "end quietly at the first run-time error"
// catch kx::RuntimeError.
#include <QByteArray>
#include <QString>

#include <exception>

#include "kxplatform_export.h"

namespace kx {

// Classic run-time error numbers used by this layer.
enum RuntimeErrorNumber {
    errOverflow = 6,
    errTypeMismatch = 13,
    errInvalidPropertyValue = 380,
};

class KXPLATFORM_EXPORT RuntimeError : public std::exception {
  public:
    RuntimeError(int number, const QString& description);
    const char* what() const noexcept override;

    int number = 0;
    QString description;

  private:
    QByteArray m_what;
};

// An error of the serial component (class MSComm); numbers in mscomm.h.
class KXPLATFORM_EXPORT CommError : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

} // namespace kx
