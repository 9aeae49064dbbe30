// The command table and the handlers of the settings panel.
#include "dovctrl.h"

namespace kxdevice {

void DOVCtrl::optMode_Click(int) {}

void DOVCtrl::cmdSet_Click(int) {}

void DOVCtrl::chkLoad_Click() {}

void DOVCtrl::chkOCP_Click() {}

void DOVCtrl::chkOVP_Click() {}

void DOVCtrl::chkVON_Click() {}

void DOVCtrl::chkGoNogo_Click() {}

void DOVCtrl::chkUVP_Click() {}

void DOVCtrl::chkAutoQuery_Click() {}

void DOVCtrl::cmbChannel_Click() {}

void DOVCtrl::cmbCVFreq_Click() {}

void DOVCtrl::cmbVolRange_Click() {}

void DOVCtrl::cmdClearError_Click() {}

} // namespace kxdevice
