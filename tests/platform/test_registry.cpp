// The registry store and its classic facade.
#include "platform/regapi.h"
#include "platform/registry.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <array>

namespace {

using kx::RegRoot;
namespace reg = kx::registry;

// Each "\\" in this literal is one key separator, so the path has four levels under the root, and
// several tests use it.
const QString kMsinfo = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// Each test starts with neither the store file nor its ".lock" file present, so nothing written by
// an earlier test is read back.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(reg::storePath());
        QFile::remove(reg::storePath() + ".lock");
    }
    // An unreadable or absent store gives an empty array, so a later comparison with expected
    // bytes fails instead of the helper stopping the test.
    static QByteArray fileBytes() {
        QFile f(reg::storePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the store's whole content, as another program would; a failing ASSERT_TRUE here
    // returns only from this helper, not from the test.
    static void writeFile(const QByteArray& bytes) {
        QFile f(reg::storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(RegistryTest, StoreIsTheSandboxFile) {
    // The store path is taken from KX_REGISTRY each time, so changing the variable moves the store
    // at once, as the next test relies on.
    EXPECT_EQ(reg::storePath(), QString::fromLocal8Bit(qgetenv("KX_REGISTRY")));
}

TEST_F(RegistryTest, StoreFolderIsMadeWhenMissing) {
    // The variable is restored right after the single write and before any check, so later tests
    // use the usual store whatever the outcome.
    const QByteArray saved = qgetenv("KX_REGISTRY");
    // Neither "new" nor "deeper" exists, so the write has to create two folder levels before it
    // can make the file.
    const QString fresh = QFileInfo(reg::storePath()).absolutePath() + "/new/deeper/reg.ini";
    qputenv("KX_REGISTRY", QFile::encodeName(fresh));
    const kx::RegStatus status = reg::setDword(RegRoot::LocalMachine, "SOFTWARE\\A", "x", 1);
    qputenv("KX_REGISTRY", saved);
    EXPECT_EQ(status, kx::kRegOk);
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(RegistryTest, StringAndDwordValuesAsRawBytes) {
    ASSERT_EQ(
        reg::setString(RegRoot::LocalMachine, kMsinfo, "PATH", "C:\\Program Files\\msinfo32.exe"),
        kx::kRegOk);
    ASSERT_EQ(reg::setDword(RegRoot::LocalMachine, kMsinfo, "Build", 0x0102A0FF), kx::kRegOk);
    // An empty value name is the key's default value; the quotes and the newline must survive the
    // round trip through the text store.
    ASSERT_EQ(reg::setString(RegRoot::LocalMachine, kMsinfo, "", "default \"quoted\"\nline"),
              kx::kRegOk);

    const auto path = reg::queryValue(RegRoot::LocalMachine, kMsinfo, "PATH");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->type, kx::REG_SZ);
    // A REG_SZ value's bytes keep the terminating zero, while text() drops it.
    EXPECT_EQ(path->data, QByteArray("C:\\Program Files\\msinfo32.exe") + '\0');
    EXPECT_EQ(path->text(), "C:\\Program Files\\msinfo32.exe");

    // Value names match regardless of case: "build" finds "Build".
    const auto build = reg::queryValue(RegRoot::LocalMachine, kMsinfo, "build");
    ASSERT_TRUE(build);
    EXPECT_EQ(build->type, kx::REG_DWORD);
    // 0x0102A0FF is stored as the four bytes FF A0 02 01.
    EXPECT_EQ(build->data, QByteArray("\xFF\xA0\x02\x01", 4)); // least significant first
    EXPECT_EQ(build->dword(), 0x0102A0FFu);

    // Key paths ignore case too, so the lowercased path reaches the same key.
    const auto def = reg::queryValue(RegRoot::LocalMachine, kMsinfo.toLower(), "");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->text(), "default \"quoted\"\nline");

    EXPECT_FALSE(reg::queryValue(RegRoot::LocalMachine, kMsinfo, "Missing"));
    // Each root has its own keys: the same path under ClassesRoot holds nothing.
    EXPECT_FALSE(reg::queryValue(RegRoot::ClassesRoot, kMsinfo, "PATH")); // other root
    EXPECT_FALSE(reg::queryValue(RegRoot::LocalMachine, "SOFTWARE\\Nowhere", "PATH"));
}

// The second and fourth writes differ only in case, so they overwrite the first and third instead
// of adding keys or values.
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    reg::setString(RegRoot::ClassesRoot, "KXDevice.DOVCtrl\\CLSID", "", "{1}");
    reg::setString(RegRoot::ClassesRoot, "kxdevice.dovctrl\\clsid", "", "{2}");
    reg::setString(RegRoot::ClassesRoot, "KXDEVICE.DOVCTRL", "Name", "a");
    reg::setString(RegRoot::ClassesRoot, "KXDEVICE.DOVCTRL", "NAME", "b");

    // The lowercase write replaced "{1}" with "{2}" in the same default value.
    EXPECT_EQ(reg::queryValue(RegRoot::ClassesRoot, "KXDevice.DOVCtrl\\CLSID", "")->text(), "{2}");
    // An empty path lists the root's top-level keys; only the first spelling is kept, although the
    // last write used upper case.
    EXPECT_EQ(reg::subKeys(RegRoot::ClassesRoot, ""), QStringList{"KXDevice.DOVCtrl"});
    EXPECT_EQ(reg::subKeys(RegRoot::ClassesRoot, "KXDEVICE.dovctrl"), QStringList{"CLSID"});
    // "NAME" overwrote the value but kept the name "Name"; its text is now "b".
    EXPECT_EQ(reg::valueNames(RegRoot::ClassesRoot, "kxdevice.DOVCtrl"), QStringList{"Name"});
    EXPECT_EQ(reg::queryValue(RegRoot::ClassesRoot, "KXDevice.DOVCtrl", "name")->text(), "b");
}

TEST_F(RegistryTest, KeysAreCreatedEnumeratedAndDeletedWithSubkeys) {
    // createKey also creates the missing CLSID and {A} levels above InprocServer32.
    ASSERT_EQ(reg::createKey(RegRoot::ClassesRoot, "CLSID\\{A}\\InprocServer32"), kx::kRegOk);
    ASSERT_EQ(reg::setString(RegRoot::ClassesRoot, "CLSID\\{A}\\ProgID", "", "X.Y"), kx::kRegOk);
    ASSERT_EQ(reg::createKey(RegRoot::ClassesRoot, "CLSID\\{B}"), kx::kRegOk);
    EXPECT_TRUE(reg::keyExists(RegRoot::ClassesRoot, "CLSID"));
    // Leading and trailing separators are ignored.
    EXPECT_TRUE(reg::keyExists(RegRoot::ClassesRoot, "\\CLSID\\{A}\\")); // stray separators
    EXPECT_EQ(reg::subKeys(RegRoot::ClassesRoot, "CLSID"), (QStringList{"{A}", "{B}"}));
    EXPECT_EQ(reg::subKeys(RegRoot::ClassesRoot, "CLSID\\{A}"),
              (QStringList{"InprocServer32", "ProgID"}));

    // Deleting {A} in a different case removes it together with its InprocServer32 and ProgID
    // subkeys.
    EXPECT_EQ(reg::deleteKey(RegRoot::ClassesRoot, "clsid\\{a}"), kx::kRegOk);
    EXPECT_FALSE(reg::keyExists(RegRoot::ClassesRoot, "CLSID\\{A}\\ProgID"));
    EXPECT_TRUE(reg::keyExists(RegRoot::ClassesRoot, "CLSID\\{B}"));
    // A second delete of the same key reports kRegNotFound; the empty path, which is the root
    // itself, is refused as an invalid parameter.
    EXPECT_EQ(reg::deleteKey(RegRoot::ClassesRoot, "CLSID\\{A}"), kx::kRegNotFound);
    EXPECT_EQ(reg::deleteKey(RegRoot::ClassesRoot, ""), kx::kRegInvalidParameter);

    // A key stays when its last subkey goes.
    EXPECT_EQ(reg::deleteKey(RegRoot::ClassesRoot, "CLSID\\{B}"), kx::kRegOk);
    EXPECT_TRUE(reg::keyExists(RegRoot::ClassesRoot, "CLSID"));
    EXPECT_TRUE(reg::subKeys(RegRoot::ClassesRoot, "CLSID").isEmpty());

    reg::setDword(RegRoot::ClassesRoot, "CLSID", "n", 1);
    // deleteValue ignores case like the rest, reports kRegNotFound on a repeat and on a key that
    // does not exist.
    EXPECT_EQ(reg::deleteValue(RegRoot::ClassesRoot, "CLSID", "N"), kx::kRegOk);
    EXPECT_EQ(reg::deleteValue(RegRoot::ClassesRoot, "CLSID", "N"), kx::kRegNotFound);
    EXPECT_EQ(reg::deleteValue(RegRoot::ClassesRoot, "Nowhere", "N"), kx::kRegNotFound);
}

TEST_F(RegistryTest, AnotherWritersChangesAreSeenAtOnce) {
    // This write creates the store, which the next line then overwrites completely.
    reg::setString(RegRoot::LocalMachine, "SOFTWARE\\A", "x", "1");
    // Another program rewrites the file.
    writeFile("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n"
              "\"MSINFO\"=\"C:\\\\Windows\\\\System32\"\n"
              "\"Level\"=dword:0000001A\n");
    // The store is read again on each call, so the key written before the rewrite is gone.
    EXPECT_FALSE(reg::keyExists(RegRoot::LocalMachine, "SOFTWARE\\A"));
    // In the file, backslashes inside quoted strings are doubled, and dword:0000001A is
    // hexadecimal for 26.
    const auto v = reg::queryValue(RegRoot::LocalMachine,
                                   "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->text(), "C:\\Windows\\System32");
    EXPECT_EQ(reg::queryValue(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location",
                              "Level")
                  ->dword(),
              26u);
}

TEST_F(RegistryTest, DamagedFileIsReadButNeverRewritten) {
    const QByteArray damaged = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Good]\n"
                               "\"v\"=\"kept\"\n"
                               "\"broken=\"no end quote\n"
                               "[HKEY_CURRENT_USER\\Other]\n"
                               "\"w\"=dword:xyz\n";
    writeFile(damaged);
    // The good lines before the damage are still readable, and lastError names the first bad line.
    EXPECT_EQ(reg::queryValue(RegRoot::LocalMachine, "SOFTWARE\\Good", "v")->text(), "kept");
    EXPECT_TRUE(reg::lastError().contains("line 3")) << reg::lastError().toStdString();

    // Writes and deletes are refused with kRegBadStore and leave the file byte for byte as it was,
    // so the unreadable lines are not lost.
    EXPECT_EQ(reg::setString(RegRoot::LocalMachine, "SOFTWARE\\Good", "v", "new"),
              kx::kRegBadStore);
    EXPECT_EQ(reg::deleteKey(RegRoot::LocalMachine, "SOFTWARE\\Good"), kx::kRegBadStore);
    EXPECT_TRUE(reg::lastError().contains(reg::storePath()));
    EXPECT_EQ(fileBytes(), damaged);
}

TEST_F(RegistryTest, ClassicFacadeAsTheAboutBoxUsesIt) {
    reg::setString(RegRoot::LocalMachine, kMsinfo, "PATH", "C:\\x\\msinfo32.exe");
    reg::setDword(RegRoot::LocalMachine, kMsinfo, "Flags", 0x12345678);

    kx::HKEY key = 0;
    // RegOpenKeyEx hands back a handle in key that the later calls take in place of the root and
    // path.
    ASSERT_EQ(kx::RegOpenKeyEx(kx::HKEY_LOCAL_MACHINE, kMsinfo, 0, kx::KEY_QUERY_VALUE, &key),
              kx::ERROR_SUCCESS);
    std::array<quint8, 1024> buffer{};
    quint32 type = 0;
    // size goes in as the buffer's capacity and comes back as the value's length, so it is reset
    // before each query.
    quint32 size = buffer.size();
    ASSERT_EQ(kx::RegQueryValueEx(key, "path", nullptr, &type, buffer.data(), &size),
              kx::ERROR_SUCCESS);
    EXPECT_EQ(type, kx::REG_SZ);
    const QByteArray expected = QByteArray("C:\\x\\msinfo32.exe") + '\0';
    // "C:\x\msinfo32.exe" has 17 characters, and with its terminating zero the reported size is
    // 18.
    EXPECT_EQ(size, quint32(expected.size())); // the text and its terminating zero
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), size), expected);

    size = buffer.size();
    ASSERT_EQ(kx::RegQueryValueEx(key, "Flags", nullptr, &type, buffer.data(), &size),
              kx::ERROR_SUCCESS);
    EXPECT_EQ(type, kx::REG_DWORD);
    ASSERT_EQ(size, 4u);
    // The About box shows "&h" and the bytes from last to first.
    QString shown = "&h";
    // The DWORD's bytes arrive as 78 56 34 12, so reading them from last to first shows 12345678.
    for (int i = int(size) - 1; i >= 0; --i)
        shown += QString("%1").arg(buffer[i], 2, 16, QChar('0'));
    EXPECT_EQ(shown, "&h12345678");

    // A capacity of 3 is too small: the call gives ERROR_MORE_DATA and sets small to the 18 bytes
    // needed.
    quint32 small = 3;
    EXPECT_EQ(kx::RegQueryValueEx(key, "PATH", nullptr, nullptr, buffer.data(), &small),
              kx::ERROR_MORE_DATA);
    EXPECT_EQ(small, quint32(expected.size()));
    quint32 needed = 0;
    // With no buffer the call succeeds and only reports the needed size.
    EXPECT_EQ(kx::RegQueryValueEx(key, "PATH", nullptr, nullptr, nullptr, &needed),
              kx::ERROR_SUCCESS);
    EXPECT_EQ(needed, quint32(expected.size()));
    EXPECT_EQ(kx::RegQueryValueEx(key, "Nope", nullptr, &type, buffer.data(), &size),
              kx::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(kx::RegCloseKey(key), kx::ERROR_SUCCESS);
    // After a close the handle is unknown: closing it again or querying with it gives
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(kx::RegCloseKey(key), kx::ERROR_INVALID_HANDLE);
    EXPECT_EQ(kx::RegQueryValueEx(key, "PATH", nullptr, &type, buffer.data(), &size),
              kx::ERROR_INVALID_HANDLE);

    kx::HKEY missing = 0;
    // Opening a key that does not exist fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(kx::RegOpenKeyEx(kx::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location",
                               0, kx::KEY_QUERY_VALUE, &missing),
              kx::ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ClassicFacadeWrites) {
    kx::HKEY key = 0;
    // RegCreateKey makes all three missing levels and opens the deepest one.
    ASSERT_EQ(kx::RegCreateKey(kx::HKEY_CLASSES_ROOT, "CLSID\\{C}\\InprocServer32", &key),
              kx::ERROR_SUCCESS);
    const QByteArray path = "/opt/kx/libKXDevice.so";
    // The size passed includes the terminating zero; the text read back is the path without it.
    EXPECT_EQ(kx::RegSetValueEx(key, "", 0, kx::REG_SZ,
                                reinterpret_cast<const quint8*>(path.constData()),
                                quint32(path.size() + 1)),
              kx::ERROR_SUCCESS);
    const quint8 four[4] = {1, 0, 0, 0};
    EXPECT_EQ(kx::RegSetValueEx(key, "n", 0, kx::REG_DWORD, four, 4), kx::ERROR_SUCCESS);
    // A DWORD must be exactly 4 bytes, so 3 is refused.
    EXPECT_EQ(kx::RegSetValueEx(key, "n", 0, kx::REG_DWORD, four, 3), kx::ERROR_INVALID_PARAMETER);
    // These are the same four bytes a DWORD accepts, so this refusal comes from type 3 alone.
    EXPECT_EQ(kx::RegSetValueEx(key, "b", 0, 3 /* binary */, four, 4), kx::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(reg::queryValue(RegRoot::ClassesRoot, "CLSID\\{C}\\InprocServer32", "")->text(),
              QString::fromLatin1(path));
    EXPECT_EQ(kx::RegDeleteValue(key, "n"), kx::ERROR_SUCCESS);
    kx::RegCloseKey(key);
    // Deleting {C} also removes its InprocServer32 subkey; a repeat finds nothing.
    EXPECT_EQ(kx::RegDeleteKey(kx::HKEY_CLASSES_ROOT, "CLSID\\{C}"), kx::ERROR_SUCCESS);
    EXPECT_EQ(kx::RegDeleteKey(kx::HKEY_CLASSES_ROOT, "CLSID\\{C}"), kx::ERROR_FILE_NOT_FOUND);
}

} // namespace
