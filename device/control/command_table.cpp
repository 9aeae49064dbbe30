// The table of 61 command strings that the panel's controls address through their Tag
// (Tag - 1 = index), and that the command box walks as its history. The entries are exact
// texts: a trailing blank belongs to the entry.
#include "dovctrl.h"

namespace kxdevice {

namespace {

constexpr const char* kCommands[] = {
    ":CHAN ",                // 0  cmbChannel
    ":MODE CCH",             // 1  optMode(0)
    ":MODE CCL",             // 2  optMode(1)
    ":MODE CV",              // 3  optMode(2)
    ":MODE CRH",             // 4  optMode(3)
    ":MODE CRL",             // 5  optMode(4)
    ":MODE CCDH",            // 6  optMode(5)
    ":MODE CCDL",            // 7  optMode(6)
    ":MODE CRDH",            // 8  optMode(7)
    ":MODE CRDL",            // 9  optMode(8)
    ":CURR:STAT:L1 ",        // 10 box 0
    ":CURR:STAT:L2 ",        // 11 box 1
    ":CURR:STAT:RISE ",      // 12 box 2
    ":CURR:STAT:FALL ",      // 13 box 3
    ":CURR:DYN:L1 ",         // 14 box 4
    ":CURR:DYN:L2 ",         // 15 box 5
    ":CURR:DYN:RISE ",       // 16 box 6
    ":CURR:DYN:FALL ",       // 17 box 7
    ":CURR:DYN:T1 ",         // 18 box 8
    ":CURR:DYN:T2 ",         // 19 box 9
    ":VOLT:L1 ",             // 20 box 11
    ":VOLT:L2 ",             // 21 box 12
    ":VOLT:CURR ",           // 22 box 13
    ":VOLT:MODE ",           // 23 cmbCVFreq
    ":RES:L1 ",              // 24 box 14
    ":RES:L2 ",              // 25 box 15
    ":RES:RISE ",            // 26 box 16
    ":RES:FALL ",            // 27 box 17
    ":RES:DYN:LOW:L1 ",      // 28 box 18
    ":RES:DYN:LOW:L2 ",      // 29 box 19
    ":RES:DYN:LOW:RISE  ",   // 30 box 20
    ":RES:DYN:LOW:FALL  ",   // 31 box 21
    ":RES:DYN:LOW:T1  ",     // 32 box 22
    ":RES:DYN:LOW:T2  ",     // 33 box 23
    ":CONF:PROT:CURR:LEV ",  // 34 box 24
    ":CONF:PROT:VOLT:LEV ",  // 35 box 25
    ":CONF:PROT:UVP:LEV ",   // 36 box 26
    ":SPEC:VOLT:H ",         // 37 box 27 outside CV mode
    ":SPEC:VOLT:L ",         // 38 box 28 outside CV mode
    ":CONF:PROT:CURR:STAT ", // 39 chkOCP
    ":CONF:PROT:VOLT:STAT ", // 40 chkOVP
    ":SPEC:CURR:H ",         // 41 box 27 in CV mode
    ":SPEC:CURR:L ",         // 42 box 28 in CV mode
    ":SPEC:PASS ",           // 43 chkGoNogo
    ":CONF:PROT:UVP:CLEAR ", // 44
    ":CHAN?",                // 45
    ":MODE?",                // 46
    ":FETC:VOLT?",           // 47 txtVoltage
    ":FETC:CURR?",           // 48 txtCurrent
    ":FETC:POW?",            // 49 txtPower
    ":LOAD ",                // 50 chkLoad
    ":SYST:ERR?",            // 51 cmdClearError
    ":SPEC:CURR:H ",         // 52
    ":SPEC:PASS ",           // 53
    ":CONF:VOLT:RANGE ",     // 54 cmbVolRange
    ":CONF:VOLT:LAT ",       // 55 chkVON
    ":CONF:VOLT:ON ",        // 56 box 10
    ":CURR:DYN:RISE?",       // 57
    ":CURR:DYN:FALL?",       // 58
    ":CURR:DYN:T1?",         // 59
    ":CURR:DYN:T2?",         // 60
};

} // namespace

void DOVCtrl::InitCmdList() {
    CmdLast = -1;
    for (const char* cmd : kCommands)
        AddCmd(QString::fromLatin1(cmd));
}

void DOVCtrl::AddCmd(const QString& cmd) {
    if (cmd.isEmpty() || CmdLast >= 100) return;
    ++CmdLast;
    CmdList[CmdLast] = cmd;
    CmdCursor = CmdLast;
}

} // namespace kxdevice
