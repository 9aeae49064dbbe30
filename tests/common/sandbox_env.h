#pragma once
// The per-user folders of a test or benchmark process, all inside one private folder: the
// configuration folder, the runtime folder (mode 0700), the registry store, the temporary
// folder and the VISA resource file.
#include <QDir>
#include <QFile>
#include <QString>

namespace kxtest {

inline void pointUserFoldersAt(const QString& root) {
    QDir(root).mkpath("config");
    QDir(root).mkpath("runtime");
    QFile::setPermissions(root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("KX_REGISTRY", QFile::encodeName(root + "/registry.ini"));
    qputenv("KX_TEMP", QFile::encodeName(root + "/temp"));
    qputenv("KX_VISA_CONF", QFile::encodeName(root + "/visa.conf"));
}

} // namespace kxtest
