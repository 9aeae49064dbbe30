// The group frame "Group Setting": three sorted channel lists (free channels, Group1,
// Group2), the display style, the group operation mode and the OK/EXIT buttons. It is
// hidden until "Set Group" shows it over the "Control" frame.
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "form/dovctrl_form.h"
#include "form/form_build.h"

using namespace dovform;

namespace {

constexpr int kCaptionTop = 255;
constexpr int kCaptionHeight = 240;
constexpr int kListTop = 495;
constexpr int kListHeight = 660;

} // namespace

void DOVCtrlForm::setupGroupFrame(QWidget* control) {
    fraParallel = makeFrame(control, "fraParallel", "Group Setting", 210, 720, 7635, 1245);

    lblChooseChannel = makeLabel(fraParallel, "lblChooseChannel", "Choose Channel", 120,
                                 kCaptionTop, 1395, kCaptionHeight);
    List1 = makeList(fraParallel, "List1", true, 120, kListTop, 1395, kListHeight);
    List1->setToolTip("Drag and Move Channel Item to Group1 or  Group2");

    lblGroup1 =
        makeLabel(fraParallel, "lblGroup1", "Group1", 1620, kCaptionTop, 1095, kCaptionHeight);
    List2 = makeList(fraParallel, "List2", true, 1620, kListTop, 1095, kListHeight);

    lblGroup2 =
        makeLabel(fraParallel, "lblGroup2", "Group2", 2820, kCaptionTop, 1095, kCaptionHeight);
    List3 = makeList(fraParallel, "List3", true, 2820, kListTop, 1095, kListHeight);
    // Group2 shows only while the load reports a second group.
    lblGroup2->setVisible(false);
    List3->setVisible(false);

    lblDisplayStyle = makeLabel(fraParallel, "lblDisplayStyle", "Display Style:", 4020, kCaptionTop,
                                1215, kCaptionHeight);
    cmbParaDisp =
        makeCombo(fraParallel, "cmbParaDisp", false, {"VI", "VW", "IW", "S"}, 4020, 525, 975, 315);

    optPara = makeOption(fraParallel, "optPara", "Parallel ", 5340, 270, 1035, 255);
    optSync = makeOption(fraParallel, "optSync", "Sync", 5340, 630, 1035, 255);
    grpParaMode = new QButtonGroup(fraParallel);
    grpParaMode->setObjectName("grpParaMode");
    grpParaMode->addButton(optPara);
    grpParaMode->addButton(optSync);
    optPara->setChecked(true);

    cmdParaOK = makeButton(fraParallel, "cmdParaOK", "OK", 6480, 240, 975, 375);
    cmdParaCancel = makeButton(fraParallel, "cmdParaCancel", "EXIT", 6480, 720, 975, 375);

    fraParallel->setVisible(false);
}
