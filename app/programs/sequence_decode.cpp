// The sequence image's decoders and scale lookups as FormDOV runs them: each shows its
// message in a box with an OK button when the code or the scale is not in its table, and then
// returns an empty text or 0. The lookups read the decoded header (SeqMode, SeqLoadModule,
// SeqRange).
#include "mainwindow/formdov.h"

#include "platform/msgbox.h"
#include "programs/sequence_image.h"

namespace {

QString TextOrMessage(const std::optional<QString>& text, const char* message) {
    if (text) return *text;
    kx::MsgBox(QString::fromLatin1(message), kx::vbOKOnly);
    return QString();
}

template <class T> T ScaleOrMessage(T value, const QString& message) {
    if (!message.isEmpty()) kx::MsgBox(message, kx::vbOKOnly);
    return value;
}

} // namespace

QString FormDOV::ByteToLoadModule(quint8 code) {
    return TextOrMessage(seqimage::LoadModuleText(code), seqimage::kLoadModuleError);
}

QString FormDOV::ByteToLoadMode(quint8 code) {
    return TextOrMessage(seqimage::LoadModeText(code), seqimage::kLoadModeError);
}

QString FormDOV::ByteToLoadRange(quint8 code) {
    return TextOrMessage(seqimage::LoadRangeText(code), seqimage::kLoadRangeError);
}

QString FormDOV::ByteToSeqTimeBase(qint32 code) {
    return TextOrMessage(seqimage::TimeBaseText(code), seqimage::kTimeBaseError);
}

float FormDOV::GetValueScale() {
    QString message;
    const float scale = seqimage::CurrentScale(SeqMode, SeqLoadModule, SeqRange, &message);
    return ScaleOrMessage(scale, message);
}

double FormDOV::GetSWValueScale() {
    QString message;
    const double scale = seqimage::SlewScale(SeqMode, SeqLoadModule, SeqRange, &message);
    return ScaleOrMessage(scale, message);
}
