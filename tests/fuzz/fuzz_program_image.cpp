// The load's system-settings image as the Program page reads it from a file: the length
// check, the checksum, every step and the chain. A step that the editor can show must come
// back to the same bytes when the editor's texts are turned into a step again (an import
// followed by a transfer changes nothing).
#include "fuzz_support.h"

#include "programs/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = kxfuzz::sandbox() + QStringLiteral("/DOVProg.b");
    kxfuzz::writeFile(path, kxfuzz::bytes(data, size));
    QByteArray image;
    QString error;
    if (!kxapp::ReadProgramImageFile(path, &image, &error)) {
        kxfuzz::require(!error.isEmpty(), "a refused file has a message");
        return 0;
    }
    kxfuzz::require(image.size() == kxapp::kProgramImageSize, "an image has its full size");
    // The page decodes only images whose checksum holds: make it hold.
    if (!kxapp::ImageChecksumValid(image)) kxapp::WriteImageChecksum(image);
    kxfuzz::require(kxapp::ImageChecksumValid(image), "a written checksum holds");

    for (int p = 1; p <= kxapp::kProgramCount; ++p) {
        for (int s = 1; s <= kxapp::kStepCount; ++s) {
            const kxapp::ProgramStepBytes step = kxapp::ReadProgramStep(image, p, s);
            if (!kxapp::StepReadProblem(step).isEmpty()) continue;
            kxapp::StepEditorValues shown;
            shown.memory = QString::number(step.memory + 1);
            shown.runIndex = step.runMode;
            shown.mask = QString::number(step.shortMask);
            shown.times = {kxapp::TimeText(step.onTime), kxapp::TimeText(step.offTime),
                           kxapp::TimeText(step.pfTime), kxapp::TimeText(step.shortTime)};
            kxapp::ProgramStepBytes back;
            QString problem;
            kxfuzz::require(kxapp::StepFromEditor(shown, &back, &problem),
                            "a step the editor shows is taken back");
            kxfuzz::require(back == step, "a step comes back unchanged");
        }
        kxapp::ReadChainLink(image, p);
    }
    kxapp::ReadChainStart(image);
    return 0;
}
