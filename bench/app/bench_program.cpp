/*
 * Sets up the program for the benchmarks inside a temporary folder: Sandbox creates it, points the
 * per-user folders there and defaults the platform to offscreen. startProgram registers the
 * control, copies dov.mdb and the ICON files into <root>/program, then starts and shows FormDOV;
 * each failed step prints to stderr and returns null.
 */
#include "bench_program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include "mainwindow/formdov.h"
#include "platform/folders.h"
#include "platform/msgbox.h"
#include "sandbox_env.h"

namespace benchapp {

Sandbox::Sandbox() : dir_(QDir::tempPath() + "/kxbench-XXXXXX") {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kxtest::pointUserFoldersAt(dir_.path());
}

QString programDatabase(const QString& root) {
    return root + "/program/dov.mdb";
}

std::unique_ptr<FormDOV> startProgram(const QString& root) {
    const QString programDir = QStringLiteral(KX_PROGRAM_DIR);
    QProcess reg;
    reg.start(programDir + "/kxregsvr", {"/s", programDir + "/KXDevice.ocx"});
    // A 30-second timeout and a nonzero exit code both count as failure.
    if (!reg.waitForFinished(30000) || reg.exitCode() != 0) {
        std::fprintf(stderr, "cannot register KXDevice.ocx from %s\n", qPrintable(programDir));
        return nullptr;
    }
    const QString folder = root + "/program";
    QDir().mkpath(folder + "/ICON");
    if (!QFile::copy(programDir + "/../data/dov.mdb", programDatabase(root))) {
        std::fprintf(stderr, "cannot copy dov.mdb\n");
        return nullptr;
    }
    // The copy is made owner read-write, so the program can write to it whatever the source file's
    // permissions are.
    QFile::setPermissions(programDatabase(root), QFile::ReadOwner | QFile::WriteOwner);
    // Unlike the database copy, a failed icon copy is ignored.
    for (const QString& name : QDir(programDir + "/ICON").entryList(QDir::Files))
        QFile::copy(programDir + "/ICON/" + name, folder + "/ICON/" + name);
    kx::testing::setProgramFolder(folder);
    // This is set before Start, so any message box raised during startup is answered OK.
    kx::setMsgBoxResponder(kx::msgBoxAnswer(kx::vbOK));

    std::unique_ptr<FormDOV> window = FormDOV::Start();
    if (!window) {
        std::fprintf(stderr, "the program did not start\n");
        return nullptr;
    }
    window->show();
    window->pageWave_Click();
    // Lets queued work from show and the page switch run before the window is returned.
    QCoreApplication::processEvents();
    return window;
}

} // namespace benchapp
