// The private temporary folder: refused when it is a link, open to others or someone else's;
// its files reached without following links and written through a new file.
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/folders.h"
#include "test_env.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kx::PrivateFolder;

// Tests the private temporary folder named by KX_TEMP, which the fixture points into a fresh
// sandbox directory for each test and restores afterwards. A PrivateFolder opens the folder, finds
// it missing (creating it with mode 0700 only under CreateMissing) or refuses it with a fixed
// error text, and each read, write and delete then depends on that state. The file-level
// kx::ReadFileStart and WriteFileStart refuse in the same way for files in the folder and handle
// other paths directly. readAll returns "<missing>" for an unreadable file so that it never
// matches real content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test points the temporary folder ($KX_TEMP) into a folder of its own.
class PrivateFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("KX_TEMP");
        ASSERT_TRUE(root_.isValid());
        // Only the path is set here; temp does not exist until a test or a PrivateFolder creates
        // it.
        folder_ = root_.filePath("temp");
        qputenv("KX_TEMP", QFile::encodeName(folder_));
    }
    void TearDown() override { qputenv("KX_TEMP", saved_); }

    QString inFolder(const QString& name) const { return folder_ + '/' + name; }

    QTemporaryDir root_{kxtest::sandboxDir() + "/private-XXXXXX"};
    QString folder_;
    QByteArray saved_;
};

TEST_F(PrivateFolderTest, MissingFolderIsCreatedPrivateOnlyWhenAsked) {
    {
        // Without CreateMissing a missing folder stays missing, and every operation fails.
        PrivateFolder folder;
        EXPECT_TRUE(folder.isMissing());
        EXPECT_FALSE(folder.exists("DOVSeq.a"));
        EXPECT_FALSE(folder.read("DOVSeq.a", 10));
        EXPECT_FALSE(QFileInfo::exists(folder_));
    }
    qputenv("KX_TEMP", QFile::encodeName(root_.filePath("a/b/temp")));
    // CreateMissing also makes each missing parent, and the folder's permission bits end up
    // exactly 0700.
    PrivateFolder folder(PrivateFolder::CreateMissing);
    ASSERT_TRUE(folder.isOpen()) << folder.errorString().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root_.filePath("a/b/temp")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PrivateFolderTest, WritesThroughANewFileAndReadsWhatIsThere) {
    PrivateFolder folder(PrivateFolder::CreateMissing);
    ASSERT_TRUE(folder.isOpen());
    EXPECT_TRUE(folder.write("DOVSeq.a", QByteArray(9000, 'x')));
    // A write replaces the whole file: the 9000 bytes become the 3 of "new".
    EXPECT_TRUE(folder.write("DOVSeq.a", "new"));
    EXPECT_EQ(readAll(inFolder("DOVSeq.a")), "new");
    // Keeping the tail of an older, longer file.
    EXPECT_TRUE(folder.write("dov7315.dev", "0123456789"));
    // KeepTail overwrites only the start, so "ab" over "0123456789" gives "ab23456789"; on a new
    // file it is a plain write.
    EXPECT_TRUE(folder.write("dov7315.dev", "ab", PrivateFolder::KeepTail));
    EXPECT_EQ(readAll(inFolder("dov7315.dev")), "ab23456789");
    EXPECT_TRUE(folder.write("fresh", "xy", PrivateFolder::KeepTail));
    EXPECT_EQ(readAll(inFolder("fresh")), "xy");
    // No new file is left behind.
    QStringList files = QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    // Hidden and system entries are listed too, so a temporary file left over by a write would
    // show up here under any name.
    EXPECT_EQ(files, QStringList({"DOVSeq.a", "dov7315.dev", "fresh"}));

    // read returns at most the given count, taken from the start of the file.
    EXPECT_EQ(folder.read("dov7315.dev", 4), QByteArray("ab23"));
    EXPECT_EQ(folder.read("dov7315.dev", 100), QByteArray("ab23456789"));
    EXPECT_TRUE(folder.exists("fresh"));
    EXPECT_TRUE(folder.remove("fresh"));
    // Removing a file that is not there still counts as success.
    EXPECT_TRUE(folder.remove("fresh")); // gone already
    EXPECT_FALSE(folder.exists("fresh"));
    EXPECT_FALSE(folder.read("fresh", 10));
    // A failed read puts the full path in the error text.
    EXPECT_TRUE(folder.errorString().contains(inFolder("fresh")))
        << folder.errorString().toStdString();

    // A name is a name inside the folder, never a path.
    EXPECT_FALSE(folder.write("../escape", "x"));
    EXPECT_FALSE(QFile::exists(root_.filePath("escape")));
}

TEST_F(PrivateFolderTest, LinksInsideTheFolderAreNotFollowed) {
    PrivateFolder folder(PrivateFolder::CreateMissing);
    ASSERT_TRUE(folder.isOpen());
    const QString target = root_.filePath("target");
    writeFile(target, "precious");
    ASSERT_TRUE(QFile::link(target, inFolder("DOVSeq.a")));
    // A link inside the folder counts as no file and cannot be read, even though its target
    // exists.
    EXPECT_FALSE(folder.exists("DOVSeq.a"));
    EXPECT_FALSE(folder.read("DOVSeq.a", 100));
    EXPECT_TRUE(folder.errorString().contains("it is a link"))
        << folder.errorString().toStdString();
    // Writing replaces the link, not its target; deleting deletes the link.
    EXPECT_TRUE(folder.write("DOVSeq.a", "fetched", PrivateFolder::KeepTail));
    // The result is only "fetched", with no tail of the target kept, so the link was replaced by a
    // new file.
    EXPECT_FALSE(QFileInfo(inFolder("DOVSeq.a")).isSymLink());
    EXPECT_EQ(readAll(inFolder("DOVSeq.a")), "fetched");
    ASSERT_TRUE(QFile::link(target, inFolder("DOVProg.b")));
    // Removing deletes the link itself, and the target keeps its content.
    EXPECT_TRUE(folder.remove("DOVProg.b"));
    EXPECT_EQ(readAll(target), "precious");
}

// A folder that is not private is not used at all: nothing read, written or deleted.
TEST_F(PrivateFolderTest, AFolderThatIsNotPrivateIsRefused) {
    const QString elsewhere = root_.filePath("elsewhere");
    struct Case {
        const char* what;
        std::function<bool()> make;
        const char* reason;
        QString planted; // where the planted file lies
    };
    const Case cases[] = {
        {"link",
         [&] {
             // mkdir applies the umask, so each folder has its mode set explicitly.
             return QDir().mkdir(elsewhere) && ::chmod(QFile::encodeName(elsewhere), 0700) == 0 &&
                    QFile::link(elsewhere, folder_);
         },
         "it is a link", elsewhere},
        {"open to others",
         [&] { return QDir().mkdir(folder_) && ::chmod(QFile::encodeName(folder_), 0777) == 0; },
         "it is open to other users (mode 0777)", folder_},
        {"another user's",
         [&] {
             return QDir().mkdir(folder_) && ::chmod(QFile::encodeName(folder_), 0700) == 0 &&
                    ::chown(QFile::encodeName(folder_), 4242, gid_t(-1)) == 0;
         },
         "it belongs to another user", folder_},
        {"a file",
         [&] { return QFile(folder_).open(QIODevice::WriteOnly); },
         "it is not a folder",
         {}},
    };
    // Each case starts with nothing at the folder's path, removing whatever link, file or folder
    // the previous case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(elsewhere).removeRecursively();
        QFile::remove(folder_);
        QDir(folder_).removeRecursively();
        // Only the superuser can give a folder away.
        if (std::string(c.what) == "another user's" && geteuid() != 0) continue;
        ASSERT_TRUE(c.make());
        // A file planted where the folder points lets the checks below show that it was neither
        // read nor overwritten.
        if (!c.planted.isEmpty()) writeFile(c.planted + "/DOVSeq.a", "planted");
        PrivateFolder folder(PrivateFolder::CreateMissing);
        EXPECT_TRUE(folder.isRefused());
        EXPECT_EQ(folder.errorString(),
                  QString("The temporary folder %1 is not used: %2.").arg(folder_, c.reason));
        EXPECT_FALSE(folder.exists("DOVSeq.a"));
        EXPECT_FALSE(folder.read("DOVSeq.a", 100));
        EXPECT_FALSE(folder.write("DOVProg.b", "x"));
        EXPECT_FALSE(folder.remove("DOVSeq.a"));
        // The refusal text is unchanged after the failed operations; none of them replaces it with
        // an error of its own.
        EXPECT_EQ(folder.errorString(),
                  QString("The temporary folder %1 is not used: %2.").arg(folder_, c.reason));
        QString error;
        // Given a path inside the refused folder, the file-level functions fail with the same
        // reason, and ensureTempFolder reports failure.
        EXPECT_FALSE(kx::ReadFileStart(kx::tempFile("DOVSeq.a"), 100, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_FALSE(
            kx::WriteFileStart(kx::tempFile("DOVProg.b"), "x", PrivateFolder::Replace, &error));
        EXPECT_FALSE(kx::ensureTempFolder());
        if (!c.planted.isEmpty()) {
            EXPECT_EQ(readAll(c.planted + "/DOVSeq.a"), "planted");
            EXPECT_FALSE(QFile::exists(c.planted + "/DOVProg.b"));
        }
    }
}

TEST_F(PrivateFolderTest, PathsOfTheFolderAreKnownByName) {
    EXPECT_EQ(PrivateFolder::nameOf(kx::tempFile("DOVSeq.a")), "DOVSeq.a");
    // nameOf normalises the path first, so a doubled separator and a ".." step still name a file
    // directly in the folder. A subfolder, a sibling whose name only begins with the folder's, or
    // a file elsewhere gives an empty name.
    EXPECT_EQ(PrivateFolder::nameOf(folder_ + "//x/../DOVProg.b"), "DOVProg.b");
    EXPECT_EQ(PrivateFolder::nameOf(folder_ + "/sub/DOVProg.b"), "");
    EXPECT_EQ(PrivateFolder::nameOf(folder_ + "x/DOVProg.b"), "");
    EXPECT_EQ(PrivateFolder::nameOf(root_.filePath("DOVSeq.a")), "");

    // Any other file is read and written where it is.
    QString error;
    const QString other = root_.filePath("other.a");
    // A path outside the folder is written where it is, and KeepTail works there too: "ab" over
    // "0123" reads back as "ab2".
    EXPECT_TRUE(kx::WriteFileStart(other, "0123", PrivateFolder::Replace, &error));
    EXPECT_TRUE(kx::WriteFileStart(other, "ab", PrivateFolder::KeepTail, &error));
    EXPECT_EQ(kx::ReadFileStart(other, 3, &error), QByteArray("ab2"));
    EXPECT_FALSE(kx::ReadFileStart(root_.filePath("missing"), 3, &error));
    // The error for a missing file begins with "Can not open file" followed by its path.
    EXPECT_TRUE(error.startsWith("Can not open file " + root_.filePath("missing")));
}

} // namespace
