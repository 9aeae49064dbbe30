#pragma once
// Status codes of the component layer. The values are the published ones, so that a code
// shown in a message means what it means everywhere else.
#include <QString>

#include <cstdint>
#include <stdexcept>

#include "kxcom_export.h"

namespace com {

using HRESULT = std::int32_t;

constexpr HRESULT makeHr(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = makeHr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = makeHr(0x80004002);
inline constexpr HRESULT E_POINTER = makeHr(0x80004003);
inline constexpr HRESULT E_FAIL = makeHr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = makeHr(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = makeHr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = makeHr(0x80070057);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = makeHr(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = makeHr(0x80040154);
inline constexpr HRESULT REGDB_E_WRITEREGDB = makeHr(0x80040151);
inline constexpr HRESULT CO_E_DLLNOTFOUND = makeHr(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = makeHr(0x800401F9);
inline constexpr HRESULT E_PROCNOTFOUND = makeHr(0x8007007F); // an entry point is missing
inline constexpr HRESULT SELFREG_E_CLASS = makeHr(0x80040201);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = makeHr(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = makeHr(0x80020003);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = makeHr(0x80020005);
inline constexpr HRESULT DISP_E_EXCEPTION = makeHr(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = makeHr(0x8002000A);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = makeHr(0x8002000E);

constexpr bool succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool failed(HRESULT hr) {
    return hr < 0;
}

// The standard description of a code ("Class not registered"), or "Error 0x80004005" style
// text for codes this layer does not know.
KXCOM_EXPORT QString errorText(HRESULT hr);

// "0x80040154".
KXCOM_EXPORT QString hexCode(HRESULT hr);

// A failed call, carried as an exception by the helpers that do not return codes (the
// client wrapper, the host's object creation, Variant coercions). A dispatch handler may
// throw it to fail a call with a code of its choice.
class KXCOM_EXPORT Error : public std::runtime_error {
  public:
    explicit Error(HRESULT hr);
    Error(HRESULT hr, const QString& description, const QString& source = {});

    HRESULT code() const noexcept { return hr_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }

  private:
    HRESULT hr_;
    QString description_;
    QString source_;
};

} // namespace com
