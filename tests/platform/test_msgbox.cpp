// Message boxes answered by a responder: the record, or-ed styles, and the pump while open.
#include "platform/msgbox.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests the message-box function with a responder installed, which answers each box instead of a
// user and receives its record. SetUp and TearDown clear the records, and TearDown also removes
// the responder so later tests run without one.
class MsgBoxTest : public ::testing::Test {
  protected:
    void SetUp() override { kx::clearMsgBoxRecords(); }
    void TearDown() override {
        kx::setMsgBoxResponder({});
        kx::clearMsgBoxRecords();
    }
};

TEST_F(MsgBoxTest, RecordsEveryBoxAndReturnsTheAnswer) {
    // The responder's answer is returned whatever the buttons, so even the OK-only box gets vbYes.
    kx::setMsgBoxResponder(kx::msgBoxAnswer(kx::vbYes));
    EXPECT_EQ(kx::MsgBox("Device is not Connected, Continue?", kx::vbYesNo), kx::vbYes);
    EXPECT_EQ(kx::MsgBox("Checksum Error"), kx::vbYes);

    const auto records = kx::msgBoxRecords();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].text, "Device is not Connected, Continue?");
    EXPECT_EQ(records[0].buttons, kx::vbYesNo);
    EXPECT_EQ(records[0].icon, 0);
    EXPECT_TRUE(records[0].title.isEmpty());
    EXPECT_EQ(records[1].buttons, kx::vbOKOnly);

    kx::clearMsgBoxRecords();
    EXPECT_TRUE(kx::msgBoxRecords().isEmpty());
}

TEST_F(MsgBoxTest, ButtonsAndIconKeptApartWhenOred) {
    kx::setMsgBoxResponder([](const kx::MsgBoxRecord& r) {
        return r.buttons == kx::vbRetryCancel ? kx::vbRetry : kx::vbOK;
    });
    // The style value is split into buttons, icon and default button. An icon can also come as the
    // third argument, and a 0 there keeps the icon given in the style.
    EXPECT_EQ(kx::MsgBox("a", kx::vbRetryCancel | kx::vbCritical | kx::vbDefaultButton2),
              kx::vbRetry);
    kx::MsgBox("b", kx::vbOKOnly, kx::vbInformation, "Title");
    kx::MsgBox("c", kx::vbYesNoCancel | kx::vbQuestion, 0);
    kx::MsgBox("d", kx::vbExclamation);

    const auto r = kx::msgBoxRecords();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].buttons, kx::vbRetryCancel);
    EXPECT_EQ(r[0].icon, kx::vbCritical);
    EXPECT_EQ(r[0].defaultButton, kx::vbDefaultButton2);
    EXPECT_EQ(r[1].buttons, kx::vbOKOnly);
    EXPECT_EQ(r[1].icon, kx::vbInformation);
    EXPECT_EQ(r[1].title, "Title");
    EXPECT_EQ(r[2].buttons, kx::vbYesNoCancel);
    EXPECT_EQ(r[2].icon, kx::vbQuestion);
    EXPECT_EQ(r[3].buttons, kx::vbOKOnly);
    EXPECT_EQ(r[3].icon, kx::vbExclamation);
}

TEST_F(MsgBoxTest, PendingEventsRunWhileTheBoxIsOpen) {
    // A timer that is due fires while the box is "open", before the answer is given, as
    // the classic box kept the program's timers running.
    bool fired = false;
    bool firedBeforeAnswer = false;
    // A single shot with zero delay is due at once, so only a pump inside MsgBox, before the
    // responder runs, can fire it in time.
    QTimer::singleShot(0, [&] { fired = true; });
    kx::setMsgBoxResponder([&](const kx::MsgBoxRecord&) {
        firedBeforeAnswer = fired;
        return kx::vbOK;
    });
    kx::MsgBox("Error:Device has not sent back some data yet!", kx::vbInformation);
    EXPECT_TRUE(firedBeforeAnswer);
}

TEST_F(MsgBoxTest, ResponderMayShowAnotherBox) {
    int depth = 0;
    kx::setMsgBoxResponder([&](const kx::MsgBoxRecord& r) {
        // The depth check lets only the outer box open a nested one. The outer box is recorded
        // before its responder runs, so the records list the outer box first.
        if (++depth == 1) kx::MsgBox("nested");
        return r.text == "nested" ? kx::vbOK : kx::vbNo;
    });
    EXPECT_EQ(kx::MsgBox("outer", kx::vbYesNo), kx::vbNo);
    ASSERT_EQ(kx::msgBoxRecords().size(), 2);
    EXPECT_EQ(kx::msgBoxRecords()[1].text, "nested");
}

} // namespace
