// Registration of a component file (through its exports and through kxregsvr) and the
// host's errors on the way from a registered class name to an object.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "com_fixture.h"
#include "gadget_ids.h"
#include "host.h"
#include "registry_access.h"
#include "test_env.h"

using namespace comtest;
namespace registry = com::registry;

namespace {

const QString kProgId = QString::fromLatin1(gadget::kProgId);
// Registry key paths that registration is expected to create and unregistration to remove.
const QString kClsidKey = QStringLiteral("CLSID\\") + gadget::kClsid.toString();
const QString kTypeLibKey = QStringLiteral("TypeLib\\%1\\57.0").arg(gadget::kLibId.toString());
const QString kIfaceKey = QStringLiteral("Interface\\") + gadget::kIid.toString();
const QString kEventKey = QStringLiteral("Interface\\") + gadget::kEventIid.toString();

QString value(const QString& key, const QString& name = {}) {
    // A missing value reads as "<missing>", so a failed comparison tells an absent key apart from
    // an empty value.
    return registry::getString(key, name).value_or(QStringLiteral("<missing>"));
}

// Besides reading the keys, checks that the lookups from class name to class id and from class id
// to file resolve through them.
void expectRegistered() {
    const QString file = gadgetFile();
    EXPECT_EQ(value(kProgId + QStringLiteral("\\CLSID")), gadget::kClsid.toString());
    EXPECT_EQ(value(kClsidKey), QStringLiteral("Gadget Control"));
    EXPECT_EQ(value(kClsidKey + QStringLiteral("\\InprocServer32")), file);
    EXPECT_EQ(value(kClsidKey + QStringLiteral("\\ProgID")), kProgId);
    EXPECT_EQ(value(kClsidKey + QStringLiteral("\\TypeLib")), gadget::kLibId.toString());
    EXPECT_EQ(value(kClsidKey + QStringLiteral("\\Version")), QStringLiteral("57.0"));
    EXPECT_EQ(value(kTypeLibKey), QStringLiteral("KXTestGadget"));
    // Both the server path and the type library path must be exactly the file that was registered.
    EXPECT_EQ(value(kTypeLibKey + QStringLiteral("\\409\\linux")), file);
    EXPECT_EQ(value(kIfaceKey), QStringLiteral("_Gadget"));
    EXPECT_EQ(value(kIfaceKey + QStringLiteral("\\TypeLib")), gadget::kLibId.toString());
    EXPECT_EQ(value(kEventKey), QStringLiteral("__Gadget"));
    EXPECT_EQ(com::clsidFromProgId(kProgId), gadget::kClsid);
    EXPECT_EQ(com::componentFile(gadget::kClsid), file);
}

void expectUnregistered() {
    // The unversioned TypeLib key must go too, not only its version subkey.
    const QString libKey = QStringLiteral("TypeLib\\") + gadget::kLibId.toString();
    for (const QString& key : {kProgId, kClsidKey, kTypeLibKey, libKey, kIfaceKey, kEventKey})
        EXPECT_FALSE(registry::keyExists(key)) << key.toStdString();
    // Creating by name after unregistration fails as not registered, and the text says so.
    const com::Error e = errorOf([] { com::createObject(kProgId); });
    EXPECT_EQ(e.code(), com::REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(
        e.description().contains(QStringLiteral("class not registered"), Qt::CaseInsensitive));
}

TEST(Registration, WritesTheKeysAndUnregistrationRemovesExactlyThem) {
    // An unrelated class entry is planted first, so the check at the end shows that unregistration
    // removed only the gadget's keys.
    ASSERT_TRUE(registry::setString(QStringLiteral("CLSID\\{00000000-1111-2222-3333-444444444444}"),
                                    {}, QStringLiteral("Someone else")));
    ASSERT_EQ(gadgetLibrary().registerServer(), com::S_OK);
    expectRegistered();
    EXPECT_TRUE(com::createObject(kProgId));

    ASSERT_EQ(gadgetLibrary().unregisterServer(), com::S_OK);
    expectUnregistered();
    EXPECT_EQ(value(QStringLiteral("CLSID\\{00000000-1111-2222-3333-444444444444}")),
              QStringLiteral("Someone else"));
}

struct Tool {
    int exitCode;
    QString output;
};

// Runs kxregsvr from the program folder and collects stdout followed by stderr. A timeout or an
// abnormal exit is reported as exit code -1.
Tool kxregsvr(const QStringList& args) {
    QProcess p;
    p.setProgram(QDir(kxtest::programDir()).filePath(QStringLiteral("kxregsvr")));
    p.setArguments(args);
    p.start();
    // waitForFinished takes milliseconds, so this allows one minute.
    if (!p.waitForFinished(60000)) return {-1, QStringLiteral("kxregsvr did not finish")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

TEST(Registration, ThroughTheToolRegistersAndUnregisters) {
    Tool t = kxregsvr({gadgetFile()});
    ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
    EXPECT_TRUE(t.output.contains(QStringLiteral("succeeded")));
    expectRegistered();

    // /u unregisters. Both the slash and the dash forms of the switches are checked below.
    t = kxregsvr({QStringLiteral("/u"), gadgetFile()});
    ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
    expectUnregistered();

    ASSERT_EQ(kxregsvr({QStringLiteral("-s"), gadgetFile()}).exitCode, 0);
    expectRegistered();
    t = kxregsvr({QStringLiteral("-u"), QStringLiteral("-s"), gadgetFile()});
    EXPECT_EQ(t.exitCode, 0);
    // With -s the tool prints nothing, even on success.
    EXPECT_TRUE(t.output.isEmpty()) << t.output.toStdString();
    expectUnregistered();
}

TEST(Registration, TheToolExplainsWhatWentWrong) {
    const QString missing = QDir(kxtest::sandboxDir()).filePath(QStringLiteral("nowhere.ocx"));
    // KX_KXCOM_FILE is a library that lacks the registration exports.
    const QString noExports = QStringLiteral(KX_KXCOM_FILE);
    struct Row {
        QStringList args;
        int exitCode;
        const char* says;
    } rows[] = {
        {{}, 1, "Usage"},
        {{QStringLiteral("/x"), gadgetFile()}, 1, "Usage"},
        {{gadgetFile(), gadgetFile()}, 1, "Usage"},
        {{missing}, 3, "not found"},
        {{noExports}, 4, "DllRegisterServer"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join(u' ').toStdString());
        const Tool t = kxregsvr(r.args);
        EXPECT_EQ(t.exitCode, r.exitCode) << t.output.toStdString();
        EXPECT_TRUE(t.output.contains(QLatin1String(r.says))) << t.output.toStdString();
    }
    // None of the failing runs left any registration behind.
    EXPECT_FALSE(registry::keyExists(kProgId));
}

class HostErrors : public RegisteredGadget {};

// Each row overwrites the ProgID's CLSID value and the InprocServer32 path, then checks that the
// error's code and text point at the failing step.
TEST_F(HostErrors, NameTheStepThatFailed) {
    const QString notALibrary = QDir(kxtest::sandboxDir()).filePath(QStringLiteral("text.ocx"));
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with a component's extension but text content, so loading it as a library fails.
    f.write("this is not a component\n");
    f.close();
    const QString missing = QDir(kxtest::sandboxDir()).filePath(QStringLiteral("gone.ocx"));
    const QString server = kClsidKey + QStringLiteral("\\InprocServer32");
    struct Row {
        const char* what;
        QString progIdClsid; // what "<ProgID>\CLSID" holds
        QString file;        // what InprocServer32 holds
        com::HRESULT code;
        QString mentions;
    } rows[] = {
        {"class id is no identifier", QStringLiteral("garbage"), gadgetFile(),
         com::REGDB_E_CLASSNOTREG, kProgId},
        {"class id without its CLSID key", QStringLiteral("{6B1F0C2E-54A3-4C8D-9E21-7A0D3C55B4FF}"),
         gadgetFile(), com::REGDB_E_CLASSNOTREG,
         QStringLiteral("{6B1F0C2E-54A3-4C8D-9E21-7A0D3C55B4FF}")},
        {"component file missing", gadget::kClsid.toString(), missing, com::CO_E_DLLNOTFOUND,
         missing},
        {"not a library", gadget::kClsid.toString(), notALibrary, com::CO_E_ERRORINDLL,
         notALibrary},
        {"no exports", gadget::kClsid.toString(), QStringLiteral(KX_KXCOM_FILE),
         com::E_PROCNOTFOUND, QStringLiteral("DllRegisterServer")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(registry::setString(kProgId + QStringLiteral("\\CLSID"), {}, r.progIdClsid));
        ASSERT_TRUE(registry::setString(server, {}, r.file));
        const com::Error e = errorOf([] { com::createObject(kProgId); });
        // e.what() is printed on failure to show the full message.
        EXPECT_EQ(e.code(), r.code) << e.what();
        EXPECT_TRUE(e.description().contains(r.mentions)) << e.what();
    }
}

TEST_F(HostErrors, AFileThatDoesNotServeTheClassSaysSo) {
    // Another class id that points at the gadget's file.
    const com::Guid stranger = com::Guid::fromString(u"{6B1F0C2E-54A3-4C8D-9E21-7A0D3C55B4EE}");
    ASSERT_TRUE(registry::setString(
        QStringLiteral("CLSID\\%1\\InprocServer32").arg(stranger.toString()), {}, gadgetFile()));
    const com::Error e = errorOf([&] { com::createInstance(stranger); });
    // Loading the file succeeds, but it does not offer this class, which gives
    // CLASS_E_CLASSNOTAVAILABLE.
    EXPECT_EQ(e.code(), com::CLASS_E_CLASSNOTAVAILABLE);
    // Removes the whole key of the stranger class so that later tests see no trace of it.
    registry::deleteKey(QStringLiteral("CLSID\\") + stranger.toString());
}

} // namespace
