#pragma once
// Identifiers of the test component "KXTest.Gadget", shared by the component and the tests.
#include "guid.h"
#include "interfaces.h"

namespace gadget {

inline constexpr char kProgId[] = "KXTest.Gadget";
inline constexpr com::Guid kClsid{
    0x6B1F0C2E, 0x54A3, 0x4C8D, {0x9E, 0x21, 0x7A, 0x0D, 0x3C, 0x55, 0xB4, 0x10}};
inline constexpr com::Guid kLibId{
    0x6B1F0C2E, 0x54A3, 0x4C8D, {0x9E, 0x21, 0x7A, 0x0D, 0x3C, 0x55, 0xB4, 0x11}};
inline constexpr com::Guid kIid{
    0x6B1F0C2E, 0x54A3, 0x4C8D, {0x9E, 0x21, 0x7A, 0x0D, 0x3C, 0x55, 0xB4, 0x12}};
inline constexpr com::Guid kEventIid{
    0x6B1F0C2E, 0x54A3, 0x4C8D, {0x9E, 0x21, 0x7A, 0x0D, 0x3C, 0x55, 0xB4, 0x13}};

// Members of the default interface "_Gadget".
inline constexpr com::DispId kEnabled = 0x68030001;   // Boolean, get and let
inline constexpr com::DispId kCount = 0x68030002;     // 16-bit integer, get and let
inline constexpr com::DispId kEcho = 0x60030003;      // Echo(ByRef text As String) As String
inline constexpr com::DispId kMakeChild = 0x60030004; // MakeChild(name) As Object
inline constexpr com::DispId kFail = 0x60030005;      // raises "Gadget refused"
inline constexpr com::DispId kPeer = 0x40030006;      // Object, get and set by reference
inline constexpr com::DispId kLocked = 0x68030007;    // Boolean, get only

// Members of the objects that MakeChild returns.
inline constexpr com::DispId kChildName = 0x1; // String, get

} // namespace gadget
