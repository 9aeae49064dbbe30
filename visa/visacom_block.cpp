/*
 * Parses the header of an IEEE 488.2 definite-length block from however many bytes have arrived so
 * far. The result either asks for more bytes (size is the total the header needs), gives the
 * complete header length and data count, or says why the header is malformed or too large. A
 * caller can therefore read the header a few bytes at a time and call again with each longer
 * prefix.
 */
#include "visacom_block.h"

namespace visacom {

namespace {

BlockHeader malformed(const QString& error) {
    BlockHeader h;
    h.result = BlockHeader::Result::Malformed;
    h.error = error;
    return h;
}

// Printable ASCII is shown quoted and any other byte as two hex digits. For example, a line feed
// gives "byte 0x0a".
QString byteText(char c) {
    if (c >= 0x20 && c < 0x7F) return QString("'%1'").arg(QChar::fromLatin1(c));
    return QString("byte 0x%1").arg(quint8(c), 2, 16, QChar('0'));
}

} // namespace

BlockHeader parseBlockHeader(const char* bytes, qsizetype size, qint64 maxCount) {
    BlockHeader h;
    if (size < 1) return h; // Incomplete, 1 byte needed
    if (bytes[0] != '#')
        return malformed(QString("the reply starts with %1, not '#'").arg(byteText(bytes[0])));
    if (size < 2) {
        h.size = 2;
        return h;
    }
    const char digit = bytes[1];
    if (digit < '1' || digit > '9')
        return malformed(QString("%1 after '#' is not a digit count 1 to 9 (indefinite blocks "
                                 "are not read)")
                             .arg(byteText(digit)));
    const int digits = digit - '0';
    h.size = 2 + digits;
    qint64 count = 0;
    // Digits are checked as they arrive, so a bad one is reported before the header is complete.
    // For example, "#312" with size 4 sets size to 5 and returns Incomplete.
    for (qsizetype i = 2; i < size && i < h.size; ++i) {
        const char c = bytes[i];
        if (c < '0' || c > '9')
            return malformed(QString("%1 in the byte count is not a digit").arg(byteText(c)));
        count = count * 10 + (c - '0'); // at most nine digits: no overflow
    }
    if (size < h.size) return h;
    h.count = count;
    // The limit is tested only once every count digit is present.
    if (count > maxCount) {
        h.result = BlockHeader::Result::TooLarge;
        h.error =
            QString("a block of %1 bytes is more than the %2 bytes taken").arg(count).arg(maxCount);
        return h;
    }
    h.result = BlockHeader::Result::Complete;
    return h;
}

} // namespace visacom
