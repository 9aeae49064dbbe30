/*
 * Holds the untemplated steps of a dispatch table. findMember looks up a row and validates the
 * call's arguments. checkUnique rejects malformed tables when one is built. runHandler runs the
 * chosen handler and converts anything it throws into DISP_E_EXCEPTION with exception details.
 */
#include "dispatch.h"

#include <stdexcept>

namespace com {
namespace detail {

int findMember(const std::vector<MemberKey>& keys, DispId id, std::uint16_t kind,
               std::span<Variant* const> args, HRESULT* hr) {
    int row = -1;
    // With several kinds asked for (Method | PropertyGet), the lowest one that the
    // member has wins.
    for (std::uint16_t bit : {Method, PropertyGet, PropertyPut, PropertyPutRef}) {
        // For example, kind Method|PropertyGet with only a PropertyGet row for this id: the Method
        // pass finds nothing, and the PropertyGet pass picks that row.
        if (!(kind & bit)) continue;
        for (std::size_t i = 0; i < keys.size() && row < 0; ++i)
            if (keys[i].id == id && keys[i].kind == bit) row = int(i);
        if (row >= 0) break;
    }
    if (row < 0) {
        *hr = DISP_E_MEMBERNOTFOUND;
        return -1;
    }
    // Counts must match exactly, with no optional arguments; for a let or set, the assigned value
    // is part of the count.
    if (std::size_t(keys[row].argc) != args.size()) {
        *hr = DISP_E_BADPARAMCOUNT;
        return -1;
    }
    for (Variant* a : args) {
        if (!a) {
            *hr = E_POINTER;
            return -1;
        }
    }
    *hr = S_OK;
    return row;
}

void checkUnique(const std::vector<MemberKey>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const MemberKey& k = keys[i];
        // A kind that combines several bits, or is zero, is rejected, because findMember only ever
        // matches single bits.
        if (k.kind != Method && k.kind != PropertyGet && k.kind != PropertyPut &&
            k.kind != PropertyPutRef)
            throw std::logic_error("dispatch table: a row must have exactly one kind");
        for (std::size_t j = i + 1; j < keys.size(); ++j)
            if (keys[j].id == k.id && keys[j].kind == k.kind)
                throw std::logic_error("dispatch table: duplicate dispatch id " +
                                       hexCode(k.id).toStdString());
    }
}

HRESULT runHandler(const std::function<void()>& run, ExcepInfo* excep, const QString& source) {
    auto fail = [&](HRESULT code, const QString& text, const QString& from) {
        if (excep) {
            excep->scode = code;
            excep->description = text;
            // The source carried by the thrown error wins; an empty one falls back to the table's
            // source.
            excep->source = from.isEmpty() ? source : from;
        }
        return DISP_E_EXCEPTION;
    };
    try {
        run();
        return S_OK;
    } catch (const Error& e) {
        return fail(e.code(), e.description(), e.source());
    } catch (const std::exception& e) {
        return fail(E_FAIL, QString::fromLocal8Bit(e.what()), {});
    } catch (...) {
        return fail(E_FAIL, errorText(E_FAIL), {});
    }
}

} // namespace detail
} // namespace com
