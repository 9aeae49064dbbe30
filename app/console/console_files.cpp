/*
 * Reads text files as lines and writes them whole, turning each failure into a kx::RuntimeError
 * with a classic number and description. ReadTextLines checks for existence, then for a folder or
 * a failed open, then for a failed read, and only then decodes and splits the bytes.
 */
#include "console/console_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/errors.h"

namespace kxapp {

namespace {

[[noreturn]] void fail(int number) {
    // Any number other than the two named ones gets the access description.
    const char* description = number == errFileNotFound ? "File not found"
                              : number == errDeviceIO   ? "Device I/O error"
                                                        : "Path/File access error";
    throw kx::RuntimeError(number, QString::fromLatin1(description));
}

} // namespace

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // CR LF is one line end: the LF is skipped so that it does not end an extra empty line.
        // For "a\r\nb", the end at index 1 skips index 2, and the next line starts at 3.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // After a final line end, start equals n and nothing is added. An empty text gives an empty
    // list.
    if (start < n) lines << text.mid(start);
    return lines;
}

QString DecodeText(const QByteArray& bytes) {
    // A byte-order mark at the start is skipped: it is no character of the first line.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // hasError covers the whole input, so a single invalid byte anywhere makes the whole file
    // Latin-1.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QStringList ReadTextLines(const QString& path) {
    QFile file(path);
    if (!QFileInfo::exists(path)) fail(errFileNotFound);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) fail(errPathFileAccess);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) fail(errDeviceIO);
    return SplitTextLines(DecodeText(bytes));
}

void WriteTextFile(const QString& path, const QString& text) {
    if (QFileInfo(path).isDir()) fail(errPathFileAccess);
    QSaveFile file(path);
    // A file in a folder without write access may still be writable itself.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) fail(errPathFileAccess);
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) fail(errDeviceIO);
}

} // namespace kxapp
