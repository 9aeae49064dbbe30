/*
 * Loads the system VISA library on first request into one process-wide record and wraps its
 * sessions as links. lookedUp runs the search once: the KX_VISA_LIBRARY file alone when set, else
 * each listed name until one loads. load resolves the nine functions and opens the default
 * resource manager before the record takes the handle. The driver's links pass reads, writes and
 * attributes to the library session, carrying each deadline over as VI_ATTR_TMO_VALUE.
 */
#include "system_visa.h"

#include "resource_table.h"

#include <QFile>
#include <QRegularExpression>

#include <dlfcn.h>

namespace visa {

namespace {

// Tried in this order; the bare names go through the dynamic loader's search path.
const char* const kLibraryNames[] = {
    "libvisa.so",
    "libvisa.so.7",
    "libvisa.so.0",
    "/usr/local/vxipnp/linux/lib64/libvisa.so",
    "/usr/local/vxipnp/linux/lib/libvisa.so",
};

// The search's single record: handle is non-null only for a library whose functions all resolved
// and whose resource manager opened.
struct Loaded {
    bool looked = false;
    void* handle = nullptr;
    SystemVisaApi api{};
    ViSession rm = VI_NULL;
    QString path;
    QString problem;
};

Loaded& loaded() {
    static Loaded* l = new Loaded; // never unloaded: sessions may be open at exit
    return *l;
}

// Only the first missing name is recorded, so the warning names one function even when several are
// missing.
template <typename F> bool resolve(void* handle, const char* name, F* out, QString* missing) {
    *out = reinterpret_cast<F>(::dlsym(handle, name));
    if (!*out && missing->isEmpty()) *missing = QString::fromLatin1(name);
    return *out != nullptr;
}

void warn(Loaded& l, const QString& problem) {
    l.problem = problem + "; VISA resources are served by our own transports alone";
    qWarning("%s", qUtf8Printable(l.problem));
}

// Loads one file. False when it does not load (nothing else is said of it).
bool load(Loaded& l, const QString& file) {
    // RTLD_NOW makes unresolved dependencies fail here, not at a later call.
    void* handle = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    SystemVisaApi api{};
    QString missing;
    resolve(handle, "viOpenDefaultRM", &api.viOpenDefaultRM, &missing);
    resolve(handle, "viFindRsrc", &api.viFindRsrc, &missing);
    resolve(handle, "viFindNext", &api.viFindNext, &missing);
    resolve(handle, "viOpen", &api.viOpen, &missing);
    resolve(handle, "viClose", &api.viClose, &missing);
    resolve(handle, "viRead", &api.viRead, &missing);
    resolve(handle, "viWrite", &api.viWrite, &missing);
    resolve(handle, "viGetAttribute", &api.viGetAttribute, &missing);
    resolve(handle, "viSetAttribute", &api.viSetAttribute, &missing);
    if (!missing.isEmpty()) {
        warn(l, QString("The VISA library %1 lacks the function %2").arg(file, missing));
        ::dlclose(handle);
        // True although unusable, so the search stops at this file with its warning instead of
        // trying the next name.
        return true;
    }
    ViSession rm = VI_NULL;
    const ViStatus status = api.viOpenDefaultRM(&rm);
    if (status < VI_SUCCESS) {
        warn(l, QString("The VISA library %1 could not open its resource manager (status 0x%2)")
                    .arg(file)
                    .arg(static_cast<ViUInt32>(status), 8, 16, QChar('0')));
        ::dlclose(handle);
        return true;
    }
    l.handle = handle;
    l.api = api;
    l.rm = rm;
    l.path = file;
    return true;
}

Loaded& lookedUp() {
    Loaded& l = loaded();
    if (l.looked) return l;
    l.looked = true;
    // A set variable replaces the list: if its file does not load, no listed name is tried.
    const QString chosen = QString::fromLocal8Bit(qgetenv("KX_VISA_LIBRARY"));
    if (!chosen.isEmpty()) {
        if (!load(l, chosen))
            warn(l, QString("The VISA library %1 (KX_VISA_LIBRARY) cannot be loaded: %2")
                        .arg(chosen, QString::fromLocal8Bit(::dlerror())));
        return l;
    }
    for (const char* name : kLibraryNames) {
        if (load(l, QString::fromLatin1(name))) break;
    }
    return l;
}

class SystemVisaLink final : public Link {
  public:
    SystemVisaLink(const SystemVisaApi& api, ViSession vi) : api_(api), vi_(vi) {}
    ~SystemVisaLink() override { api_.viClose(vi_); }

    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *got = 0;
        *end = false;
        useTimeout(deadline);
        ViUInt32 n = 0;
        const ViStatus status =
            api_.viRead(vi_, reinterpret_cast<ViPBuf>(buf),
                        static_cast<ViUInt32>(std::min<qsizetype>(max, INT32_MAX)), &n);
        *got = std::min<qsizetype>(n, max);
        // viRead gives exactly VI_SUCCESS when END ended the read; other completion codes, such as
        // a full count, leave end false.
        if (status == VI_SUCCESS) *end = true; // the library ended the read at END
        // Bytes that came before a failure such as a time-out are returned as success; the error
        // shows only on a read that got nothing.
        if (status >= VI_SUCCESS || *got > 0) return VI_SUCCESS;
        return status;
    }

    ViStatus write(const char* data, qsizetype size, bool end, QDeadlineTimer deadline,
                   qsizetype* written) override {
        *written = 0;
        useTimeout(deadline);
        // The attribute is set only when the wanted END differs from the last write's.
        if (end != sendEnd_) {
            api_.viSetAttribute(vi_, VI_ATTR_SEND_END_EN, end ? VI_TRUE : VI_FALSE);
            sendEnd_ = end;
        }
        ViUInt32 n = 0;
        const ViStatus status =
            api_.viWrite(vi_, reinterpret_cast<ViConstBuf>(data), static_cast<ViUInt32>(size), &n);
        *written = std::min<qsizetype>(n, size);
        return status < VI_SUCCESS ? status : VI_SUCCESS;
    }

    ViStatus setAttribute(ViAttr attr, ViAttrState value) override {
        return api_.viSetAttribute(vi_, attr, value);
    }
    ViStatus getAttribute(ViAttr attr, void* value) const override {
        return api_.viGetAttribute(vi_, attr, value);
    }
    bool isSerial() const override { return false; }

  private:
    // An expired deadline gives 0 ms; the attribute is written only when the value changes.
    void useTimeout(const QDeadlineTimer& deadline) {
        const ViUInt32 ms =
            deadline.isForever() ? VI_TMO_INFINITE : static_cast<ViUInt32>(remainingMs(deadline));
        if (ms == timeoutMs_) return;
        api_.viSetAttribute(vi_, VI_ATTR_TMO_VALUE, ms);
        timeoutMs_ = ms;
    }

    const SystemVisaApi& api_;
    ViSession vi_;
    // No real time-out equals this, so the first read or write always sets the attribute.
    ViUInt32 timeoutMs_ = 0xFFFFFFFEu; // not yet set
    bool sendEnd_ = true;
};

// Without a usable library every name passes on to our own transports.
bool matchSystem(const QString& name, Address* address) {
    if (!systemVisa()) return false;
    // Byte streams stay with our transports, which time their reads themselves.
    static const QRegularExpression byteStream(R"(^ASRL|::SOCKET$)",
                                               QRegularExpression::CaseInsensitiveOption);
    if (byteStream.match(name).hasMatch()) return false;
    if (!parseInterface(name, &address->interfaceName, &address->interfaceType, &address->board))
        return false;
    address->canonical = name;
    return true;
}

// The link owns the opened session and closes it when destroyed.
std::unique_ptr<Link> openSystem(const Address& address, ViUInt32 openTimeoutMs, ViStatus* status) {
    const SystemVisaApi* api = systemVisa();
    ViSession vi = VI_NULL;
    *status = api->viOpen(loaded().rm, address.canonical.toLatin1().constData(), address.lockMode,
                          openTimeoutMs, &vi);
    if (*status < VI_SUCCESS) return nullptr;
    return std::make_unique<SystemVisaLink>(*api, vi);
}

} // namespace

const SystemVisaApi* systemVisa() {
    Loaded& l = lookedUp();
    return l.handle ? &l.api : nullptr;
}

QString systemVisaPath() {
    return lookedUp().path;
}

QString systemVisaProblem() {
    return lookedUp().problem;
}

void reloadSystemVisa() {
    Loaded& l = loaded();
    l = Loaded{}; // a library loaded before stays mapped: its sessions may still be open
}

QStringList systemVisaFind(const QString& expr) {
    const SystemVisaApi* api = systemVisa();
    QStringList names;
    if (!api) return names;
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar name[VI_FIND_BUFLEN] = {};
    if (api->viFindRsrc(loaded().rm, expr.toLatin1().constData(), &list, &count, name) < VI_SUCCESS)
        return names;
    // viFindRsrc already put the first name in the buffer; later ones come from viFindNext, and a
    // failure there keeps the names gathered so far.
    for (ViUInt32 i = 0; i < count; ++i) {
        if (i > 0 && api->viFindNext(list, name) < VI_SUCCESS) break;
        name[VI_FIND_BUFLEN - 1] = '\0';
        names << QString::fromLatin1(name);
    }
    api->viClose(list);
    return names;
}

// First in transportDrivers, so the library is asked before our own LAN and USB transports.
const TransportDriver systemVisaDriver = {"system VISA", matchSystem, openSystem};

} // namespace visa
