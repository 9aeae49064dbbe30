/*
 * Converts Variant values between the types the dispatch layer carries, following the classic
 * runtime's coercion rules. Every numeric and Boolean conversion goes through numericValue, which
 * parses strings as C-locale decimals or as &H/&O literals. Integer targets then round half to
 * even and check their range. A conversion that cannot apply throws Error(DISP_E_TYPEMISMATCH),
 * and an out-of-range result throws Error(DISP_E_OVERFLOW). Byte arrays map to and from strings as
 * little-endian UTF-16, and changeType picks the matching to* method for the target type.
 */
#include "variant.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace com {

namespace {

[[noreturn]] void typeMismatch() {
    throw Error(DISP_E_TYPEMISMATCH);
}
[[noreturn]] void overflow() {
    throw Error(DISP_E_OVERFLOW);
}

// "&H1F" / "&O17" literals: four digits or fewer make a 16-bit value, as in the classic
// runtime (so "&HFFFF" is -1), more make a 32-bit one.
std::optional<double> parseRadixLiteral(const QString& s) {
    // Needs '&', a tag letter and at least one digit; anything else returns nothing, and the
    // decimal check then rejects it.
    if (s.size() < 3 || s[0] != u'&') return std::nullopt;
    const QChar tag = s[1].toUpper();
    const int base = tag == u'H' ? 16 : tag == u'O' ? 8 : 0;
    if (base == 0) return std::nullopt;
    const QString digits = s.mid(2);
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok, base);
    // Values beyond 32 bits are rejected, so an overlong hex literal is not a number at all.
    if (!ok || v > 0xFFFFFFFFull) return std::nullopt;
    // Hex narrows by digit count and octal by value. "&HFFFF" is 65535 with four digits, so it
    // gives -1, while "&H0FFFF" has five digits and stays 65535. "&O177777" is also 65535 and
    // gives -1.
    const bool narrow = base == 16 ? digits.size() <= 4 : v <= 0xFFFF;
    if (narrow)
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

std::optional<double> parseNumber(const QString& text) {
    const QString s = text.trimmed();
    if (auto v = parseRadixLiteral(s)) return v;
    // Only plain decimals with an optional sign, fraction and exponent pass, so "1,5", "inf",
    // "0x10" and a blank string are rejected. The C locale keeps '.' as the decimal separator
    // whatever the user's locale.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(s).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok) return std::nullopt;
    return d;
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 because its floor,
// -3, is odd.
double roundHalfEven(double d) {
    const double fl = std::floor(d);
    const double diff = d - fl;
    if (diff > 0.5) return fl + 1;
    if (diff < 0.5) return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1;
}

template <class Int> Int toIntegral(double d) {
    // NaN and infinities report overflow, not a type mismatch.
    if (!std::isfinite(d)) overflow();
    const double r = roundHalfEven(d);
    // The range is checked after rounding. For Int16, 32767.4 gives 32767, but 32767.5 rounds to
    // 32768 and overflows.
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        overflow();
    return static_cast<Int>(r);
}

// Fifteen significant digits, exponent as "1E+20", as the classic runtime prints a double.
QString formatDouble(double d) {
    // 1e20 prints as 1E+20 and 0.1 as 0.1, since 'g' drops trailing zeros.
    QString s = QString::number(d, 'g', 15);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) s[e] = u'E';
    return s;
}

QByteArray utf16Bytes(const QString& s) {
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        // Low byte first, so "A" becomes the bytes 41 00.
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

QString fromUtf16Bytes(const QByteArray& b) {
    QString out;
    out.reserve((b.size() + 1) / 2);
    for (qsizetype i = 0; i < b.size(); i += 2) {
        const auto lo = static_cast<std::uint8_t>(b[i]);
        // An odd final byte gets a zero high byte, so the bytes 41 00 42 give "AB".
        const auto hi = i + 1 < b.size() ? static_cast<std::uint8_t>(b[i + 1]) : 0;
        out.append(QChar(static_cast<char16_t>(lo | (hi << 8))));
    }
    return out;
}

} // namespace

QString Variant::typeName() const {
    switch (type_) {
    case VarType::Empty:
        return QStringLiteral("Empty");
    case VarType::Int16:
        return QStringLiteral("Integer");
    case VarType::Int32:
        return QStringLiteral("Long");
    case VarType::Double:
        return QStringLiteral("Double");
    case VarType::String:
        return QStringLiteral("String");
    case VarType::Object:
        return QStringLiteral("Object");
    case VarType::Bool:
        return QStringLiteral("Boolean");
    case VarType::Bytes:
        return QStringLiteral("Byte()");
    }
    return QStringLiteral("Unknown");
}

// Bool shares Int16's storage and Empty counts as 0. A String must parse as a number, and Object
// or Bytes throw DISP_E_TYPEMISMATCH.
double Variant::numericValue() const {
    switch (type_) {
    case VarType::Empty:
        return 0;
    case VarType::Bool:
    case VarType::Int16:
        return std::get<std::int16_t>(v_);
    case VarType::Int32:
        return std::get<std::int32_t>(v_);
    case VarType::Double:
        return std::get<double>(v_);
    case VarType::String:
        if (auto d = parseNumber(std::get<QString>(v_))) return *d;
        typeMismatch();
    case VarType::Object:
    case VarType::Bytes:
        break;
    }
    typeMismatch();
}

bool Variant::toBool() const {
    // "True" and "False" are matched in any case before numeric parsing, so "true" gives true and
    // "0" gives false, while "yes" throws a type mismatch.
    if (type_ == VarType::String) {
        const QString s = std::get<QString>(v_).trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    }
    return numericValue() != 0.0;
}

std::int16_t Variant::toInt16() const {
    // Int16 and Bool are read directly. Others go through double and rounding, so an Int32 of
    // 70000 throws DISP_E_OVERFLOW.
    if (type_ == VarType::Int16 || type_ == VarType::Bool) return std::get<std::int16_t>(v_);
    return toIntegral<std::int16_t>(numericValue());
}

std::int32_t Variant::toInt32() const {
    if (type_ == VarType::Int32) return std::get<std::int32_t>(v_);
    return toIntegral<std::int32_t>(numericValue());
}

double Variant::toDouble() const {
    return numericValue();
}

QString Variant::toString() const {
    switch (type_) {
    case VarType::Empty:
        return QString();
    case VarType::Bool:
        // Any nonzero stored value prints as True.
        return std::get<std::int16_t>(v_) ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Int16:
        return QString::number(std::get<std::int16_t>(v_));
    case VarType::Int32:
        return QString::number(std::get<std::int32_t>(v_));
    case VarType::Double:
        return formatDouble(std::get<double>(v_));
    case VarType::String:
        return std::get<QString>(v_);
    case VarType::Bytes:
        return fromUtf16Bytes(std::get<QByteArray>(v_));
    case VarType::Object:
        break;
    }
    // An Object, or any type outside the listed cases, has no text form here.
    typeMismatch();
}

QByteArray Variant::toBytes() const {
    if (type_ == VarType::Bytes) return std::get<QByteArray>(v_);
    // A String becomes its UTF-16 code units, while every other type, numbers included, throws
    // DISP_E_TYPEMISMATCH.
    if (type_ == VarType::String) return utf16Bytes(std::get<QString>(v_));
    typeMismatch();
}

Ptr<IDispatch> Variant::toObject() const {
    if (type_ != VarType::Object) typeMismatch();
    return std::get<Ptr<IDispatch>>(v_);
}

Variant Variant::changeType(VarType type) const {
    switch (type) {
    case VarType::Empty:
        // The source value is dropped without any check.
        return Variant();
    case VarType::Bool:
        return Variant(toBool());
    case VarType::Int16:
        return Variant(toInt16());
    case VarType::Int32:
        return Variant(toInt32());
    case VarType::Double:
        return Variant(toDouble());
    case VarType::String:
        return Variant(toString());
    case VarType::Bytes:
        return Variant(toBytes());
    case VarType::Object:
        return Variant(toObject());
    }
    typeMismatch();
}

bool operator==(const Variant& a, const Variant& b) {
    // The type must match too, so Int16 5 and Int32 5 differ, and Bool differs from Int16 though
    // both hold an int16. Objects compare by pointer.
    return a.type_ == b.type_ && a.v_ == b.v_;
}

} // namespace com
