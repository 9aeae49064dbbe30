#pragma once
// The interfaces that a component and its host share. Host and components are built by the
// same compiler against the same Qt, so the virtual tables are the binary contract: add
// new interfaces with new identifiers, never change these.
#include <cstdint>
#include <span>

#include <QString>

#include "guid.h"
#include "hresult.h"

class QWidget;

namespace com {

class Variant;

// Member identifier of a dispatch interface.
using DispId = std::int32_t;

// What a call does with a member. Flags, so that a caller that does not know whether a
// name is a method or a property can pass Method | PropertyGet.
enum InvokeKind : std::uint16_t {
    Method = 0x1,
    PropertyGet = 0x2,
    PropertyPut = 0x4,    // "let": assign a value
    PropertyPutRef = 0x8, // "set": assign an object reference
};

// Filled by a component when a call fails with DISP_E_EXCEPTION.
struct ExcepInfo {
    HRESULT scode = S_OK; // the failure's own code
    QString source;       // registered class name of the component, when known
    QString description;
};

class IUnknown {
  public:
    static constexpr Guid iid{
        0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // Stores an AddRef'ed pointer to the interface `iid` in *out, or nullptr and
    // E_NOINTERFACE.
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::uint32_t AddRef() = 0;
    // The object deletes itself when the last reference goes.
    virtual std::uint32_t Release() = 0;

  protected:
    ~IUnknown() = default;
};

class IDispatch : public IUnknown {
  public:
    static constexpr Guid iid{
        0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    // Calls member `id`. `args` are in their natural left-to-right order; for PropertyPut
    // and PropertyPutRef the value to assign is the last one. Every argument is passed by
    // pointer: the member writes back through the pointer of an argument that it takes by
    // reference and leaves the others alone. `result` may be null when the caller does not
    // want one. On DISP_E_EXCEPTION, *excep (when given) describes the failure.
    virtual HRESULT Invoke(DispId id, std::uint16_t kind, std::span<Variant* const> args,
                           Variant* result, ExcepInfo* excep) = 0;

  protected:
    ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
  public:
    static constexpr Guid iid{
        0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

    virtual HRESULT CreateInstance(const Guid& iid, void** out) = 0;
    // Keeps the component library loaded while locked, without any object alive.
    virtual HRESULT LockServer(bool lock) = 0;

  protected:
    ~IClassFactory() = default;
};

// Implemented by a component that has a window (a control): hands its top widget to the
// host, which places it in one of its own widgets. The component keeps owning the widget
// and deletes it with the object; the host gives it back (reparents it away) before it
// destroys the widget it placed it in.
class IControlWindow : public IUnknown {
  public:
    static constexpr Guid iid{
        0x5C8E2A4D, 0x3B71, 0x4F09, {0x9A, 0x6E, 0x21, 0xD4, 0x7C, 0x0B, 0x85, 0xF3}};

    virtual QWidget* GetWindow() = 0;

  protected:
    ~IControlWindow() = default;
};

} // namespace com
