// The VISA library functions: a table of handles to resource managers, find lists and
// instrument sessions.
#include "rsrc_pattern.h"
#include "session.h"
#include "system_visa.h"

#include <map>

namespace visa {

namespace {

// Each resource manager owns the ResourceTable loaded when viOpenDefaultRM created it. viFindRsrc
// and viOpen look names up in that table, so two managers can hold different tables.
struct ResourceManagerObject {
    ResourceTable table;
};

// rm records the manager the list was made under, so that closing that manager also erases the
// list. next starts at 1 because viFindRsrc already handed out names[0] in its desc.
struct FindListObject {
    ViSession rm = VI_NULL;
    QStringList names;
    qsizetype next = 1;
};

// Managers, find lists and instrument sessions share one handle space. Since a handle sits in at
// most one of the three maps, viClose and the attribute calls can tell an object's kind by which
// map holds it.
struct Registry {
    std::map<ViObject, std::unique_ptr<ResourceManagerObject>> rms;
    std::map<ViObject, std::unique_ptr<FindListObject>> findLists;
    std::map<ViObject, std::unique_ptr<Instrument>> instruments;
    ViObject lastHandle = 0x1000;

    // Steps forward to the first value that is not VI_NULL and not held in any map. The first
    // handle is 0x1001, and a wrap of the counter passes over VI_NULL.
    ViObject allocate() {
        do {
            ++lastHandle;
        } while (lastHandle == VI_NULL || rms.count(lastHandle) || findLists.count(lastHandle) ||
                 instruments.count(lastHandle));
        return lastHandle;
    }
};

// Never destroyed: sessions still open at exit are left to the operating system rather than
// torn down after Qt has gone.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Gives a raw pointer to the object, or null for an unknown handle. The object is held by a
// unique_ptr in a std::map, so the pointer stays valid until viClose erases the entry.
template <typename Map> auto lookup(Map& map, ViObject vi) -> decltype(map.begin()->second.get()) {
    const auto it = map.find(vi);
    return it == map.end() ? nullptr : it->second.get();
}

// Upper-casing the canonical target means that names differing only in case, or aliases that
// resolve to the same target, count as one resource for locking and port sharing.
QString lockKey(const Resource& r) {
    return r.target.canonical.toUpper();
}

} // namespace

// Outside the anonymous namespace so that the formatted I/O can reach a session's Instrument. A
// closed or unknown handle gives null.
Instrument* findInstrument(ViObject vi) {
    return lookup(registry().instruments, vi);
}

} // namespace visa

using namespace visa;

// Each call makes a separate manager with a freshly loaded table. *vi is written only after the
// table has loaded.
ViStatus viOpenDefaultRM(ViPSession vi) {
    if (!vi) return VI_ERROR_INV_PARAMETER;
    auto rm = std::make_unique<ResourceManagerObject>();
    rm->table = ResourceTable::load();
    *vi = registry().allocate();
    registry().rms[*vi] = std::move(rm);
    return VI_SUCCESS;
}

// The outputs are cleared first, so every failure leaves them empty. Table matches come first,
// then any system-library names not already present, compared ignoring case. For example, table
// matches A and B with system names b and C give the list A, B, C, a count of 3 and desc A.
ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt,
                    ViChar desc[]) {
    if (vi) *vi = VI_NULL;
    if (retCnt) *retCnt = 0;
    if (desc) desc[0] = '\0';
    ResourceManagerObject* rm = lookup(registry().rms, sesn);
    if (!rm) return VI_ERROR_INV_OBJECT;
    QRegularExpression re;
    if (!expr || !compileResourcePattern(QString::fromLatin1(expr), &re)) return VI_ERROR_INV_EXPR;
    auto list = std::make_unique<FindListObject>();
    list->rm = sesn;
    for (const Resource& r : rm->table.resources()) {
        if (re.match(r.name).hasMatch()) list->names << r.name;
    }
    for (const QString& name : systemVisaFind(QString::fromLatin1(expr))) {
        if (!list->names.contains(name, Qt::CaseInsensitive)) list->names << name;
    }
    if (list->names.isEmpty()) return VI_ERROR_RSRC_NFOUND;
    if (retCnt) *retCnt = static_cast<ViUInt32>(list->names.size());
    if (desc) copyToVisaString(list->names.first(), desc);
    // Without vi, the count and first name are still returned but the list is dropped with no
    // handle.
    if (vi) {
        *vi = registry().allocate();
        registry().findLists[*vi] = std::move(list);
    }
    return VI_SUCCESS;
}

ViStatus viFindNext(ViFindList vi, ViChar desc[]) {
    FindListObject* list = lookup(registry().findLists, vi);
    if (!list) return VI_ERROR_INV_OBJECT;
    if (desc) desc[0] = '\0';
    // With names A, B, C: next 1 returns B, next 2 returns C, and from then on every call gives
    // RSRC_NFOUND.
    if (list->next >= list->names.size()) return VI_ERROR_RSRC_NFOUND;
    if (desc) copyToVisaString(list->names[list->next], desc);
    ++list->next;
    return VI_SUCCESS;
}

ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViPSession vi) {
    if (!vi) return VI_ERROR_INV_PARAMETER;
    *vi = VI_NULL;
    ResourceManagerObject* rm = lookup(registry().rms, sesn);
    if (!rm) return VI_ERROR_INV_OBJECT;
    if (!name) return VI_ERROR_INV_RSRC_NAME;
    // Only the three known bits may be set, and exclusive may not be combined with shared. For
    // example, mode 1|2 gives INV_ACC_MODE.
    const bool exclusive = mode & VI_EXCLUSIVE_LOCK;
    if ((mode & ~(VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG)) ||
        (exclusive && (mode & VI_SHARED_LOCK)))
        return VI_ERROR_INV_ACC_MODE;
    Resource resource;
    ViStatus status = resolveResource(rm->table, QString::fromLatin1(name), &resource);
    if (status < VI_SUCCESS) return status;
    resource.target.lockMode = mode & VI_EXCLUSIVE_LOCK;
    // Locks: while a session holds the exclusive lock no other session of the resource opens
    // in this process; the lock is granted beside sessions without one (they only wait
    // their turn, there being one thread). A serial port is opened once: its sessions
    // share the port (as they share the device), each with its own attributes and input.
    const QString key = lockKey(resource);
    std::shared_ptr<Link> link;
    // Looks at every open session whose lockKey equals this one. An exclusive holder refuses the
    // open. A serial holder lends its link, so the port is not opened a second time. Other
    // non-exclusive sessions neither block the open nor share their link.
    for (const auto& [handle, other] : registry().instruments) {
        if (lockKey(other->resource()) != key) continue;
        if (other->exclusive()) return VI_ERROR_RSRC_LOCKED;
        if (other->isSerial()) link = other->link();
    }
    if (!link) {
        // Preset so that a driver returning no link without setting a status reports RSRC_NFOUND.
        status = VI_ERROR_RSRC_NFOUND;
        link = resource.driver->open(resource.target, timeout, &status);
        if (!link) return status;
    }
    *vi = registry().allocate();
    registry().instruments[*vi] =
        std::make_unique<Instrument>(sesn, resource, std::move(link), exclusive);
    return VI_SUCCESS;
}

// Closing a manager also erases every session and find list made under it. Any other handle closes
// only its own object. VI_NULL gives a warning rather than an error.
ViStatus viClose(ViObject vi) {
    Registry& reg = registry();
    if (vi == VI_NULL) return VI_WARN_NULL_OBJECT;
    if (reg.rms.erase(vi)) {
        std::erase_if(reg.instruments, [vi](const auto& e) { return e.second->rm() == vi; });
        std::erase_if(reg.findLists, [vi](const auto& e) { return e.second->rm == vi; });
        return VI_SUCCESS;
    }
    if (reg.findLists.erase(vi) || reg.instruments.erase(vi)) return VI_SUCCESS;
    return VI_ERROR_INV_OBJECT;
}

ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void* attrValue) {
    if (Instrument* inst = findInstrument(vi)) return inst->getAttribute(attrName, attrValue);
    // Managers and find lists are valid objects without attributes, so they get NSUP_ATTR rather
    // than INV_OBJECT.
    if (lookup(registry().rms, vi) || lookup(registry().findLists, vi)) return VI_ERROR_NSUP_ATTR;
    return VI_ERROR_INV_OBJECT;
}

ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue) {
    if (Instrument* inst = findInstrument(vi)) return inst->setAttribute(attrName, attrValue);
    if (lookup(registry().rms, vi) || lookup(registry().findLists, vi)) return VI_ERROR_NSUP_ATTR;
    return VI_ERROR_INV_OBJECT;
}

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 count, ViPUInt32 retCnt) {
    if (retCnt) *retCnt = 0;
    Instrument* inst = findInstrument(vi);
    if (!inst) return VI_ERROR_INV_OBJECT;
    // A null buffer is accepted only with a count of zero.
    if (!buf && count > 0) return VI_ERROR_INV_PARAMETER;
    return inst->read(buf, count, retCnt);
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCnt) {
    if (retCnt) *retCnt = 0;
    Instrument* inst = findInstrument(vi);
    if (!inst) return VI_ERROR_INV_OBJECT;
    if (!buf && count > 0) return VI_ERROR_INV_PARAMETER;
    const QByteArray data(reinterpret_cast<const char*>(buf), static_cast<qsizetype>(count));
    // Whether END goes out follows the session's send-end setting.
    return inst->write(data, inst->sendEndEnabled(), retCnt);
}

ViStatus viFlush(ViSession vi, ViUInt16 mask) {
    Instrument* inst = findInstrument(vi);
    if (!inst) return VI_ERROR_INV_OBJECT;
    constexpr ViUInt16 known = VI_READ_BUF | VI_WRITE_BUF | VI_READ_BUF_DISCARD |
                               VI_WRITE_BUF_DISCARD | VI_IO_IN_BUF | VI_IO_OUT_BUF |
                               VI_IO_IN_BUF_DISCARD | VI_IO_OUT_BUF_DISCARD;
    // Every listed bit passes the check, but only the input-side bits act, by discarding received
    // input.
    if (mask == 0 || (mask & ~known)) return VI_ERROR_INV_MASK;
    if (mask & (VI_READ_BUF | VI_READ_BUF_DISCARD | VI_IO_IN_BUF | VI_IO_IN_BUF_DISCARD))
        inst->discardInput();
    return VI_SUCCESS;
}

// Checks the handle and the mask. The size is not kept.
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) {
    if (!findInstrument(vi)) return VI_ERROR_INV_OBJECT;
    constexpr ViUInt16 known = VI_READ_BUF | VI_WRITE_BUF | VI_IO_IN_BUF | VI_IO_OUT_BUF;
    if (mask == 0 || (mask & ~known)) return VI_ERROR_INV_MASK;
    return VI_SUCCESS;
}
