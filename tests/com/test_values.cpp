// Identifiers and variants: parsing and printing of identifiers, and the coercions of the
// classic runtime (Booleans as -1, banker's rounding, overflow and type mismatch).
#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <limits>

#include "guid.h"
#include "variant.h"

using com::Guid;
using com::Variant;
using com::VarType;

namespace {

// Reference value that every accepted spelling below must parse to.
constexpr Guid kDovCtrl{
    0xAEC3D0BF, 0xF7D2, 0x4D9E, {0xA6, 0x7B, 0x3F, 0x3A, 0x56, 0x2C, 0xF6, 0x19}};

// Braces are optional, hex digits may be in any case and surrounding spaces are ignored, but
// printing always gives braced upper case.
TEST(Guid, ParsesAnyCaseWithOrWithoutBracesAndPrintsBracedUpperCase) {
    for (const char* text :
         {"{AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619}", "{aec3d0bf-f7d2-4d9e-a67b-3f3a562cf619}",
          "AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619", "  {AEC3D0BF-f7d2-4D9E-A67B-3F3A562CF619} "}) {
        SCOPED_TRACE(text);
        const auto g = Guid::parse(QString::fromLatin1(text));
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(*g, kDovCtrl);
        EXPECT_EQ(g->toString(), QStringLiteral("{AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619}"));
    }
    EXPECT_EQ(com::IDispatch::iid.toString(),
              QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
    // A default-constructed Guid counts as null.
    EXPECT_TRUE(Guid().isNull());
}

TEST(Guid, RejectsMalformedText) {
    // Rejected: empty text, empty braces, a digit short, an unclosed brace, parentheses, a
    // misplaced hyphen, a non-hex digit, trailing text and a sign.
    for (const char* text :
         {"", "{}", "AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF61", "{AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619",
          "(AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619)", "{AEC3D0BF-F7D2-4D9E-A67B3-F3A562CF619}",
          "{AEC3D0BG-F7D2-4D9E-A67B-3F3A562CF619}", "{AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619}x",
          "{+EC3D0BF-F7D2-4D9E-A67B-3F3A562CF619}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Guid::parse(QString::fromLatin1(text)).has_value());
    }
    // fromString throws where parse would return no value, and the message quotes the rejected
    // text.
    try {
        Guid::fromString(u"not an id");
        FAIL() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.code(), com::E_INVALIDARG);
        EXPECT_TRUE(e.description().contains(QStringLiteral("not an id")));
    }
}

TEST(Guid, ComparesAndHashesByValue) {
    Guid other = kDovCtrl;
    // Flipping one bit of the last byte is enough to make the identifiers differ.
    other.data4[7] ^= 1;
    EXPECT_NE(kDovCtrl, other);
    // Unequal identifiers are always ordered one way or the other.
    EXPECT_TRUE(kDovCtrl < other || other < kDovCtrl);
    // The first two entries are equal values, so the set keeps two.
    const QSet<Guid> set{kDovCtrl, Guid::fromString(kDovCtrl.toString()), other};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(std::hash<Guid>{}(kDovCtrl),
              std::hash<Guid>{}(Guid::fromString(kDovCtrl.toString())));
}

TEST(Variant, BooleansAreMinusOneOrZero) {
    EXPECT_EQ(Variant(true).toBoolValue(), -1);
    EXPECT_EQ(Variant(false).toBoolValue(), 0);
    EXPECT_EQ(Variant(true).toInt16(), -1);
    // Any non-zero 16-bit form is True and is stored as -1.
    EXPECT_EQ(Variant::fromBoolValue(1), Variant(true));
    EXPECT_EQ(Variant::fromBoolValue(1).toInt32(), -1);
    EXPECT_EQ(Variant(true).type(), VarType::Bool);
    // Equality compares the type too, so a Boolean True and a 16-bit -1 differ despite equal bits.
    EXPECT_NE(Variant(true), Variant(std::int16_t(-1))); // same bits, other type
}

// One row of the coercion table. When error is S_OK, the conversion must succeed and give
// expected.
struct Coercion {
    const char* name;
    Variant in;
    VarType to;
    Variant expected; // ignored when error is set
    com::HRESULT error = com::S_OK;
};

// GoogleTest prints a parameter through this, so a failing row shows its name instead of raw
// bytes.
void PrintTo(const Coercion& c, std::ostream* os) {
    *os << c.name;
}

// Expected values need the exact 16-bit type because Variant equality is typed.
std::int16_t i16(int v) {
    return static_cast<std::int16_t>(v);
}
// Builds a byte array from literal bytes, including zeros that a string literal would cut off.
QByteArray bytes(std::initializer_list<unsigned char> b) {
    return QByteArray(reinterpret_cast<const char*>(std::data(b)), qsizetype(b.size()));
}

class VariantCoercion : public ::testing::TestWithParam<Coercion> {};

TEST_P(VariantCoercion, GivesTheClassicResultOrError) {
    const Coercion& c = GetParam();
    // An error row passes only if changeType throws com::Error with that code; any value it
    // returns fails the test.
    if (c.error != com::S_OK) {
        try {
            const Variant out = c.in.changeType(c.to);
            FAIL() << "expected an error, got " << out.toString().toStdString();
        } catch (const com::Error& e) {
            EXPECT_EQ(e.code(), c.error) << e.what();
        }
        return;
    }
    const Variant out = c.in.changeType(c.to);
    // The type is checked on its own first, so a value that is right but of the wrong type fails
    // with a clear message.
    EXPECT_EQ(out.type(), c.expected.type());
    EXPECT_EQ(out, c.expected) << out.toString().toStdString() << " vs "
                               << c.expected.toString().toStdString();
}

const com::HRESULT kMismatch = com::DISP_E_TYPEMISMATCH;
const com::HRESULT kOverflow = com::DISP_E_OVERFLOW;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Conversions to integers round half to even before the range check. For example, 2.5 becomes 2
// and 3.5 becomes 4, and 32767.5 rounds to 32768 and overflows while -32768.5 rounds to -32768 and
// fits. Each row's name also serves as its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantCoercion,
    ::testing::Values(
        // Booleans and Empty.
        Coercion{"TrueToInteger", true, VarType::Int16, i16(-1)},
        Coercion{"TrueToLong", true, VarType::Int32, -1},
        Coercion{"TrueToDouble", true, VarType::Double, -1.0},
        Coercion{"TrueToString", true, VarType::String, "True"},
        Coercion{"FalseToString", false, VarType::String, "False"},
        Coercion{"EmptyToBool", Variant(), VarType::Bool, false},
        Coercion{"EmptyToInteger", Variant(), VarType::Int16, i16(0)},
        Coercion{"EmptyToString", Variant(), VarType::String, ""},
        Coercion{"IntegerToBool", i16(5), VarType::Bool, true},
        Coercion{"ZeroDoubleToBool", 0.0, VarType::Bool, false},
        // Round half to even, then range.
        Coercion{"TwoPointFive", 2.5, VarType::Int16, i16(2)},
        Coercion{"ThreePointFive", 3.5, VarType::Int16, i16(4)},
        Coercion{"MinusTwoPointFive", -2.5, VarType::Int16, i16(-2)},
        Coercion{"MinusThreePointFive", -3.5, VarType::Int16, i16(-4)},
        Coercion{"TwoPointSix", 2.6, VarType::Int32, 3},
        Coercion{"BelowHalf", 2.4999, VarType::Int32, 2},
        Coercion{"IntegerTop", 32767.4, VarType::Int16, i16(32767)},
        Coercion{"RoundsOverTop", 32767.5, VarType::Int16, Variant(), kOverflow},
        Coercion{"RoundsToBottom", -32768.5, VarType::Int16, i16(-32768)},
        Coercion{"LongToIntegerOverflow", 70000, VarType::Int16, Variant(), kOverflow},
        Coercion{"LongToIntegerBottom", -32768, VarType::Int16, i16(-32768)},
        Coercion{"LongOverflow", 2147483647.5, VarType::Int32, Variant(), kOverflow},
        Coercion{"NaNOverflows", kNaN, VarType::Int16, Variant(), kOverflow},
        // Strings to numbers and Booleans.
        Coercion{"PaddedNumber", " 42 ", VarType::Int16, i16(42)},
        Coercion{"DecimalString", "2.5", VarType::Int16, i16(2)},
        Coercion{"HexIsInteger", "&HFFFF", VarType::Int16, i16(-1)},
        Coercion{"LongHex", "&H10000", VarType::Int32, 65536},
        Coercion{"Exponent", "1e3", VarType::Int32, 1000},
        Coercion{"NegativeDouble", "-1.5", VarType::Double, -1.5},
        Coercion{"StringOverflow", "40000", VarType::Int16, Variant(), kOverflow},
        Coercion{"TrailingJunk", "12abc", VarType::Int16, Variant(), kMismatch},
        Coercion{"EmptyStringToInteger", "", VarType::Int16, Variant(), kMismatch},
        Coercion{"EmptyStringToBool", "", VarType::Bool, Variant(), kMismatch},
        Coercion{"InfinityIsNoNumber", "inf", VarType::Double, Variant(), kMismatch},
        Coercion{"WordTrue", "true", VarType::Bool, true},
        Coercion{"WordFalse", " FALSE ", VarType::Bool, false},
        Coercion{"ZeroString", "0", VarType::Bool, false},
        Coercion{"WordYes", "yes", VarType::Bool, Variant(), kMismatch},
        // Numbers to strings.
        Coercion{"Half", 0.5, VarType::String, "0.5"},
        Coercion{"Third", 1.0 / 3, VarType::String, "0.333333333333333"},
        Coercion{"Large", 1e20, VarType::String, "1E+20"},
        Coercion{"WholeDouble", 2.0, VarType::String, "2"},
        Coercion{"NegativeLong", -7, VarType::String, "-7"},
        // Byte arrays are UTF-16LE when they meet strings; nothing else converts.
        Coercion{"BytesToString", bytes({0x41, 0, 0x42, 0}), VarType::String, "AB"},
        Coercion{"StringToBytes", "AB", VarType::Bytes, bytes({0x41, 0, 0x42, 0})},
        Coercion{"BytesToInteger", bytes({1, 2}), VarType::Int16, Variant(), kMismatch},
        Coercion{"NumberToBytes", 5, VarType::Bytes, Variant(), kMismatch},
        // Objects only convert to objects.
        Coercion{"NothingToString", Variant::fromObject(nullptr), VarType::String, Variant(),
                 kMismatch},
        Coercion{"NothingToBool", Variant::fromObject(nullptr), VarType::Bool, Variant(),
                 kMismatch},
        Coercion{"NothingStaysObject", Variant::fromObject(nullptr), VarType::Object,
                 Variant::fromObject(nullptr)},
        Coercion{"StringToObject", "x", VarType::Object, Variant(), kMismatch},
        Coercion{"EmptyToObject", Variant(), VarType::Object, Variant(), kMismatch}),
    [](const ::testing::TestParamInfo<Coercion>& info) { return std::string(info.param.name); });

} // namespace
