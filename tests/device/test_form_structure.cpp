// Names, Tags, lists and start-up states of the form's controls: what the control's code
// finds and relies on.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include "form_fixture.h"

namespace {

// Builds control-array style names: element("txtInput", 3) gives "txtInput(3)".
QString element(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Value box k: the Tag its command-table entry gives it, and the frame that holds it.
struct InputRow {
    int box;
    int tag;
    const char* frame;
};
// The 29 value boxes in order. Tag 24 is skipped because it belongs to cmbCVFreq, and box 10
// carries tag 57 in fraOverChk.
const InputRow kInputs[] = {
    {0, 11, "FrameCCStatic"},  {1, 12, "FrameCCStatic"},  {2, 13, "FrameCCStatic"},
    {3, 14, "FrameCCStatic"},  {4, 15, "fraCCDynamic"},   {5, 16, "fraCCDynamic"},
    {6, 17, "fraCCDynamic"},   {7, 18, "fraCCDynamic"},   {8, 19, "fraCCDynamic"},
    {9, 20, "fraCCDynamic"},   {10, 57, "fraOverChk"},    {11, 21, "FrameCV"},
    {12, 22, "FrameCV"},       {13, 23, "FrameCV"},       {14, 25, "FrameCRStatic"},
    {15, 26, "FrameCRStatic"}, {16, 27, "FrameCRStatic"}, {17, 28, "FrameCRStatic"},
    {18, 29, "fraCRDynamic"},  {19, 30, "fraCRDynamic"},  {20, 31, "fraCRDynamic"},
    {21, 32, "fraCRDynamic"},  {22, 33, "fraCRDynamic"},  {23, 34, "fraCRDynamic"},
    {24, 35, "fraOverChk"},    {25, 36, "fraOverChk"},    {26, 37, "fraOverChk"},
    {27, 38, "fraOverChk"},    {28, 39, "fraOverChk"},
};

} // namespace

TEST_F(FormTest, EveryValueBoxAndSetButtonHasItsNameTagAndFrame) {
    // Equal sizes mean the table covers every value box, not just some of them.
    ASSERT_EQ(std::size(kInputs), form.txtInput.size());
    for (const InputRow& in : kInputs) {
        SCOPED_TRACE(in.box);
        auto* box = named<QLineEdit>(element("txtInput", in.box));
        auto* set = named<QPushButton>(element("cmdSet", in.box));
        ASSERT_TRUE(box && set);
        // Lookup by name and the form's array must give the very same widget.
        EXPECT_EQ(box, form.txtInput[static_cast<size_t>(in.box)]);
        EXPECT_EQ(set, form.cmdSet[static_cast<size_t>(in.box)]);
        EXPECT_EQ(tag(box), QString::number(in.tag));
        EXPECT_EQ(tag(set), QString::number(in.tag));
        EXPECT_EQ(box->parentWidget()->objectName(), in.frame);
        // Each Set button must share its value box's frame, since the pair is moved and shown
        // together.
        EXPECT_EQ(set->parentWidget(), box->parentWidget());
        EXPECT_EQ(set->text(), "Set");
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(box->isHidden());
        EXPECT_TRUE(box->isEnabled());
    }
}

TEST_F(FormTest, ModeOptionsAreOneSetIndexedByTheirTags) {
    const char* captions[] = {"CC-High",        "CC-Low",          "CV",
                              "CR-High",        "CR-Low",          "CC_Dynamic_High",
                              "CC_Dynamic_Low", "CR_Dynamic_High", "CR_Dynamic_Low"};
    for (int i = 0; i < DOVCtrlForm::ModeCount; ++i) {
        SCOPED_TRACE(i);
        auto* option = named<QRadioButton>(element("optMode", i));
        ASSERT_EQ(option, form.optMode[static_cast<size_t>(i)]);
        EXPECT_EQ(option->text(), captions[i]);
        // Tags run from 2 for CC-High to 10 for CR_Dynamic_Low, while the button-group ids run
        // from 0 to 8.
        EXPECT_EQ(tag(option), QString::number(i + 2));
        EXPECT_EQ(form.grpMode->id(option), i);
        EXPECT_FALSE(option->isChecked()) << "choosing CC-High at start-up must be a change";
    }
}

TEST_F(FormTest, PanelControlsCarryTheirTags) {
    const struct {
        const char* name;
        const char* tag;
    } tags[] = {
        {"cmbChannel", "1"},     {"cmbCVFreq", "24"},   {"chkOCP", "40"},
        {"chkOVP", "41"},        {"chkGoNogo", "44"},   {"txtVoltage(0)", "48"},
        {"txtCurrent(0)", "49"}, {"txtPower(0)", "50"}, {"chkLoad", "51"},
        {"cmdClearError", "52"}, {"cmbVolRange", "55"}, {"chkVON", "56"},
        {"cmbVISARes", ""},
    };
    for (const auto& t : tags) {
        QWidget* w = named(t.name);
        ASSERT_TRUE(w);
        // Checked first because cmbVISARes must have a Tag property that is empty, not a missing
        // one.
        EXPECT_TRUE(w->property("Tag").isValid()) << t.name;
        EXPECT_EQ(tag(w), t.tag) << t.name;
    }
    // chkUVP has no Tag property at all, which differs from an empty one.
    EXPECT_FALSE(form.chkUVP->property("Tag").isValid());
    EXPECT_EQ(form.txtVoltage[0]->objectName(), "txtVoltage(0)");
    EXPECT_EQ(form.txtCurrent[0]->objectName(), "txtCurrent(0)");
    EXPECT_EQ(form.txtPower[0]->objectName(), "txtPower(0)");
}

TEST_F(FormTest, ControlsHaveUniqueNames) {
    QSet<QString> seen;
    for (QWidget* w : control.findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        // Only controls placed directly on the control, a group box or the picture box are
        // counted; the inner parts of combo and list boxes are not.
        const bool ours = parent == &control || qobject_cast<QGroupBox*>(parent) ||
                          qobject_cast<dovform::PictureBox*>(parent);
        if (!ours) continue; // the inner parts of combo and list boxes
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        EXPECT_FALSE(seen.contains(w->objectName())) << w->objectName().toStdString();
        seen.insert(w->objectName());
    }
    // More than 150 distinct names guards against the walk silently finding too few controls.
    EXPECT_GT(seen.size(), 150);
}

TEST_F(FormTest, StartUpStatesThatTheCodeReliesOn) {
    const QStringList hidden = {"frmSetting",
                                "TXT",
                                "cmdGetCTRLScrn",
                                "cmdGetBMPFile",
                                "cmdGetPresetFile",
                                "cmdSetPresetFile",
                                "cmdWork",
                                "cmdConnect",
                                "cmdGetSystemFile",
                                "cmdSendSystemFile",
                                "cmdConnectOK",
                                "cmdGetSeqFile",
                                "fraParallel",
                                "lblGroup2",
                                "List3",
                                "Picture1",
                                "Image1",
                                "fraCCDynamic",
                                "FrameCV",
                                "FrameCRStatic",
                                "fraCRDynamic"};
    for (const QString& name : hidden)
        EXPECT_TRUE(named(name)->isHidden()) << name.toStdString();
    const QStringList shown = {"fraControl", "fraReadout", "FrameCCStatic", "fraOverChk",
                               "Label14",    "List1",      "List2",         "lblGroup1",
                               "cmbChannel", "chkLoad",    "chkAutoQuery"};
    for (const QString& name : shown)
        EXPECT_FALSE(named(name)->isHidden()) << name.toStdString();

    // These buttons start disabled; the four below start enabled.
    for (const char* name : {"cmdSendCmd", "cmdAuto", "Command2", "cmdParalle"})
        EXPECT_FALSE(named(name)->isEnabled()) << name;
    for (const char* name : {"cmdAutoConnVISA", "cmdConnVISA", "Command1", "cmdClearError"})
        EXPECT_TRUE(named(name)->isEnabled()) << name;

    EXPECT_TRUE(form.optVISA->isChecked());
    EXPECT_TRUE(form.optVisa2->isChecked());
    EXPECT_FALSE(form.optConnRS232->isChecked());
    EXPECT_TRUE(form.optPara->isChecked());
    EXPECT_FALSE(form.optSync->isChecked());
    // Every check box on the form starts unchecked, not just the ones named here.
    for (QCheckBox* box : control.findChildren<QCheckBox*>())
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << box->objectName().toStdString();

    EXPECT_EQ(named<QTimer>("Timer1"), form.Timer1);
    // Timer1 starts stopped, with a 200 ms interval; Timer2 has 35 ms. Text5 and Text6 hold the
    // same numbers as text.
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 200);
    EXPECT_EQ(named<QTimer>("Timer2"), form.Timer2);
    EXPECT_EQ(form.Timer2->interval(), 35);

    EXPECT_EQ(form.Text1->text(), "2");
    EXPECT_EQ(form.Text5->text(), "200");
    EXPECT_EQ(form.Text6->text(), "35");
    EXPECT_EQ(form.txtVISATimeout->text(), "200");
    EXPECT_EQ(form.Text2->text(), "*IDN?");
    EXPECT_EQ(form.txtReturn->text(), "");
    for (auto* readout : {form.txtVoltage[0], form.txtCurrent[0], form.txtPower[0]})
        EXPECT_EQ(readout->text(), "0.0");
}

TEST_F(FormTest, CombosStartWithTheirListsAndTexts) {
    const struct {
        const char* name;
        bool editable;
        QStringList items;
        const char* text;
    } combos[] = {
        {"Combo1", false, {}, ""},
        {"Combo2", true, {"38400", "19200", "9600", "4800"}, ""},
        {"cmbVISARes", true, {}, ""},
        {"cmbChannel", true, {}, ""},
        {"cmbVolRange", false, {"LOW", "HIGH"}, "LOW"},
        {"cmbCVFreq", false, {"LOW", "FAST"}, "LOW"},
        {"cmbParaDisp", false, {"VI", "VW", "IW", "S"}, "VI"},
    };
    for (const auto& c : combos) {
        SCOPED_TRACE(c.name);
        auto* combo = named<QComboBox>(c.name);
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->isEditable(), c.editable);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(combo->currentText(), c.text);
        // An editable combo, or one with an empty list, starts with no entry chosen. A fixed list
        // starts on its first entry, as with cmbVolRange's "LOW".
        EXPECT_EQ(combo->currentIndex(), c.items.isEmpty() || c.editable ? -1 : 0);
    }
    // The channel box shows a text that is not in its list without choosing an entry.
    form.cmbChannel->addItems({"CH1-7363", "CH2-7341"});
    // The index is cleared before the text is set, so the text stays outside the list without
    // choosing an entry.
    form.cmbChannel->setCurrentIndex(-1);
    form.cmbChannel->setEditText("CH1");
    EXPECT_EQ(form.cmbChannel->currentText(), "CH1");
    EXPECT_EQ(form.cmbChannel->currentIndex(), -1);
}

TEST_F(FormTest, GroupListsKeepTheirItemsSorted) {
    for (QListWidget* list : {form.List1, form.List2, form.List3}) {
        // Items come out ascending whatever order they go in. The sort compares text, so "CH10"
        // would come before "CH2".
        list->addItems({"CH5", "CH2", "CH4"});
        list->addItem("CH1");
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        EXPECT_EQ(items, QStringList({"CH1", "CH2", "CH4", "CH5"}))
            << list->objectName().toStdString();
    }
}

TEST_F(FormTest, OptionSetsAreExclusiveAndIndependent) {
    // Within the mode set only the last click stays checked.
    form.optMode[3]->click();
    form.optMode[7]->click();
    for (int i = 0; i < DOVCtrlForm::ModeCount; ++i)
        EXPECT_EQ(form.optMode[static_cast<size_t>(i)]->isChecked(), i == 7) << i;

    // The connection choice, the VISA COM option, the modes and the parallel/sync pair are
    // separate sets; a click in one leaves the others alone.
    form.optConnRS232->click();
    EXPECT_FALSE(form.optVISA->isChecked());
    EXPECT_TRUE(form.optVisa2->isChecked()) << "the VISA COM option is a set of its own";
    EXPECT_TRUE(form.optMode[7]->isChecked());
    EXPECT_TRUE(form.optPara->isChecked());
    form.optVISA->click();
    EXPECT_FALSE(form.optConnRS232->isChecked());

    form.optSync->click();
    EXPECT_FALSE(form.optPara->isChecked());
    EXPECT_TRUE(form.optVISA->isChecked());
    EXPECT_TRUE(form.optMode[7]->isChecked());
}

TEST_F(FormTest, TextsKeptExactlyAsDesigned) {
    // Texts must match byte for byte, including the trailing space in "Parallel " and the double
    // space in the tool tip.
    EXPECT_EQ(form.optPara->text(), "Parallel ");
    EXPECT_EQ(form.List1->toolTip(), "Drag and Move Channel Item to Group1 or  Group2");
    EXPECT_EQ(form.txtInput[25]->toolTip(), "Max:");
    EXPECT_EQ(form.lblInput[4]->text(), "Level 1( A):");
    EXPECT_EQ(form.lblInput[14]->text(), QString::fromUtf8("A Value(\u03A9)"));
    EXPECT_EQ(form.lblInput[18]->text(), QString::fromUtf8("Level 1(\u03A9):"));
    EXPECT_EQ(form.lblCVFreq->text(), "Frequence");
    EXPECT_EQ(form.chkLoad->text(), "CHAN LOAD OFF");
    EXPECT_EQ(form.chkAutoQuery->text(), "Auto Query (Per Sec)");
    EXPECT_EQ(form.optVisa2->text(), "VISA COM3.0 Type Library");
    EXPECT_EQ(form.frmSetting->title(), "Connect");
    EXPECT_EQ(form.fraParallel->title(), "Group Setting");
    EXPECT_TRUE(form.Label14->text().isEmpty());
    // Row 10 has chkVON in place of a label, so the label array holds null there.
    EXPECT_EQ(form.lblInput[10], nullptr) << "chkVON stands before box 10";
}
