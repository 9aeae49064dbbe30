// Starting another program: arguments go over as they are, no shell in between.
#include "platform/process.h"
#include "test_env.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

bool waitForFile(const QString& path) {
    QDeadlineTimer deadline(20000); // generous: only a bound
    while (!deadline.hasExpired()) {
        if (QFile::exists(path)) return true;
        QThread::msleep(20);
    }
    return false;
}

TEST(StartProgram, ArgumentsAreNotInterpretedByAShell) {
    QTemporaryDir dir(kxtest::sandboxDir() + "/proc-XXXXXX");
    // Through a shell this would make two files, "a" and "injected".
    const QString odd = "a file; touch injected $(x) 'q'";
    ASSERT_TRUE(kx::startProgram("touch", {odd}, dir.path()));
    ASSERT_TRUE(waitForFile(dir.path() + "/" + odd));
    EXPECT_FALSE(QFile::exists(dir.path() + "/a"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/injected"));
}

TEST(StartProgram, MissingProgramFails) {
    EXPECT_FALSE(kx::startProgram(kxtest::sandboxDir() + "/no-such-program"));
    EXPECT_FALSE(kx::startProgram(QString()));
}

} // namespace
