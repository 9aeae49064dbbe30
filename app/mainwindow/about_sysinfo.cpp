// The About box's "System Info..." button: the system-information program is found in one of
// two places of the registry and started as a program of its own.
#include "mainwindow/about.h"

#include <QByteArray>
#include <QFileInfo>

#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace {

// The registry places of the program, under HKEY_LOCAL_MACHINE: its full path, else the
// folder that holds "MSINFO32.EXE".
const QString kSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kSysInfoValue = QStringLiteral("PATH");
const QString kSysInfoLocKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kSysInfoLocValue = QStringLiteral("MSINFO");
const QString kSysInfoFile = QStringLiteral("MSINFO32.EXE");

constexpr quint32 kBufferSize = 1024;

// The folder followed by the file, one separator between them (either separator may end the
// folder).
QString FileInFolder(QString folder, const QString& file) {
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + QLatin1Char('/') + file;
}

} // namespace

bool GetKeyValue(kx::HKEY keyRoot, const QString& keyName, const QString& subKeyRef,
                 QString& keyVal) {
    kx::HKEY key = 0;
    if (kx::RegOpenKeyEx(keyRoot, keyName, 0, kx::KEY_READ, &key) != kx::ERROR_SUCCESS) {
        keyVal = "";
        return false;
    }
    quint8 buffer[kBufferSize];
    quint32 size = kBufferSize;
    quint32 type = kx::REG_NONE;
    if (kx::RegQueryValueEx(key, subKeyRef, nullptr, &type, buffer, &size) != kx::ERROR_SUCCESS) {
        keyVal = "";
        kx::RegCloseKey(key);
        return false;
    }
    QByteArray bytes(reinterpret_cast<const char*>(buffer), int(size));
    if (!bytes.isEmpty() && bytes.back() == '\0') bytes.chop(1);
    if (type == kx::REG_SZ) {
        keyVal = QString::fromUtf8(bytes);
    } else if (type == kx::REG_DWORD) {
        QString hex;
        for (int i = int(bytes.size()) - 1; i >= 0; --i)
            hex += QStringLiteral("%1").arg(quint8(bytes.at(i)), 2, 16, QLatin1Char('0')).toUpper();
        keyVal = QStringLiteral("&h") + hex;
    }
    kx::RegCloseKey(key);
    return true;
}

void frmAbout::StartSysInfo() {
    QString sysInfoPath;
    bool found = false;
    if (GetKeyValue(kx::HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, sysInfoPath)) {
        // Started as it stands, without looking for the file first.
        found = true;
    } else if (GetKeyValue(kx::HKEY_LOCAL_MACHINE, kSysInfoLocKey, kSysInfoLocValue, sysInfoPath)) {
        const QString file = FileInFolder(sysInfoPath, kSysInfoFile);
        if (QFileInfo::exists(file)) {
            sysInfoPath = file;
            found = true;
        }
    }
    // Not waited for; the About box stays open.
    if (found && kx::startProgram(sysInfoPath)) return;
    kx::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), kx::vbOKOnly);
}
