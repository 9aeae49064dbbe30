// The VISA block reader (FormattedIO488::ReadIEEEBlock, as the control's transfers call it)
// on a session fed from memory: a link that hands the input out in small pieces and then has
// nothing more (a time-out). A block that is read is the one its header announces, and after
// any reply without a line feed, read or refused, the session's next reply is its own.
#include "fuzz_support.h"

#include "visa/transport.h"
#include "visa/visacom.h"

#include <algorithm>
#include <cstring>

namespace {

QByteArray g_input;
qsizetype g_pos = 0;
qsizetype g_piece = 1;

class MemoryLink : public visa::Link {
  public:
    ViStatus read(char* buf, qsizetype max, QDeadlineTimer, qsizetype* got, bool* end) override {
        *got = 0;
        *end = false;
        if (g_pos >= g_input.size()) return VI_ERROR_TMO;
        const qsizetype n = std::min({max, g_piece, g_input.size() - g_pos});
        std::memcpy(buf, g_input.constData() + g_pos, size_t(n));
        g_pos += n;
        *got = n;
        return VI_SUCCESS;
    }
    ViStatus write(const char*, qsizetype size, bool, QDeadlineTimer, qsizetype* written) override {
        *written = size;
        return VI_SUCCESS;
    }
    ViStatus setAttribute(ViAttr, ViAttrState) override { return VI_ERROR_NSUP_ATTR; }
    ViStatus getAttribute(ViAttr, void*) const override { return VI_ERROR_NSUP_ATTR; }
    bool isSerial() const override { return false; }
};

bool matchMemory(const QString& name, visa::Address* address) {
    if (name.compare(QLatin1String("MEM0::INSTR"), Qt::CaseInsensitive) != 0) return false;
    address->canonical = QStringLiteral("MEM0::INSTR");
    address->interfaceName = QStringLiteral("MEM0");
    return true;
}

std::unique_ptr<visa::Link> openMemory(const visa::Address&, ViUInt32, ViStatus*) {
    return std::make_unique<MemoryLink>();
}

const visa::TransportDriver kMemoryDriver{"memory", matchMemory, openMemory};

visacom::FormattedIO488* g_io = nullptr;

void feed(const QByteArray& bytes, qsizetype piece) {
    g_input = bytes;
    g_pos = 0;
    g_piece = piece;
}

// The block that the input announces: "#", n, n count digits, then count bytes.
bool announced(const QByteArray& input, QByteArray* data) {
    if (input.size() < 2 || input[0] != '#' || input[1] < '1' || input[1] > '9') return false;
    const int n = input[1] - '0';
    const QByteArray digits = input.mid(2, n);
    if (digits.size() != n ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const qsizetype count = digits.toLongLong();
    if (input.size() < 2 + n + count) return false;
    *data = input.mid(2 + n, count);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::init();
    visa::testing::setExtraDriver(&kMemoryDriver);
    static visacom::ResourceManager rm;
    static visacom::FormattedIO488 io;
    io.SetIO(rm.Open(QStringLiteral("MEM0::INSTR")));
    g_io = &io;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = kxfuzz::bytes(data, size);
    feed(input, 1 + qsizetype(size % 61));
    QByteArray block;
    bool read = false;
    try {
        block = g_io->ReadIEEEBlock(false, true);
        read = true;
    } catch (const visacom::Error&) {
    }
    QByteArray expected;
    const bool whole = announced(input, &expected);
    kxfuzz::require(read == whole, "a block is read exactly when the reply holds a whole one");
    if (read) kxfuzz::require(block == expected, "the block is the one its header announces");

    // A reply without a line feed has been taken whole, read or refused.
    if (!input.contains('\n')) {
        feed("PING\n", 3);
        QString reply;
        try {
            reply = g_io->ReadString();
        } catch (const visacom::Error&) {
        }
        kxfuzz::require(reply == QLatin1String("PING\n"), "the next reply is its own");
    }
    g_io->FlushRead();
    return 0;
}
