#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {
QString g_programFolderOverride;

QString envPath(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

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
    if (!explicitDir.isEmpty()) return QDir::cleanPath(explicitDir);
    const QString runtime = envPath("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return QDir::cleanPath(runtime + "/kx-temp");
    return QDir::cleanPath(QDir::homePath() + "/.cache/kx/temp");
}

QString tempFile(const QString& name) {
    return tempFolder() + '/' + stripLeadingSeparators(name);
}

static bool isPrivateDir(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

bool tempFolderExists() {
    return isPrivateDir(tempFolder());
}

bool ensureTempFolder() {
    const QString path = tempFolder();
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) == 0) return isPrivateDir(path);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return false;
    if (mkdir(QFile::encodeName(path).constData(), 0700) != 0) return false;
    return isPrivateDir(path);
}

QString serialDevicePath(int n) {
    const QString entry = configFolder() + "/dosdevices/com" + QString::number(n);
    const QFileInfo info(entry);
    if (info.isSymLink()) return info.symLinkTarget();
    if (info.exists()) return info.absoluteFilePath();
    return "/dev/ttyS" + QString::number(n - 1);
}

namespace testing {
void setProgramFolder(const QString& folder) {
    g_programFolderOverride = folder;
}
} // namespace testing

} // namespace kx
