// Texts for the completion and error codes.
#include "transport.h"

using namespace visa;

namespace {

// Pairs a completion or error code with its fixed text.
struct StatusText {
    ViStatus status;
    const char* text;
};

// viStatusDesc searches this table row by row, so a new code needs only a new row. A code missing
// here gets the generic "Unknown status code" text.
constexpr StatusText kTexts[] = {
    {VI_SUCCESS, "Operation completed successfully."},
    {VI_SUCCESS_TERM_CHAR, "The specified termination character was read."},
    {VI_SUCCESS_MAX_CNT, "The number of bytes read is equal to the input count."},
    {VI_WARN_NULL_OBJECT, "The specified object reference is uninitialized."},
    {VI_WARN_UNKNOWN_STATUS, "The status code passed to the operation could not be interpreted."},
    {VI_ERROR_SYSTEM_ERROR, "Unknown system error."},
    {VI_ERROR_INV_OBJECT, "The given session or object reference is invalid."},
    {VI_ERROR_RSRC_LOCKED, "Specified type of lock cannot be obtained, or specified operation "
                           "cannot be performed, because the resource is locked."},
    {VI_ERROR_INV_EXPR, "Invalid expression specified for search."},
    {VI_ERROR_RSRC_NFOUND, "Insufficient location information or the requested device or "
                           "resource is not present in the system."},
    {VI_ERROR_INV_RSRC_NAME, "Invalid resource reference specified. Parsing error."},
    {VI_ERROR_INV_ACC_MODE, "Invalid access mode."},
    {VI_ERROR_TMO, "Timeout expired before operation completed."},
    {VI_ERROR_NSUP_ATTR, "The specified attribute is not defined or supported by the "
                         "referenced session, event, or find list."},
    {VI_ERROR_NSUP_ATTR_STATE, "The specified state of the attribute is not valid, or is not "
                               "supported as defined by the session, event, or find list."},
    {VI_ERROR_ATTR_READONLY, "The specified attribute is Read Only."},
    {VI_ERROR_ALLOC, "Insufficient system resources to perform necessary memory allocation."},
    {VI_ERROR_INV_MASK, "Invalid buffer mask specified."},
    {VI_ERROR_IO, "Could not perform operation because of I/O error."},
    {VI_ERROR_INV_FMT, "A format specifier in the format string is invalid, or the data "
                       "received does not match it."},
    {VI_ERROR_NSUP_OPER, "The given session or object reference does not support this "
                         "operation."},
    {VI_ERROR_RSRC_BUSY, "The resource is valid, but VISA cannot currently access it."},
    {VI_ERROR_INV_PARAMETER, "The value of some parameter is invalid."},
    {VI_ERROR_INV_SIZE, "Invalid size of window specified."},
    {VI_ERROR_CONN_LOST, "The connection for the given session has been lost."},
};

} // namespace

// The object argument is ignored. A known code returns VI_SUCCESS with its text.
ViStatus viStatusDesc(ViObject, ViStatus status, ViChar desc[]) {
    if (!desc) return VI_ERROR_INV_PARAMETER;
    for (const StatusText& t : kTexts) {
        if (t.status == status) {
            copyToVisaString(QString::fromLatin1(t.text), desc);
            return VI_SUCCESS;
        }
    }
    // The cast to ViUInt32 prints a negative code as its unsigned 32-bit value, upper-case and
    // padded to eight digits. For example, status 16 becomes "Unknown status code 0x00000010."
    const QString hex =
        QString::number(static_cast<ViUInt32>(status), 16).toUpper().rightJustified(8, '0');
    copyToVisaString(QString("Unknown status code 0x%1.").arg(hex), desc);
    // Returns the warning so a caller can tell the text is generic.
    return VI_WARN_UNKNOWN_STATUS;
}
