// The control as a host sees it: created by its registered class name, called by dispatch id.
#include "ctrl_fixture.h"

#include "com/client.h"
#include "com/host.h"
#include "device/control/identifiers.h"
#include "test_env.h"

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

TEST_F(Registered, FileMembersOfALaterReleaseAreNotFound) {
    com::Dispatch ctrl = com::Dispatch::create(ProgId_DOVCtrl);
    for (com::DispId id : {dispid::GetSeqFile, dispid::GetSysFile, dispid::SendSysFile,
                           dispid::GetBMPFile, dispid::SetPresetFile}) {
        try {
            ctrl.call(id);
            ADD_FAILURE() << std::hex << id << " answered";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.code(), com::DISP_E_MEMBERNOTFOUND) << std::hex << id;
        }
    }
}

} // namespace
