/*
 * Sets up the process-wide sandbox and environment that every fuzz target relies on, and holds the
 * helpers for writing input files and failing a run. init() must run first, because g_sandbox
 * stays null until it does and sandbox() reads it without a check. require() aborts on any broken
 * property, so libFuzzer reports the run as a crash and keeps its input.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace kxfuzz {

namespace {

QTemporaryDir* g_sandbox = nullptr;

void silent(QtMsgType, const QMessageLogContext&, const QString&) {}

// libFuzzer ends the process with exit(): the sandbox goes with it.
void removeSandbox() {
    delete g_sandbox;
}

} // namespace

void init() {
    // QTemporaryDir replaces the XXXXXX with a unique name, so two runs at once get separate
    // sandboxes.
    g_sandbox = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/kxfuzz-XXXXXX"));
    const QString root = g_sandbox->path();
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("temp"));
    // The private temporary folder is limited to its owner's read, write and execute rights.
    QFile::setPermissions(root + QStringLiteral("/temp"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("KX_REGISTRY", QFile::encodeName(root + QStringLiteral("/registry.ini")));
    qputenv("KX_TEMP", QFile::encodeName(root + QStringLiteral("/temp")));
    qputenv("KX_VISA_CONF", QFile::encodeName(root + QStringLiteral("/visa.conf")));
    // This must be set before any QApplication exists; the screen-dump target creates its
    // application only after init().
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(silent);
    // This is registered after the sandbox exists; deleting the QTemporaryDir at exit removes the
    // folder and its contents.
    std::atexit(removeSandbox);
}

QString sandbox() {
    return g_sandbox->path();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        require(false, "cannot write the input file");
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

} // namespace kxfuzz
