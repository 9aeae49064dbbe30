// The control as a host sees it: created by its registered class name, called by dispatch id.
#include "ctrl_fixture.h"

#include "com/client.h"
#include "com/host.h"
#include "device/control/identifiers.h"
#include "platform/folders.h"
#include "test_env.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace kxdevice;

class Registered : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        QProcess reg;
        reg.start(kxtest::programDir() + "/kxregsvr",
                  {"/s", kxtest::programDir() + "/KXDevice.ocx"});
        ASSERT_TRUE(reg.waitForFinished(30000));
        ASSERT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();
    }
};

TEST_F(Registered, HostCreatesTheControlByItsClassNameAndCallsItByDispid) {
    com::Dispatch ctrl = com::Dispatch::create(ProgId_DOVCtrl);
    EXPECT_EQ(ctrl.get(dispid::isConnected).toBoolValue(), 0);
    EXPECT_EQ(ctrl.get(dispid::ChCount).toInt32(), 0);
    EXPECT_EQ(ctrl.get(dispid::ConnStyle).toInt32(), 0);
    EXPECT_EQ(ctrl.get(dispid::ErrMessage).toString(), QString());
    EXPECT_EQ(ctrl.call(dispid::nextCmd).toString(), QString(":CHAN "));
    EXPECT_EQ(ctrl.get(dispid::bDevAvaliable).type(), com::VarType::Bool);
    EXPECT_EQ(ctrl.get(dispid::IDN).toString(), QString());
}

TEST_F(Registered, HostCallsTheFileMembersByDispid) {
    com::Dispatch ctrl = com::Dispatch::create(ProgId_DOVCtrl);
    // No load: the fetches still answer True (the host tests the files), the others False.
    struct Case {
        com::DispId id;
        bool result;
    } cases[] = {{dispid::GetSeqFile, true},
                 {dispid::GetSysFile, true},
                 {dispid::SendSysFile, false},
                 {dispid::GetBMPFile, false},
                 {dispid::SetPresetFile, false}};
    for (const Case& c : cases) {
        const com::Variant result = ctrl.call(c.id);
        EXPECT_EQ(result.type(), com::VarType::Bool) << std::hex << c.id;
        EXPECT_EQ(result.toBoolValue(), c.result ? -1 : 0) << std::hex << c.id;
    }
    EXPECT_FALSE(QFile::exists(kx::tempFile("DOVSeq.a")));
    EXPECT_FALSE(QFile::exists(kx::tempFile("DOVProg.b")));

    // GetPresetFile takes a string by reference and leaves it as it was.
    QString sFile = "my.dev";
    const com::Variant preset = ctrl.call(dispid::GetPresetFile, com::ref(sFile));
    EXPECT_EQ(preset.toBoolValue(), 0);
    EXPECT_EQ(sFile, QString("my.dev"));
}

} // namespace
