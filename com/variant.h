#pragma once
// The value that crosses a dispatch interface: empty, Boolean, 16/32-bit integer, double,
// string, array of bytes or object reference. Coercions follow the classic runtime: they
// raise com::Error(DISP_E_TYPEMISMATCH) where it raised "Type mismatch" and
// com::Error(DISP_E_OVERFLOW) where it raised "Overflow".
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

#include "interfaces.h"
#include "kxcom_export.h"
#include "ptr.h"

namespace com {

// The numbers are the published variant type codes.
enum class VarType : std::uint16_t {
    Empty = 0,
    Int16 = 2, // "Integer"
    Int32 = 3, // "Long"
    Double = 5,
    String = 8,
    Object = 9,     // IDispatch reference; may be Nothing (null)
    Bool = 11,      // stored as 16 bits: True = -1, False = 0
    Bytes = 0x2011, // array of unsigned bytes
};

inline constexpr std::int16_t VARIANT_TRUE = -1;
inline constexpr std::int16_t VARIANT_FALSE = 0;

class KXCOM_EXPORT Variant {
  public:
    Variant() = default;
    Variant(bool b) : type_(VarType::Bool), v_(b ? VARIANT_TRUE : VARIANT_FALSE) {}
    Variant(std::int16_t i) : type_(VarType::Int16), v_(i) {}
    Variant(std::int32_t i) : type_(VarType::Int32), v_(i) {}
    Variant(double d) : type_(VarType::Double), v_(d) {}
    Variant(const QString& s) : type_(VarType::String), v_(s) {}
    Variant(const char* utf8) : Variant(QString::fromUtf8(utf8)) {}
    Variant(const QByteArray& bytes) : type_(VarType::Bytes), v_(bytes) {}
    Variant(const Ptr<IDispatch>& obj) : type_(VarType::Object), v_(obj) {}
    // An object reference (AddRef'ed here); null gives Nothing.
    static Variant fromObject(IDispatch* obj) { return Variant(Ptr<IDispatch>(obj)); }
    // A Boolean from its 16-bit form: any non-zero value is True (stored as -1).
    static Variant fromBoolValue(std::int16_t raw) { return Variant(raw != 0); }

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    void clear() { *this = Variant(); }
    // The classic name of the type: "Empty", "Boolean", "Integer", "Long", "Double",
    // "String", "Byte()", "Object".
    QString typeName() const;

    bool toBool() const;
    // The 16-bit form of toBool(): -1 or 0.
    std::int16_t toBoolValue() const { return toBool() ? VARIANT_TRUE : VARIANT_FALSE; }
    // Doubles round half to even; out of range raises DISP_E_OVERFLOW.
    std::int16_t toInt16() const;
    std::int32_t toInt32() const;
    double toDouble() const;
    QString toString() const;
    // A string gives its UTF-16LE bytes, as the classic runtime does.
    QByteArray toBytes() const;
    // Raises DISP_E_TYPEMISMATCH unless the value is an object reference (maybe Nothing).
    Ptr<IDispatch> toObject() const;

    // The value coerced to `type`.
    Variant changeType(VarType type) const;

    // Same type and same value (objects: the same reference).
    friend KXCOM_EXPORT bool operator==(const Variant& a, const Variant& b);

  private:
    double numericValue() const; // Empty, Boolean and numbers; strings parsed

    VarType type_ = VarType::Empty;
    std::variant<std::monostate, std::int16_t, std::int32_t, double, QString, QByteArray,
                 Ptr<IDispatch>>
        v_;
};

} // namespace com
