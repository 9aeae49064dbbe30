// Shared main of every test executable: a headless QApplication and a private sandbox
// for the per-user folders, so that each test process starts from a clean slate.
#include "sandbox_env.h"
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
    kxtest::pointUserFoldersAt(root);
    kxtest::setSandboxDir(root);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
