// Reading the load's settings of the selected channel back into the panel.
#include "dovctrl.h"

namespace kxdevice {

void DOVCtrl::ReadModeFromDevice() {}

void DOVCtrl::ReadChannelSettings() {}

void DOVCtrl::ReadMeasurements() {}

void DOVCtrl::ReadCCHSettings() {}

void DOVCtrl::ReadCCLSettings() {}

void DOVCtrl::ReadCVSettings() {}

void DOVCtrl::ReadCRHSettings() {}

void DOVCtrl::ReadCRLSettings() {}

void DOVCtrl::ReadCCDHSettings() {}

void DOVCtrl::ReadCCDLSettings() {}

void DOVCtrl::ReadCRDHSettings() {}

void DOVCtrl::ReadCRDLSettings() {}

} // namespace kxdevice
