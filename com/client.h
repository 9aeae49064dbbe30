#pragma once
// Calling an object late-bound, by dispatch id, as a host program does:
//
//   com::Dispatch ctl = com::Dispatch::create("KXDevice.DOVCtrl");
//   if (ctl.get(0x68030005).toBool()) {         // isConnected
//       com::Variant cmd = ":FETC:ALLC?";
//       ctl.call(0x60030017, com::ref(cmd));     // SendCmd, by reference
//       QString reply = ctl.get(0x68030001).toString();
//   }
//   ctl.let(0x68030006, false);                  // AutoQuery = False
//
// Arguments are passed by value unless wrapped in com::ref(), whose variable receives what
// the member writes back. A failed call raises com::Error with the code and description.
#include <QString>

#include <array>
#include <functional>
#include <type_traits>
#include <utility>

#include "interfaces.h"
#include "kxcom_export.h"
#include "ptr.h"
#include "variant.h"

namespace com {

// A by-reference argument: a Variant, or a QString that receives the written-back value
// as a string.
struct ByRef {
    Variant* target = nullptr;
    QString* text = nullptr;
};
inline ByRef ref(Variant& v) {
    return {&v, nullptr};
}
inline ByRef ref(QString& s) {
    return {nullptr, &s};
}

class KXCOM_EXPORT Dispatch {
  public:
    Dispatch() = default;
    explicit Dispatch(Ptr<IDispatch> obj) : obj_(std::move(obj)) {}
    // By registered class name; raises com::Error (see createObject).
    static Dispatch create(const QString& progId);

    template <class... A> Variant call(DispId id, A&&... args) {
        return invokeWith(id, Method, std::forward<A>(args)...);
    }
    template <class... A> Variant get(DispId id, A&&... args) {
        return invokeWith(id, PropertyGet, std::forward<A>(args)...);
    }
    // Property let; `value` may be a com::ref().
    template <class V> void let(DispId id, V&& value) {
        invokeWith(id, PropertyPut, std::forward<V>(value));
    }
    // Property set with an object reference (Nothing when null).
    void set(DispId id, const Ptr<IDispatch>& obj) { invokeWith(id, PropertyPutRef, Variant(obj)); }

    // The raw call: raises com::Error on failure, else returns the result.
    Variant invoke(DispId id, std::uint16_t kind, std::span<Variant* const> args);

    const Ptr<IDispatch>& object() const { return obj_; }
    explicit operator bool() const { return bool(obj_); }
    void reset() { obj_.reset(); }

  private:
    struct Slot {
        Variant value;
        Variant* target = nullptr;
        QString* text = nullptr;
    };

    static Slot slotFor(ByRef r) {
        Slot s;
        if (r.text) {
            s.value = Variant(*r.text);
            s.text = r.text;
        } else {
            s.target = r.target;
        }
        return s;
    }
    template <class A> static Slot slotFor(A&& a) {
        Slot s;
        s.value = Variant(std::forward<A>(a));
        return s;
    }

    template <class... A> Variant invokeWith(DispId id, std::uint16_t kind, A&&... args) {
        std::array<Slot, sizeof...(A)> argSlots{slotFor(std::forward<A>(args))...};
        std::array<Variant*, sizeof...(A)> ptrs{};
        for (std::size_t i = 0; i < argSlots.size(); ++i)
            ptrs[i] = argSlots[i].target ? argSlots[i].target : &argSlots[i].value;
        Variant result = invoke(id, kind, ptrs);
        for (Slot& s : argSlots)
            if (s.text) *s.text = s.value.toString();
        return result;
    }

    Ptr<IDispatch> obj_;
};

} // namespace com
