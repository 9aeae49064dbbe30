/*
 * Makes objects by class name through createObject and runs late-bound calls, turning the failure
 * codes and filled exception details from Invoke into a thrown com::Error.
 */
#include "client.h"

#include "host.h"

namespace com {

Dispatch Dispatch::create(const QString& progId) {
    return Dispatch(createObject(progId));
}

Variant Dispatch::invoke(DispId id, std::uint16_t kind, std::span<Variant* const> args) {
    if (!obj_) throw Error(E_POINTER, QStringLiteral("Object variable not set"));
    Variant result;
    ExcepInfo excep;
    const HRESULT hr = obj_->Invoke(id, kind, args, &result, &excep);
    if (hr == DISP_E_EXCEPTION) {
        // An scode that is not a failure falls back to DISP_E_EXCEPTION, so the raised error
        // always carries a failure code.
        const HRESULT code = failed(excep.scode) ? excep.scode : DISP_E_EXCEPTION;
        const QString text = excep.description.isEmpty() ? errorText(code) : excep.description;
        throw Error(code, text, excep.source);
    }
    if (failed(hr))
        throw Error(hr, QStringLiteral("%1 (dispatch id %2)").arg(errorText(hr), hexCode(id)));
    return result;
}

} // namespace com
