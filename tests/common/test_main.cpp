// Shared main of every test executable: a headless QApplication and a private sandbox
// for the per-user folders, so that each test process starts from a clean slate.
#include "test_env.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kxtest {
void setSandboxDir(const QString& dir);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir sandbox(QDir::tempPath() + "/kxtest-XXXXXX");
    const QString root = sandbox.path();
    QDir(root).mkpath("config");
    QDir(root).mkpath("runtime");
    QFile::setPermissions(root + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    qputenv("KX_REGISTRY", QFile::encodeName(root + "/registry.ini"));
    qputenv("KX_TEMP", QFile::encodeName(root + "/temp"));
    qputenv("KX_VISA_CONF", QFile::encodeName(root + "/visa.conf"));
    kxtest::setSandboxDir(root);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
