#pragma once
// The system's VISA library, when one is installed: loaded at run time (never linked), its
// resource manager opened once. Message-based resources (GPIB, VXI-11, HiSLIP, USB-TMC, ...)
// go to it first; raw sockets and serial ports stay with our own transports, which also serve
// everything when no library is installed.
//
// The library is $KX_VISA_LIBRARY when that is set, else the first of the names the VISA
// standard's Linux framework gives it that loads: libvisa.so (the dynamic loader's path),
// libvisa.so.7, libvisa.so.0, then /usr/local/vxipnp/linux/lib64/libvisa.so and
// /usr/local/vxipnp/linux/lib/libvisa.so. A library that fails to load (when named by
// $KX_VISA_LIBRARY), that lacks one of the functions used, or whose resource manager does not
// open gives one warning, and our own transports serve alone.
#include "transport.h"

#include <QStringList>

namespace visa {

struct SystemVisaApi {
    ViStatus (*viOpenDefaultRM)(ViPSession);
    ViStatus (*viFindRsrc)(ViSession, ViConstString, ViPFindList, ViPUInt32, ViChar*);
    ViStatus (*viFindNext)(ViFindList, ViChar*);
    ViStatus (*viOpen)(ViSession, ViConstRsrc, ViAccessMode, ViUInt32, ViPSession);
    ViStatus (*viClose)(ViObject);
    ViStatus (*viRead)(ViSession, ViPBuf, ViUInt32, ViPUInt32);
    ViStatus (*viWrite)(ViSession, ViConstBuf, ViUInt32, ViPUInt32);
    ViStatus (*viGetAttribute)(ViObject, ViAttr, void*);
    ViStatus (*viSetAttribute)(ViObject, ViAttr, ViAttrState);
};

// The loaded library's functions; null when there is none (the first call looks for it).
const SystemVisaApi* systemVisa();
// The file loaded, and the warning given when a library could not be used (empty when none).
QString systemVisaPath();
QString systemVisaProblem();
// Forgets the library so that the next call looks again (for tests that change the variable).
void reloadSystemVisa();

// The names of the system library's search for expr, in its order (empty without a library).
QStringList systemVisaFind(const QString& expr);

// Serves the names that the system library is given (see above); matches nothing without one.
extern const TransportDriver systemVisaDriver;

} // namespace visa
