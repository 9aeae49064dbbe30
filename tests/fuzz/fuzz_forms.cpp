// The runtime's number reading (Val, IsNumeric, CDbl, CInt, CLng) of typed and received
// texts, and Format with the masks it is given. The input is a text; its first eight bytes
// are also taken as a double for Format and the date values, and what follows them as the
// mask.
#include "fuzz_support.h"

#include "platform/errors.h"
#include "platform/forms.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// Runs a conversion that may raise the runtime's errors; only these errors are expected.
template <class F> void mayRaise(F f, std::initializer_list<int> numbers) {
    try {
        f();
    } catch (const kx::RuntimeError& e) {
        bool known = false;
        for (int n : numbers)
            known = known || e.number == n;
        kxfuzz::require(known, "a conversion raises an error it does not name");
    }
}

// A digit mask that shows at least one integer digit ("0.0", "##0.0#"): what it gives is
// always a number ("#" alone gives "" for 0).
bool showsDigits(const QString& mask) {
    bool point = false;
    bool intZero = false;
    for (QChar c : mask) {
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (c == QLatin1Char('0'))
            intZero = intZero || !point;
        else if (c != QLatin1Char('#'))
            return false;
    }
    return intZero;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(kxfuzz::bytes(data, size));

    double val = 0;
    bool valRead = true;
    try {
        val = kx::Val(text);
    } catch (const kx::RuntimeError& e) {
        kxfuzz::require(e.number == 6, "Val raises only Overflow");
        valRead = false;
    }
    if (kx::IsNumeric(text)) {
        kxfuzz::require(valRead, "a numeric text is read by Val");
        const double cdbl = kx::CDbl(text);
        kxfuzz::require(cdbl == val || (std::isnan(cdbl) && std::isnan(val)),
                        "CDbl and Val read a numeric text alike");
    }
    mayRaise([&] { kx::CInt(text); }, {6, 13});
    mayRaise([&] { kx::CLng(text); }, {6, 13});

    if (size < sizeof(double)) return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const QString mask = QString::fromUtf8(kxfuzz::bytes(data + sizeof value, size - sizeof value));
    const QString formatted = kx::Format(value, mask);
    if (std::isfinite(value) && showsDigits(mask))
        kxfuzz::require(kx::IsNumeric(formatted), "a digit mask gives a number");
    if (std::isfinite(value) && value != 0) {
        // CStr's own conversion against the library's exact %.15G.
        char ours[32], theirs[64];
        const int length = kx::CStrTo(ours, value);
        const auto res =
            std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::general, 15);
        for (char* c = theirs; c != res.ptr; ++c)
            if (*c == 'e') *c = 'E';
        kxfuzz::require(std::string_view(ours, size_t(length)) ==
                            std::string_view(theirs, size_t(res.ptr - theirs)),
                        "CStr writes what %.15G writes");
    }
    kx::CStr(value);
    mayRaise([&] { kx::CInt(value); }, {6});
    mayRaise([&] { kx::CLng(value); }, {6});
    const QDateTime moment = kx::fromOleDate(value);
    kx::Format(moment, mask);
    kx::toOleDate(moment);
    return 0;
}
