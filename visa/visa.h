#pragma once
// Our VISA library: the resource-manager, search, session, attribute and basic I/O
// functions of the VISA standard, with the standard's types, attribute identifiers and
// status codes. Resources are raw SCPI sockets (TCPIP[board]::host::port::SOCKET), LAN
// instruments (TCPIP[board]::host[::device]::INSTR, VXI-11), USB-TMC instruments
// (USB[board]::vendor::product::serial[::interface]::INSTR), serial ports (ASRL<n>::INSTR),
// the resources of the system's VISA library when one is installed (system_visa.h) and the
// aliases declared in the resource file (visa_conf.h).
//
// All functions must be called from one thread (the product does all its I/O on the
// thread of its window); they block for at most the time-outs they are given.
#include <cstdint>

// ---- types ---------------------------------------------------------------------------------

using ViUInt64 = std::uint64_t;
using ViInt64 = std::int64_t;
using ViUInt32 = std::uint32_t;
using ViInt32 = std::int32_t;
using ViUInt16 = std::uint16_t;
using ViInt16 = std::int16_t;
using ViUInt8 = std::uint8_t;
using ViInt8 = std::int8_t;
using ViChar = char;
using ViByte = unsigned char;
using ViBoolean = ViUInt16;
using ViReal64 = double;

using ViPUInt32 = ViUInt32*;
using ViPUInt16 = ViUInt16*;
using ViPBuf = ViByte*;
using ViConstBuf = const ViByte*;
using ViString = ViChar*;
using ViConstString = const ViChar*;
using ViRsrc = ViString;
using ViConstRsrc = ViConstString;

using ViStatus = ViInt32;
using ViObject = ViUInt32;
using ViSession = ViObject;
using ViPSession = ViSession*;
using ViFindList = ViObject;
using ViPFindList = ViFindList*;
using ViAttr = ViUInt32;
using ViAttrState = ViUInt64; // wide enough for any attribute value on a 64-bit system
using ViAccessMode = ViUInt32;
using ViBusSize = ViUInt64;

// ---- general values ------------------------------------------------------------------------

constexpr ViUInt32 VI_NULL = 0;
constexpr ViBoolean VI_TRUE = 1;
constexpr ViBoolean VI_FALSE = 0;

constexpr ViUInt32 VI_FIND_BUFLEN = 256;

constexpr ViAccessMode VI_NO_LOCK = 0;
constexpr ViAccessMode VI_EXCLUSIVE_LOCK = 1;
constexpr ViAccessMode VI_SHARED_LOCK = 2;
constexpr ViAccessMode VI_LOAD_CONFIG = 4;

constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFu;

constexpr ViUInt16 VI_INTF_GPIB = 1;
constexpr ViUInt16 VI_INTF_ASRL = 4;
constexpr ViUInt16 VI_INTF_TCPIP = 6;
constexpr ViUInt16 VI_INTF_USB = 7;

// Serial line settings and end modes.
constexpr ViUInt16 VI_ASRL_PAR_NONE = 0;
constexpr ViUInt16 VI_ASRL_PAR_ODD = 1;
constexpr ViUInt16 VI_ASRL_PAR_EVEN = 2;
constexpr ViUInt16 VI_ASRL_PAR_MARK = 3;
constexpr ViUInt16 VI_ASRL_PAR_SPACE = 4;
constexpr ViUInt16 VI_ASRL_STOP_ONE = 10;
constexpr ViUInt16 VI_ASRL_STOP_ONE5 = 15;
constexpr ViUInt16 VI_ASRL_STOP_TWO = 20;
constexpr ViUInt16 VI_ASRL_FLOW_NONE = 0;
constexpr ViUInt16 VI_ASRL_FLOW_XON_XOFF = 1;
constexpr ViUInt16 VI_ASRL_FLOW_RTS_CTS = 2;
constexpr ViUInt16 VI_ASRL_FLOW_DTR_DSR = 4;
constexpr ViUInt16 VI_ASRL_END_NONE = 0;
constexpr ViUInt16 VI_ASRL_END_LAST_BIT = 1;
constexpr ViUInt16 VI_ASRL_END_TERMCHAR = 2;
constexpr ViUInt16 VI_ASRL_END_BREAK = 3;

// Buffer masks of viFlush / viSetBuf.
constexpr ViUInt16 VI_READ_BUF = 1;
constexpr ViUInt16 VI_WRITE_BUF = 2;
constexpr ViUInt16 VI_READ_BUF_DISCARD = 4;
constexpr ViUInt16 VI_WRITE_BUF_DISCARD = 8;
constexpr ViUInt16 VI_IO_IN_BUF = 16;
constexpr ViUInt16 VI_IO_OUT_BUF = 32;
constexpr ViUInt16 VI_IO_IN_BUF_DISCARD = 64;
constexpr ViUInt16 VI_IO_OUT_BUF_DISCARD = 128;

// ---- attributes (the type of each value in brackets) ---------------------------------------

constexpr ViAttr VI_ATTR_RSRC_NAME = 0xBFFF0002u;       // ViChar[256], read only
constexpr ViAttr VI_ATTR_SEND_END_EN = 0x3FFF0016u;     // ViBoolean, default VI_TRUE
constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018u;        // ViUInt8, default 0x0A
constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001Au;       // ViUInt32 ms, default 2000
constexpr ViAttr VI_ATTR_ASRL_BAUD = 0x3FFF0021u;       // ViUInt32, default 9600
constexpr ViAttr VI_ATTR_ASRL_DATA_BITS = 0x3FFF0022u;  // ViUInt16, default 8
constexpr ViAttr VI_ATTR_ASRL_PARITY = 0x3FFF0023u;     // ViUInt16, default NONE
constexpr ViAttr VI_ATTR_ASRL_STOP_BITS = 0x3FFF0024u;  // ViUInt16, default ONE
constexpr ViAttr VI_ATTR_ASRL_FLOW_CNTRL = 0x3FFF0025u; // ViUInt16, default NONE
constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038u;     // ViBoolean, default VI_FALSE
constexpr ViAttr VI_ATTR_ASRL_AVAIL_NUM = 0x3FFF00ACu;  // ViUInt32, read only
constexpr ViAttr VI_ATTR_ASRL_END_IN = 0x3FFF00B3u;     // ViUInt16, default END_TERMCHAR
constexpr ViAttr VI_ATTR_ASRL_END_OUT = 0x3FFF00B4u;    // ViUInt16, default END_NONE
constexpr ViAttr VI_ATTR_INTF_INST_NAME = 0xBFFF00E9u;  // ViChar[256], read only
constexpr ViAttr VI_ATTR_INTF_TYPE = 0x3FFF0171u;       // ViUInt16, read only
constexpr ViAttr VI_ATTR_INTF_NUM = 0x3FFF0176u;        // ViUInt16, read only
constexpr ViAttr VI_ATTR_TCPIP_ADDR = 0xBFFF0195u;      // ViChar[256], read only
constexpr ViAttr VI_ATTR_TCPIP_HOSTNAME = 0xBFFF0196u;  // ViChar[256], read only
constexpr ViAttr VI_ATTR_TCPIP_PORT = 0x3FFF0197u;      // ViUInt16, read only
constexpr ViAttr VI_ATTR_TCPIP_NODELAY = 0x3FFF019Au;   // ViBoolean
constexpr ViAttr VI_ATTR_TCPIP_KEEPALIVE = 0x3FFF019Bu; // ViBoolean

// ---- completion and error codes ------------------------------------------------------------

constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
constexpr ViStatus VI_WARN_NULL_OBJECT = 0x3FFF0082;
constexpr ViStatus VI_WARN_UNKNOWN_STATUS = 0x3FFF0085;

constexpr ViStatus viErrorCode(ViUInt32 code) {
    return static_cast<ViStatus>(code);
}
constexpr ViStatus VI_ERROR_SYSTEM_ERROR = viErrorCode(0xBFFF0000u);
constexpr ViStatus VI_ERROR_INV_OBJECT = viErrorCode(0xBFFF000Eu);
constexpr ViStatus VI_ERROR_RSRC_LOCKED = viErrorCode(0xBFFF000Fu);
constexpr ViStatus VI_ERROR_INV_EXPR = viErrorCode(0xBFFF0010u);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = viErrorCode(0xBFFF0011u);
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = viErrorCode(0xBFFF0012u);
constexpr ViStatus VI_ERROR_INV_ACC_MODE = viErrorCode(0xBFFF0013u);
constexpr ViStatus VI_ERROR_TMO = viErrorCode(0xBFFF0015u);
constexpr ViStatus VI_ERROR_NSUP_ATTR = viErrorCode(0xBFFF001Du);
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = viErrorCode(0xBFFF001Eu);
constexpr ViStatus VI_ERROR_ATTR_READONLY = viErrorCode(0xBFFF001Fu);
constexpr ViStatus VI_ERROR_ALLOC = viErrorCode(0xBFFF003Cu);
constexpr ViStatus VI_ERROR_INV_MASK = viErrorCode(0xBFFF003Du);
constexpr ViStatus VI_ERROR_IO = viErrorCode(0xBFFF003Eu);
constexpr ViStatus VI_ERROR_INV_FMT = viErrorCode(0xBFFF003Fu);
constexpr ViStatus VI_ERROR_NSUP_OPER = viErrorCode(0xBFFF0067u);
constexpr ViStatus VI_ERROR_RSRC_BUSY = viErrorCode(0xBFFF0072u);
constexpr ViStatus VI_ERROR_INV_PARAMETER = viErrorCode(0xBFFF0078u);
constexpr ViStatus VI_ERROR_INV_SIZE = viErrorCode(0xBFFF007Bu);
constexpr ViStatus VI_ERROR_CONN_LOST = viErrorCode(0xBFFF00A6u);

// ---- functions -----------------------------------------------------------------------------

// Opens a resource manager session; every call gives a new one, which re-reads the
// resource file. Closing it closes every session and find list opened through it.
ViStatus viOpenDefaultRM(ViPSession vi);

// Lists the resources whose names match expr (the VISA regular expression: ? any char,
// * and + repeat the preceding item, [list], [^list], | alternatives, (groups), \ escapes;
// case-insensitive; the whole name must match). Declared resources come first in file
// order, then ASRL1..ASRL16 whose serial device exists. desc receives the first name
// (VI_FIND_BUFLEN bytes). No match: VI_ERROR_RSRC_NFOUND, *vi = VI_NULL, *retCnt = 0.
ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt,
                    ViChar desc[]);
// The next name of the list; VI_ERROR_RSRC_NFOUND after the last one.
ViStatus viFindNext(ViFindList vi, ViChar desc[]);

// Opens a session to a resource. While a session holds VI_EXCLUSIVE_LOCK every other open of
// the same resource in this process fails with VI_ERROR_RSRC_LOCKED (an alias and its target
// count as one resource); the lock itself is granted beside sessions without a lock. The
// sessions of one serial port share the port. A socket that cannot connect within
// max(timeout, 300 ms) fails with VI_ERROR_TMO (refused: VI_ERROR_RSRC_NFOUND).
ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViPSession vi);
ViStatus viClose(ViObject vi);

ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void* attrValue);
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);

// Reads up to count bytes. Ends with VI_SUCCESS at END (on links that mark it),
// VI_SUCCESS_TERM_CHAR at the termination character (VI_ATTR_TERMCHAR_EN, or on serial ports
// VI_ATTR_ASRL_END_IN = VI_ASRL_END_TERMCHAR), VI_SUCCESS_MAX_CNT at count bytes, or VI_ERROR_TMO
// after VI_ATTR_TMO_VALUE. On every outcome, errors included, buf and *retCnt hold the bytes
// received.
ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 count, ViPUInt32 retCnt);
// Writes count bytes. With VI_ATTR_SEND_END_EN a serial port whose VI_ATTR_ASRL_END_OUT
// is VI_ASRL_END_TERMCHAR sends the termination character after them; on a socket END has
// no meaning and nothing is added.
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCnt);

// The read masks (VI_READ_BUF, VI_READ_BUF_DISCARD, VI_IO_IN_BUF, VI_IO_IN_BUF_DISCARD) drop
// what has been received and not read; the write masks have nothing to do (writes are
// never held back).
ViStatus viFlush(ViSession vi, ViUInt16 mask);
// Accepted for the masks above; buffering adapts by itself.
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);

// A text for status (at least 256 bytes in desc).
ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]);
