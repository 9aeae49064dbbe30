// The load's sequence image as the Sequence page reads it from a file: the length check, the
// checksum, the header's texts and codes, the 120 points with their time bases, and the scales
// that the decoded header selects.
#include "fuzz_support.h"

#include "programs/program_image.h"
#include "programs/sequence_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace seqimage;
    const QString path = kxfuzz::sandbox() + QStringLiteral("/DOVSeq.a");
    kxfuzz::writeFile(path, kxfuzz::bytes(data, size));
    QByteArray image;
    QString error;
    if (!kxapp::ReadImageFile(path, kImageSize, QStringLiteral("sequence image"), &image, &error)) {
        kxfuzz::require(!error.isEmpty() && size < size_t(kImageSize),
                        "only a short file is refused, with a message");
        return 0;
    }
    kxfuzz::require(image.size() == kImageSize, "an image has its full size");
    StoredChecksum(image);
    ByteSum(image);

    VersionText(image);
    FirmwareText(image);
    const QString module = LoadModuleText(Byte(image, kModuleCode)).value_or(QString());
    const QString mode = LoadModeText(Byte(image, kMode)).value_or(QString());
    const QString range = LoadRangeText(Byte(image, kRange)).value_or(QString());
    QString message;
    CurrentScale(mode, module, range, &message);
    SlewScale(mode, module, range, &message);
    Byte(image, kLoopStart);
    Byte(image, kLoopEnd);
    Byte(image, kVoltRange);
    Int16(image, kRepeat);
    Int16(image, kEndValue);
    for (int p = 1; p <= kPointCount; ++p) {
        const PointCounts point = Point(image, p);
        TimeBaseText(point.timeBase);
        TimeBaseText(point.duration);
    }
    return 0;
}
