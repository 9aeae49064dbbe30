// The common dialog with a responder: calls recorded, cancel gives "", filters converted.
#include "platform/commondialog.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Clears the recorded calls before each test; after each test it also removes the responder, so a
// later test never gets this test's answers.
class CommonDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { kx::clearDialogCalls(); }
    void TearDown() override {
        kx::setDialogResponder({});
        kx::clearDialogCalls();
    }
};

TEST_F(CommonDialogTest, OpenAndSaveRecordTheCallAndGiveTheName) {
    // Answers Open with a path and every other kind with an empty text, which the dialog treats as
    // a cancel.
    kx::setDialogResponder([](const kx::DialogCall& c) {
        return c.kind == kx::DialogKind::Open ? QString("/data/seq/run1.a") : QString();
    });
    kx::CommonDialog dlg;
    dlg.DialogTitle = "Select a File to Open";
    dlg.Filter = "DOV7315 Sequence Files (*.A)|*.a";
    // The trailing backslash is kept as given; the recorded call shows the folder is passed on
    // unchanged.
    dlg.InitDir = "/opt/dov\\";
    dlg.ShowOpen();
    EXPECT_EQ(dlg.FileName, "/data/seq/run1.a");

    dlg.Filter = "DOV Data Log文件(*.csv)|*.csv";
    // The responder returns "" for Save, so FileName ends up empty.
    dlg.ShowSave(); // cancelled
    EXPECT_TRUE(dlg.FileName.isEmpty());

    const auto calls = kx::dialogCalls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].kind, kx::DialogKind::Open);
    EXPECT_EQ(calls[0].title, "Select a File to Open");
    EXPECT_EQ(calls[0].filter, "DOV7315 Sequence Files (*.A)|*.a");
    EXPECT_EQ(calls[0].initDir, "/opt/dov\\");
    EXPECT_EQ(calls[1].kind, kx::DialogKind::Save);
    EXPECT_EQ(calls[1].filter, "DOV Data Log文件(*.csv)|*.csv");
    // The save dialog is offered the name the earlier open returned.
    EXPECT_EQ(calls[1].fileName, "/data/seq/run1.a"); // the proposed name
}

TEST_F(CommonDialogTest, PrinterDialogAcceptOrCancel) {
    // The responder captures answer by reference, so clearing it changes what the next ShowPrinter
    // call gets.
    QString answer = kx::kDialogAccept;
    kx::setDialogResponder([&](const kx::DialogCall&) { return answer; });
    kx::CommonDialog dlg;
    EXPECT_TRUE(dlg.ShowPrinter());
    answer.clear();
    EXPECT_FALSE(dlg.ShowPrinter());
    ASSERT_EQ(kx::dialogCalls().size(), 2);
    EXPECT_EQ(kx::dialogCalls()[0].kind, kx::DialogKind::Printer);
}

// Each description|pattern pair becomes "description (patterns)": every letter turns into a [lower
// upper] class, and ';'-separated patterns are joined by spaces. For example, "*.txt;*.log"
// becomes "*.[tT][xX][tT] *.[lL][oO][gG]". Empty text, or text with no '|', gives no filter.
TEST_F(CommonDialogTest, ClassicFiltersBecomeCaselessQtFilters) {
    const QStringList f =
        kx::CommonDialog::qtFilters("DOV7315 Sequence Files (*.B)|*.b|All|*.txt;*.log");
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0], "DOV7315 Sequence Files (*.B) (*.[bB])");
    EXPECT_EQ(f[1], "All (*.[tT][xX][tT] *.[lL][oO][gG])");
    EXPECT_EQ(kx::CommonDialog::qtFilters("DOV Command Log文件(*.scp)|*.scp"),
              QStringList{"DOV Command Log文件(*.scp) (*.[sS][cC][pP])"});
    EXPECT_TRUE(kx::CommonDialog::qtFilters("").isEmpty());
    EXPECT_TRUE(kx::CommonDialog::qtFilters("no pattern").isEmpty());

    // The pattern matches names in any case, the way the dialog reads it.
    const QString pattern = QRegularExpression::wildcardToRegularExpression("*.[bB]");
    // The bracket class survives the wildcard conversion, so an upper- and a lower-case extension
    // both match.
    EXPECT_TRUE(QRegularExpression(pattern).match("PROG.B").hasMatch());
    EXPECT_TRUE(QRegularExpression(pattern).match("prog.b").hasMatch());
}

} // namespace
