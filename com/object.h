#pragma once
// Reference counting and QueryInterface for the objects of a component library.
//
//   class Widget : public com::Object<com::IDispatch, com::IControlWindow> {
//   public:
//       explicit Widget(com::ModuleCounter& m) : Object(m) {}
//       ...
//   };
//
// Every live object holds one count on its library's ModuleCounter, which is what
// DllCanUnloadNow looks at.
#include <atomic>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "interfaces.h"
#include "kxcom_export.h"

namespace com {

// Live objects and server locks of one component library.
class KXCOM_EXPORT ModuleCounter {
  public:
    void lock() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
    void unlock() noexcept { count_.fetch_sub(1, std::memory_order_acq_rel); }
    long count() const noexcept { return count_.load(std::memory_order_acquire); }

  private:
    std::atomic<long> count_{0};
};

template <class... Interfaces> class Object : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0);
    static_assert((std::is_base_of_v<IUnknown, Interfaces> && ...));

  public:
    explicit Object(ModuleCounter& module) : module_(module) { module_.lock(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { module_.unlock(); }

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        IUnknown* found = nullptr;
        if (iid == IUnknown::iid)
            found = static_cast<First*>(this);
        else
            ((found = match<Interfaces>(iid)) || ...);
        // Each interface inherits IUnknown alone, so the IUnknown* of an interface's
        // subobject has that subobject's address: it is the pointer to hand out.
        *out = found;
        if (!found) return E_NOINTERFACE;
        found->AddRef();
        return S_OK;
    }

    std::uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

    std::uint32_t Release() override {
        const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    std::uint32_t refCount() const { return refs_.load(); }

  protected:
    ModuleCounter& module() const { return module_; }

  private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    template <class I> IUnknown* match(const Guid& iid) {
        if (iid == I::iid) return static_cast<I*>(this);
        // A dual interface also answers for IDispatch.
        if constexpr (std::is_base_of_v<IDispatch, I> && !std::is_same_v<IDispatch, I>)
            if (iid == IDispatch::iid) return static_cast<IDispatch*>(static_cast<I*>(this));
        return nullptr;
    }

    ModuleCounter& module_;
    std::atomic<std::uint32_t> refs_{1};
};

} // namespace com
