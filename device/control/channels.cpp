// The channel list from the load's replies and the group frame.
#include "dovctrl.h"

namespace kxdevice {

void DOVCtrl::LoadGroupsFromDevice() {}

void DOVCtrl::RefreshChannelList() {}

void DOVCtrl::BuildChannelList() {}

bool DOVCtrl::CanTakeOutOfGroup(QListWidget*, const QString&) const { return false; }

bool DOVCtrl::CanJoinGroup(QListWidget*, const QString&) const { return false; }

void DOVCtrl::cmdParalle_Click() {}

void DOVCtrl::cmdParaOK_Click() {}

void DOVCtrl::cmdParaCancel_Click() {}

void DOVCtrl::wireGroupLists() {}

} // namespace kxdevice
