/*
 * Gives tests the sandbox's paths, the build's folders fixed at compile time, and helpers that
 * arrange the sandbox: the VISA resource file, COM port links, a temporary folder that is not
 * private, and a mouse click on a list item. The sandbox path stays empty until the shared main
 * sets it, so helpers that build paths from it must run inside a test.
 */
#include "test_env.h"

#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>

namespace kxtest {

namespace {
// Empty until setSandboxDir runs; linkTarget and hideComPorts build their paths from it.
QString g_sandbox;
}

void setSandboxDir(const QString& dir) {
    g_sandbox = dir;
}
QString sandboxDir() {
    return g_sandbox;
}
QString programDir() {
    return QStringLiteral(KX_PROGRAM_DIR);
}
QString freshDatabase() {
    return QStringLiteral(KX_FRESH_DB);
}
QString sourceDir() {
    return QStringLiteral(KX_SOURCE_DIR);
}
QString binaryDir() {
    return QStringLiteral(KX_BINARY_DIR);
}

void writeResourceFile(const QStringList& lines) {
    QFile file(QString::fromLocal8Bit(qgetenv("KX_VISA_CONF")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    // An empty list still writes one newline, which leaves a resource file with no entries.
    file.write(lines.join('\n').toUtf8() + '\n');
}

void linkComPort(int n, const QString& target) {
    const QString dir = kx::configFolder() + "/dosdevices";
    QDir().mkpath(dir);
    const QString link = dir + "/com" + QString::number(n);
    // QFile::link fails on an existing name, so an older link is removed first; a failed link
    // aborts the whole test process.
    QFile::remove(link);
    if (!QFile::link(target, link)) qFatal("cannot link %s", qPrintable(link));
}

void hideComPorts() {
    for (int n = 1; n <= 16; ++n)
        linkComPort(n, sandboxDir() + "/no-such-port-" + QString::number(n));
}

QString linkTarget() {
    return sandboxDir() + "/planted";
}

QString makeTempFolderNotPrivate(const QString& kind, const QStringList& names) {
    removeTempFolder();
    const QString folder = kind == "link" ? linkTarget() : kx::tempFolder();
    QDir().mkpath(folder);
    if (kind == "link") {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::link(folder, kx::tempFolder());
    } else {
        // Sets every Qt permission flag, so owner, group and others may read, write and enter the
        // folder; any kind other than "link" ends up here.
        QFile::setPermissions(folder, QFile::Permissions(0x7777));
    }
    for (const QString& name : names) {
        QFile f(folder + '/' + name);
        if (f.open(QIODevice::WriteOnly)) f.write("planted");
    }
    return folder;
}

void removeTempFolder() {
    QFile::remove(kx::tempFolder()); // a link
    QDir(kx::tempFolder()).removeRecursively();
    QDir(linkTarget()).removeRecursively();
}

QByteArray plantedText(const QString& folder, const QString& name) {
    QFile f(folder + '/' + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void clickListItem(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    if (!item) return;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace kxtest
