/*
 * Turns status codes into text and exceptions. hexCode gives a fixed eight-digit hex form.
 * errorText maps the known codes to their standard descriptions and falls back to the hex form.
 * Error carries a code, description and source, and joins the description and hex code into its
 * what() text.
 */
#include "hresult.h"

namespace com {

QString hexCode(HRESULT hr) {
    // The code is widened to unsigned first, so a failure code such as E_FAIL prints as 80004005
    // and not with a minus sign.
    const QString digits = QString::number(static_cast<std::uint32_t>(hr), 16).toUpper();
    // Padding keeps the width fixed: S_FALSE gives 0x00000001.
    return QStringLiteral("0x") + digits.rightJustified(8, QLatin1Char('0'));
}

QString errorText(HRESULT hr) {
    switch (hr) {
    case S_OK:
        return QStringLiteral("The operation completed successfully");
    case S_FALSE:
        return QStringLiteral("False");
    case E_NOTIMPL:
        return QStringLiteral("Not implemented");
    case E_NOINTERFACE:
        return QStringLiteral("No such interface supported");
    case E_POINTER:
        return QStringLiteral("Invalid pointer");
    case E_FAIL:
        return QStringLiteral("Unspecified error");
    case E_UNEXPECTED:
        return QStringLiteral("Catastrophic failure");
    case E_OUTOFMEMORY:
        return QStringLiteral("Out of memory");
    case E_INVALIDARG:
        return QStringLiteral("The parameter is incorrect");
    case CLASS_E_CLASSNOTAVAILABLE:
        return QStringLiteral("Class not available");
    case REGDB_E_CLASSNOTREG:
        return QStringLiteral("Class not registered");
    case REGDB_E_WRITEREGDB:
        return QStringLiteral("Could not write key to registry");
    case CO_E_DLLNOTFOUND:
        return QStringLiteral("Component file not found");
    case CO_E_ERRORINDLL:
        return QStringLiteral("Component file has an error in its image");
    case E_PROCNOTFOUND:
        return QStringLiteral("The specified procedure could not be found");
    case SELFREG_E_CLASS:
        return QStringLiteral("Failed to register or unregister a class");
    case DISP_E_UNKNOWNINTERFACE:
        return QStringLiteral("Unknown interface");
    case DISP_E_MEMBERNOTFOUND:
        return QStringLiteral("Member not found");
    case DISP_E_TYPEMISMATCH:
        return QStringLiteral("Type mismatch");
    case DISP_E_EXCEPTION:
        return QStringLiteral("Exception occurred");
    case DISP_E_OVERFLOW:
        return QStringLiteral("Overflow");
    case DISP_E_BADPARAMCOUNT:
        return QStringLiteral("Invalid number of parameters");
    default:
        // Any code not listed comes out in hex form, e.g. "Error 0x80001234".
        return QStringLiteral("Error %1").arg(hexCode(hr));
    }
}

// The description defaults to errorText and the source stays empty, so Error(E_FAIL).what() reads
// "Unspecified error (0x80004005)".
Error::Error(HRESULT hr) : Error(hr, errorText(hr)) {}

// what() is built once here from the description and the hex code, while description() and
// source() keep the parts separate.
Error::Error(HRESULT hr, const QString& description, const QString& source)
    : std::runtime_error(QStringLiteral("%1 (%2)").arg(description, hexCode(hr)).toStdString()),
      hr_(hr), description_(description), source_(source) {}

} // namespace com
