// The lower part of the settings panel: the five setting frames (one per mode family, all at
// the same place; the code shows the one of the selected mode) and the protection frame.
// Each row is a caption, a value box txtInput(k) and its "Set" button cmdSet(k).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

#include "form/dovctrl_form.h"
#include "form/form_build.h"

using namespace dovform;

namespace {

// Design Tag of value box k: the index + 1 of its entry in the command table.
constexpr int kInputTags[DOVCtrlForm::InputCount] = {
    11, 12, 13, 14, 15, 16, 17, 18, 19, 20, // boxes 0-9: CC static, CC dynamic
    57,                                     // box 10: VON voltage
    21, 22, 23,                             // boxes 11-13: CV
    25, 26, 27, 28,                         // boxes 14-17: CR static
    29, 30, 31, 32, 33, 34,                 // boxes 18-23: CR dynamic
    35, 36, 37,                             // boxes 24-26: OCP, OVP, UVP levels
    38, 39,                                 // boxes 27-28: Go/NoGo limits (outside CV)
};

struct Row {
    int box; // value box index, or -1 for the CV response combo
    const char* caption;
};

struct SettingFrame {
    const char* name;
    const char* caption;
    int height;
    std::vector<Row> rows;
};

// Frame geometry (inside the control) and row layout (inside a frame).
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 3000;
constexpr int kFrameWidth = 3975;
constexpr int kRowTop = 240;
constexpr int kRowPitch = 480;
constexpr int kRowHeight = 315;
constexpr int kCaptionLeft = 120;
constexpr int kCaptionWidth = 1530;
constexpr int kBoxLeft = 1710;
constexpr int kBoxWidth = 1215;
constexpr int kSetLeft = 3030;
constexpr int kSetWidth = 735;

// Protection frame rows.
constexpr int kProtRowTop = 240;
constexpr int kProtRowPitch = 450;
constexpr int kProtBoxLeft = 1440;
constexpr int kProtBoxWidth = 1035;
constexpr int kProtSetLeft = 2550;
constexpr int kProtSetWidth = 660;

int protRow(int row) {
    return kProtRowTop + row * kProtRowPitch;
}

// Box k with its "Set" button at the given row top, both tagged with the box's design Tag.
void makeInputRow(DOVCtrlForm& form, QWidget* frame, int k, int top, int boxLeft, int boxWidth,
                  int setLeft, int setWidth) {
    const auto i = static_cast<size_t>(k);
    const QString tag = QString::number(kInputTags[i]);
    form.txtInput[i] = makeTextBox(frame, elementName("txtInput", k), QString(), boxLeft, top,
                                   boxWidth, kRowHeight);
    setTag(form.txtInput[i], tag);
    form.cmdSet[i] =
        makeButton(frame, elementName("cmdSet", k), "Set", setLeft, top, setWidth, kRowHeight);
    setTag(form.cmdSet[i], tag);
}

QLabel* makeInputCaption(DOVCtrlForm& form, QWidget* frame, int k, const QString& caption, int top,
                         int width) {
    QLabel* label =
        makeLabel(frame, elementName("lblInput", k), caption, kCaptionLeft, top, width, kRowHeight);
    form.lblInput[static_cast<size_t>(k)] = label;
    return label;
}

} // namespace

void DOVCtrlForm::setupSettingFrames(QWidget* control) {
    const SettingFrame frames[] = {
        {"FrameCCStatic",
         "Setting[CC Static]",
         3500,
         {{0, "A Value(A)"}, {1, "B Value(A)"}, {2, "Slew1(A/uS)"}, {3, "Slew2(A/uS)"}}},
        {"fraCCDynamic",
         "Setting[CC Dynamic]",
         3500,
         {{4, "Level 1( A):"},
          {5, "Level 2( A):"},
          {6, "Slew1(A/uS):"},
          {7, "Slew2(A/uS):"},
          {8, "Timer1(ms):"},
          {9, "Timer2(ms):"}}},
        {"FrameCV",
         "Setting[CV]",
         3615,
         {{11, "A Value(V)"}, {12, "B Value(V)"}, {13, "Current Limit(A)"}, {-1, "Frequence"}}},
        {"FrameCRStatic",
         "Setting[CR Static]",
         3500,
         {{14, "A Value(Ω)"}, {15, "B Value(Ω)"}, {16, "Slew1(A/uS)"}, {17, "Slew2(A/uS)"}}},
        {"fraCRDynamic",
         "Setting[CR Dynamic]",
         3500,
         {{18, "Level 1(Ω):"},
          {19, "Level 2(Ω):"},
          {20, "Slew1(A/uS):"},
          {21, "Slew2(A/uS):"},
          {22, "Timer1(ms):"},
          {23, "Timer2(ms):"}}},
    };
    QGroupBox** members[] = {&FrameCCStatic, &fraCCDynamic, &FrameCV, &FrameCRStatic,
                             &fraCRDynamic};

    for (size_t f = 0; f < std::size(frames); ++f) {
        const SettingFrame& design = frames[f];
        QGroupBox* frame = makeFrame(control, design.name, QString::fromUtf8(design.caption),
                                     kFrameLeft, kFrameTop, kFrameWidth, design.height);
        *members[f] = frame;
        int top = kRowTop;
        for (const Row& row : design.rows) {
            const QString caption = QString::fromUtf8(row.caption);
            if (row.box < 0) {
                lblCVFreq = makeLabel(frame, "lblCVFreq", caption, kCaptionLeft, top, kCaptionWidth,
                                      kRowHeight);
                cmbCVFreq = makeCombo(frame, "cmbCVFreq", false, {"LOW", "FAST"}, kBoxLeft, top,
                                      kBoxWidth, kRowHeight);
                setTag(cmbCVFreq, "24");
            } else {
                makeInputCaption(*this, frame, row.box, caption, top, kCaptionWidth);
                makeInputRow(*this, frame, row.box, top, kBoxLeft, kBoxWidth, kSetLeft, kSetWidth);
            }
            top += kRowPitch;
        }
        // The code shows the frame of the selected mode; at design only the CC static one.
        frame->setVisible(frame == FrameCCStatic);
    }
}

void DOVCtrlForm::setupProtectionFrame(QWidget* control) {
    fraOverChk = makeFrame(control, "fraOverChk", "Protection", 4560, 3000, 3375, 3495);
    auto inputRow = [&](int k, int row) {
        makeInputRow(*this, fraOverChk, k, protRow(row), kProtBoxLeft, kProtBoxWidth, kProtSetLeft,
                     kProtSetWidth);
    };
    auto stateBox = [&](const char* name, const char* caption, int left, int row, int width) {
        return makeCheckBox(fraOverChk, name, caption, left, protRow(row), width, kRowHeight);
    };

    chkVON = stateBox("chkVON", "VON Latch", kCaptionLeft, 0, 1275);
    setTag(chkVON, "56");
    inputRow(10, 0);

    makeInputCaption(*this, fraOverChk, 24, "OCP:", protRow(1), 495);
    chkOCP = stateBox("chkOCP", "OCP", 615, 1, 780);
    setTag(chkOCP, "40");
    inputRow(24, 1);

    makeInputCaption(*this, fraOverChk, 25, "OVP:", protRow(2), 495);
    chkOVP = stateBox("chkOVP", "OVP", 615, 2, 780);
    setTag(chkOVP, "41");
    inputRow(25, 2);
    txtInput[25]->setToolTip("Max:");

    makeInputCaption(*this, fraOverChk, 26, "UVP:", protRow(3), 495);
    chkUVP = stateBox("chkUVP", "UVP", 615, 3, 780);
    inputRow(26, 3);

    chkGoNogo = stateBox("chkGoNogo", "GoNogo", kCaptionLeft, 4, 1275);
    setTag(chkGoNogo, "44");

    makeInputCaption(*this, fraOverChk, 27, "GoNogo High", protRow(5), 1275);
    inputRow(27, 5);
    makeInputCaption(*this, fraOverChk, 28, "GoNogo Low", protRow(6), 1275);
    inputRow(28, 6);
}
