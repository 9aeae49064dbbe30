// The command exchange: the register, the send step, the serial link's reads, the timers.
#include "dovctrl.h"

namespace kxdevice {

int DOVCtrl::periodMs(const QString&) { return 0; }

double DOVCtrl::T() const { return 0; }

double DOVCtrl::TO() const { return 0; }

void DOVCtrl::waitMs(double) {}

void DOVCtrl::SendCmd(QString&) {}

void DOVCtrl::TXT_Change() {}

void DOVCtrl::cmdSendCmd_Click() {}

void DOVCtrl::SendRS232(const QString&) {}

QString DOVCtrl::ReadRS232() { return {}; }

void DOVCtrl::Timer1_Timer() {}

void DOVCtrl::Timer2_Timer() {}

void DOVCtrl::Text2_KeyDown(int) {}

void DOVCtrl::Text2_KeyPress(int) {}

void DOVCtrl::Text5_KeyPress(int) {}

void DOVCtrl::Text6_KeyPress(int) {}

void DOVCtrl::Command1_Click() {}

} // namespace kxdevice
