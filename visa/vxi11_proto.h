#pragma once
// The VXI-11 core channel: program, procedures, flags, read reasons and error codes.
#include <QtGlobal>

namespace vxi11 {

constexpr quint32 kCoreProgram = 0x0607AF;
constexpr quint32 kCoreVersion = 1;

enum Procedure : quint32 {
    kCreateLink = 10,
    kDeviceWrite = 11,
    kDeviceRead = 12,
    kDeviceClear = 15,
    kDestroyLink = 23,
};

// Device_Flags
constexpr quint32 kFlagWaitLock = 1;
constexpr quint32 kFlagEnd = 8;
constexpr quint32 kFlagTermCharSet = 128;

// Device_ReadResp reasons
constexpr qint32 kReasonRequestCount = 1;
constexpr qint32 kReasonTermChar = 2;
constexpr qint32 kReasonEnd = 4;

// Device_ErrorCode
enum Error : qint32 {
    kNoError = 0,
    kSyntaxError = 1,
    kDeviceNotAccessible = 3,
    kInvalidLinkIdentifier = 4,
    kParameterError = 5,
    kOperationNotSupported = 8,
    kOutOfResources = 9,
    kDeviceLocked = 11,
    kNoLockHeld = 12,
    kIoTimeout = 15,
    kIoError = 17,
    kInvalidAddress = 21,
    kAbort = 23,
};

} // namespace vxi11
