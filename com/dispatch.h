#pragma once
// A dispatch interface declared as a table: each row maps a dispatch id and a kind
// (method, property get, let or set) to a handler. Rows, not a switch:
//
//   class Lamp : public com::DispatchObject<Lamp, com::IDispatch> {
//   public:
//       static const com::DispatchTable<Lamp>& dispatchTable();
//       com::Variant on() const;              // property get
//       void setOn(const com::Variant& v);    // property let
//       void rename(com::Variant& name);      // method with a by-reference argument
//   };
//
//   const com::DispatchTable<Lamp>& Lamp::dispatchTable() {
//       using T = com::DispatchTable<Lamp>;
//       static const T table{{
//           T::get(0x1, "On", &Lamp::on),
//           T::let(0x1, "On", &Lamp::setOn),
//           T::method(0x2, "Rename", &Lamp::rename),
//           T::method(0x3, "Blink", 2, [](Lamp& l, const com::Call& c) { ... }),
//       }};
//       return table;
//   }
//
// A handler fails a call by throwing com::Error (or any std::exception); the caller gets
// DISP_E_EXCEPTION with the code and text in ExcepInfo.
#include <QString>

#include <functional>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "interfaces.h"
#include "kxcom_export.h"
#include "object.h"
#include "variant.h"

namespace com {

// The arguments and result slot of one call, as a handler sees them.
class Call {
  public:
    Call(std::span<Variant* const> args, Variant* result) : args_(args), result_(result) {}

    std::size_t count() const { return args_.size(); }
    // Writing to an argument writes back to the caller: do so only for by-reference ones.
    Variant& arg(std::size_t i) const { return *args_[i]; }
    // The assigned value of a let or set (the last argument).
    Variant& value() const { return *args_.back(); }
    void setResult(Variant v) const {
        if (result_) *result_ = std::move(v);
    }

  private:
    std::span<Variant* const> args_;
    Variant* result_;
};

namespace detail {

struct MemberKey {
    DispId id;
    std::uint16_t kind;
    int argc;
};

// Picks the row for (id, kind) among `keys`, checking the argument count; -1 and the
// failure code when there is none.
KXCOM_EXPORT int findMember(const std::vector<MemberKey>& keys, DispId id, std::uint16_t kind,
                            std::span<Variant* const> args, HRESULT* hr);
// Rejects two rows with the same id and kind (a mistake in a table, caught at start-up).
KXCOM_EXPORT void checkUnique(const std::vector<MemberKey>& keys);
// Runs a handler and turns what it throws into DISP_E_EXCEPTION with *excep filled.
KXCOM_EXPORT HRESULT runHandler(const std::function<void()>& run, ExcepInfo* excep,
                                const QString& source);

template <class T, class R, class... A, std::size_t... I>
void callMember(R (T::*f)(A...), T& self, const Call& c, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>)
        (self.*f)(c.arg(I)...);
    else
        c.setResult(Variant((self.*f)(c.arg(I)...)));
}

template <class T, class R, class... A, std::size_t... I>
void callMember(R (T::*f)(A...) const, T& self, const Call& c, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>)
        (self.*f)(c.arg(I)...);
    else
        c.setResult(Variant((self.*f)(c.arg(I)...)));
}

} // namespace detail

template <class T> class DispatchTable {
  public:
    using Handler = std::function<void(T&, const Call&)>;

    struct Member {
        DispId id;
        const char* name;
        std::uint16_t kind;
        int argc; // including the assigned value of a let or set
        Handler handler;
    };

    DispatchTable(std::initializer_list<Member> members, QString source = {})
        : members_(members), source_(std::move(source)) {
        for (const Member& m : members_)
            keys_.push_back({m.id, m.kind, m.argc});
        detail::checkUnique(keys_);
    }

    // A member function whose parameters are all Variant& (by reference) or
    // const Variant& (by value); its result, when it has one, becomes the call's result.
    template <class F> static Member method(DispId id, const char* name, F f) {
        return bind(id, name, Method, f);
    }
    static Member method(DispId id, const char* name, int argc, Handler h) {
        return {id, name, Method, argc, std::move(h)};
    }
    // A row with a handler of its own and an explicit argument count.
    static Member entry(DispId id, const char* name, std::uint16_t kind, int argc, Handler h) {
        return {id, name, kind, argc, std::move(h)};
    }
    template <class F> static Member get(DispId id, const char* name, F f) {
        return bind(id, name, PropertyGet, f);
    }
    template <class F> static Member let(DispId id, const char* name, F f) {
        return bind(id, name, PropertyPut, f);
    }
    template <class F> static Member set(DispId id, const char* name, F f) {
        return bind(id, name, PropertyPutRef, f);
    }

    HRESULT invoke(T& self, DispId id, std::uint16_t kind, std::span<Variant* const> args,
                   Variant* result, ExcepInfo* excep) const {
        HRESULT hr = S_OK;
        const int row = detail::findMember(keys_, id, kind, args, &hr);
        if (row < 0) return hr;
        if (result) result->clear();
        const Call call(args, result);
        const Handler& h = members_[row].handler;
        return detail::runHandler([&] { h(self, call); }, excep, source_);
    }

    const std::vector<Member>& members() const { return members_; }

  private:
    template <class R, class... A>
    static Member bind(DispId id, const char* name, std::uint16_t kind, R (T::*f)(A...)) {
        return {id, name, kind, int(sizeof...(A)), [f](T& self, const Call& c) {
                    detail::callMember(f, self, c, std::index_sequence_for<A...>{});
                }};
    }
    template <class R, class... A>
    static Member bind(DispId id, const char* name, std::uint16_t kind, R (T::*f)(A...) const) {
        return {id, name, kind, int(sizeof...(A)), [f](T& self, const Call& c) {
                    detail::callMember(f, self, c, std::index_sequence_for<A...>{});
                }};
    }

    std::vector<Member> members_;
    std::vector<detail::MemberKey> keys_;
    QString source_;
};

// A dual interface of a component: IDispatch with an identifier of its own.
template <Guid Iid> class DispInterface : public IDispatch {
  public:
    static constexpr Guid iid = Iid;

  protected:
    ~DispInterface() = default;
};

// Base of a component class whose calls go through T::dispatchTable(). `Primary` is
// IDispatch or a DispInterface; `More` are further interfaces (IControlWindow).
template <class T, class Primary, class... More>
class DispatchObject : public Object<Primary, More...> {
    static_assert(std::is_base_of_v<IDispatch, Primary>);

  public:
    using Object<Primary, More...>::Object;

    HRESULT Invoke(DispId id, std::uint16_t kind, std::span<Variant* const> args, Variant* result,
                   ExcepInfo* excep) override {
        return T::dispatchTable().invoke(static_cast<T&>(*this), id, kind, args, result, excep);
    }
};

} // namespace com
