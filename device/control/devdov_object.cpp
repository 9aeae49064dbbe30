#include "devdov_object.h"

#include "com/dispatch.h"
#include "com/hresult.h"
#include "visa/visacom.h"

namespace kxdevice {

namespace {

// The formatted-I/O object as the host sees it: it offers no members of its own.
class FormattedIOObject : public com::DispatchObject<FormattedIOObject, com::IDispatch> {
  public:
    // Counted with the control's library, whose code the object runs.
    FormattedIOObject(com::ModuleCounter& module, std::shared_ptr<visacom::FormattedIO488> io)
        : DispatchObject(module), io_(std::move(io)) {}
    static const com::DispatchTable<FormattedIOObject>& dispatchTable() {
        static const com::DispatchTable<FormattedIOObject> table{{}, "VisaComLib.FormattedIO488"};
        return table;
    }
    const std::shared_ptr<visacom::FormattedIO488>& io() const { return io_; }

  private:
    std::shared_ptr<visacom::FormattedIO488> io_;
};

} // namespace

com::Variant wrapDevDOV(com::ModuleCounter& module,
                        const std::shared_ptr<visacom::FormattedIO488>& io) {
    if (!io) return com::Variant(com::Ptr<com::IDispatch>());
    return com::Variant(com::Ptr<com::IDispatch>::adopt(new FormattedIOObject(module, io)));
}

std::shared_ptr<visacom::FormattedIO488> unwrapDevDOV(const com::Variant& value) {
    const com::Ptr<com::IDispatch> obj = value.toObject();
    if (!obj) return nullptr;
    auto* ours = dynamic_cast<FormattedIOObject*>(obj.get());
    if (!ours) throw com::Error(com::DISP_E_TYPEMISMATCH, "devDOV takes a FormattedIO488 object");
    return ours->io();
}

} // namespace kxdevice
