#pragma once
// An owning reference to a reference-counted interface: AddRef on copy, Release when it
// lets go. The layer's equivalent of a smart interface pointer.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "guid.h"
#include "hresult.h"

namespace com {

template <class T> class Ptr {
  public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    // Takes a new reference (AddRef).
    explicit Ptr(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    Ptr(const Ptr& o) noexcept : Ptr(o.p_) {}
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& o)
    noexcept : Ptr(static_cast<T*>(o.get())) {}
    ~Ptr() { reset(); }

    Ptr& operator=(const Ptr& o) noexcept {
        Ptr(o).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept {
        Ptr(std::move(o)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    // Adopts a reference that the caller already owns (no AddRef), e.g. one handed out
    // by QueryInterface or CreateInstance.
    static Ptr adopt(T* p) noexcept {
        Ptr r;
        r.p_ = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange(p_, nullptr); }

    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    void swap(Ptr& o) noexcept { std::swap(p_, o.p_); }

    // Releases what is held and hands out the slot for an out-parameter (void**).
    void** put() noexcept {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // QueryInterface for U (U::iid); empty when the object does not have it.
    template <class U> Ptr<U> query() const noexcept {
        Ptr<U> r;
        if (p_) p_->QueryInterface(U::iid, r.put());
        return r;
    }

    friend bool operator==(const Ptr& a, const Ptr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

  private:
    T* p_ = nullptr;
};

} // namespace com
