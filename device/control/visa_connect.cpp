// The VISA link: the two searches, the session, the identification and the panel set-up.
#include "dovctrl.h"

namespace kxdevice {

void DOVCtrl::cmdConnVISA_Click() {}

void DOVCtrl::cmdAutoConnVISA_Click() {}

void DOVCtrl::ParseIdn() {}

void DOVCtrl::InitAfterConnect() {}

void DOVCtrl::cmdConnect_Click() {}

void DOVCtrl::cmdConnectOK_Click() {}

} // namespace kxdevice
