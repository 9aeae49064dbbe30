/*
 * Holds the fixed identifiers that the component library registers and that hosts bind to. The
 * module in kxdevice.cpp builds its type-library record from the library id, name, version and
 * locale, and its one class entry from the ProgId, class id and the two interface ids. The
 * dispatch ids below are the numbers a host uses to reach each member of _DOVCtrl at run time.
 */
#pragma once
// The identifiers of the KXDevice type library. They are part of the contract with every
// host: a host finds the class by its registered name and calls it by these dispatch ids.
#include "com/guid.h"
#include "com/interfaces.h"

namespace kxdevice {

inline constexpr com::Guid LIBID_KXDevice{
    0x3896E7A1, 0x80C7, 0x4040, {0xBA, 0x30, 0x59, 0x82, 0x72, 0x87, 0xC1, 0xFD}};
// The class id and ProgId_DOVCtrl are registered together, so a host can reach the same class by
// either one.
inline constexpr com::Guid CLSID_DOVCtrl{
    0xAEC3D0BF, 0xF7D2, 0x4D9E, {0xA6, 0x7B, 0x3F, 0x3A, 0x56, 0x2C, 0xF6, 0x19}};
inline constexpr com::Guid IID_DOVCtrl{
    0x7295AF5E, 0x614E, 0x42CF, {0x90, 0xB9, 0xC4, 0x12, 0xEA, 0xE5, 0x61, 0x51}};
// The events interface; kxdevice.cpp registers it as "__DOVCtrl" next to "_DOVCtrl".
inline constexpr com::Guid DIID_DOVCtrlEvents{
    0xD39BA735, 0x716E, 0x4C8C, {0x8C, 0x82, 0x6D, 0x73, 0x5A, 0x88, 0xF8, 0x3C}};
inline constexpr com::Guid GUID_BGR{
    0x358BB18A, 0x0AD0, 0x4BC8, {0x9B, 0x80, 0xF4, 0xA6, 0xCD, 0xA3, 0xE3, 0x13}};
inline constexpr com::Guid GUID_devButton{
    0x45AF8961, 0xDF43, 0x4CB8, {0xBE, 0x98, 0xD3, 0x88, 0x39, 0x57, 0x1A, 0xC7}};

inline constexpr const char* ProgId_DOVCtrl = "KXDevice.DOVCtrl";
inline constexpr const char* TypeLibName = "KXDevice";
inline constexpr const char* TypeLibVersion = "57.0";
inline constexpr int TypeLibLocale = 0x409;

// Dispatch ids of _DOVCtrl, in slot order.
namespace dispid {
// Changing a value breaks hosts that already call the member by its old id, even when the name
// stays the same.
inline constexpr com::DispId bDevAvaliable = 0x40030007;
inline constexpr com::DispId devDOV = 0x40030013;
inline constexpr com::DispId IDN = 0x40030014;
inline constexpr com::DispId AutoQuery = 0x68030006;
inline constexpr com::DispId isConnected = 0x68030005;
inline constexpr com::DispId ChCount = 0x68030004;
inline constexpr com::DispId ConnStyle = 0x68030003;
inline constexpr com::DispId ErrMessage = 0x68030002;
inline constexpr com::DispId SendCmd = 0x60030017;
inline constexpr com::DispId ResultStr = 0x68030001;
inline constexpr com::DispId DisplayCmd = 0x68030000;
inline constexpr com::DispId nextCmd = 0x6003001a;
inline constexpr com::DispId ShowControl = 0x6003001d;
inline constexpr com::DispId ShowConnect = 0x6003001e;
inline constexpr com::DispId AutoConnect = 0x6003001f;
inline constexpr com::DispId NotConnect = 0x6003003a;
inline constexpr com::DispId GetSeqFile = 0x60030044;
inline constexpr com::DispId GetSysFile = 0x60030045;
inline constexpr com::DispId SendSysFile = 0x60030046;
inline constexpr com::DispId GetBMPFile = 0x60030047;
inline constexpr com::DispId GetPresetFile = 0x6003004a;
inline constexpr com::DispId SetPresetFile = 0x6003004f;
} // namespace dispid

} // namespace kxdevice
