/*
 * Builds the program's paths: its own folder (which tests can override), the config folder under
 * the generic config location, the temporary folder chosen from environment variables, and serial
 * device files. tempFolder and tempFile only build strings. Whether the temporary folder exists,
 * and creating it, are left to PrivateFolder.
 */
#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "private_folder.h"

namespace kx {

namespace {
QString g_programFolderOverride;

QString envPath(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

// "\\ICON\\X.JPG" -> "ICON/X.JPG", so joining it with '/' never doubles the slash or yields a path
// rooted elsewhere.
QString stripLeadingSeparators(QString name) {
    name.replace('\\', '/');
    while (name.startsWith('/'))
        name.remove(0, 1);
    return name;
}
} // namespace

QString programFolder() {
    if (!g_programFolderOverride.isEmpty()) return g_programFolderOverride;
    return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name) {
    return programFolder() + '/' + stripLeadingSeparators(name);
}

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kx";
}

QString tempFolder() {
    const QString explicitDir = envPath("KX_TEMP");
    // KX_TEMP takes precedence over everything; cleanPath drops a trailing slash.
    if (!explicitDir.isEmpty()) return QDir::cleanPath(explicitDir);
    const QString runtime = envPath("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QDir::cleanPath(runtime + "/kx-temp");
    return QDir::cleanPath(QDir::homePath() + "/.cache/kx/temp");
}

QString tempFile(const QString& name) {
    return tempFolder() + '/' + stripLeadingSeparators(name);
}

bool tempFolderExists() {
    return PrivateFolder().isOpen();
}

bool ensureTempFolder() {
    return PrivateFolder(PrivateFolder::CreateMissing).isOpen();
}

QString serialDevicePath(int n) {
    const QString entry = configFolder() + "/dosdevices/com" + QString::number(n);
    const QFileInfo info(entry);
    // The link is tested before exists(), because exists() follows the link and is false for a
    // dangling one.
    if (info.isSymLink()) return info.symLinkTarget();
    if (info.exists()) return info.absoluteFilePath();
    // COM1 maps to /dev/ttyS0.
    return "/dev/ttyS" + QString::number(n - 1);
}

namespace testing {
void setProgramFolder(const QString& folder) {
    g_programFolderOverride = folder;
}
} // namespace testing

} // namespace kx
