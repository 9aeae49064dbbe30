#pragma once
// The VXI-11 core channel: program, procedures, flags, read reasons and error codes.
#include <QByteArray>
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

// The replies of the core channel's calls, decoded from a reply record's results (at: where
// they start). Each parser is false when the results are short or malformed.
struct CreateLinkResp {
    qint32 error = 0;
    qint32 lid = 0;
    quint32 abortPort = 0;
    quint32 maxRecvSize = 0;
};
bool parseCreateLinkResp(const QByteArray& record, qsizetype at, CreateLinkResp* out);

struct WriteResp {
    qint32 error = 0;
    quint32 size = 0; // the bytes the device accepted
};
bool parseWriteResp(const QByteArray& record, qsizetype at, WriteResp* out);

struct ReadResp {
    qint32 error = 0;
    qint32 reason = 0;
    QByteArray data;
};
// Data beyond maxData (what the read asked for) make the reply malformed.
bool parseReadResp(const QByteArray& record, qsizetype at, quint32 maxData, ReadResp* out);

} // namespace vxi11
