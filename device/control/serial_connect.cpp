// The serial link: choosing the link, the port list, the manual connect and the search.
#include "dovctrl.h"

namespace kxdevice {

void DOVCtrl::optConnRS232_Click() {}

void DOVCtrl::optVISA_Click() {}

void DOVCtrl::ListComPorts() {}

void DOVCtrl::Combo1_Click() {}

void DOVCtrl::Command2_Click() {}

void DOVCtrl::cmdAuto_Click() {}

void DOVCtrl::FindDeviceRS232() {}

QString DOVCtrl::QueryIdnRS232() { return {}; }

void DOVCtrl::ApplyConnectResult() {}

} // namespace kxdevice
