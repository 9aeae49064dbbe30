// The engineering view: the file and screen buttons in the lower part of the connection
// frame, "Connect DOV" in the "Control" frame, and the screen picture with its image box.
// Everything here starts hidden; the command register TXT and the label Label14 that turns
// the view on belong to the read-out frame.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "form/dovctrl_form.h"
#include "form/form_build.h"
#include "forms.h"

using namespace dovform;

namespace {

constexpr int kColumns[5] = {240, 1740, 3240, 4740, 6240};
constexpr int kRows[2] = {5160, 5640};
constexpr int kButtonWidth = 1455;
constexpr int kButtonHeight = 375;

QPushButton* engineeringButton(QWidget* frame, const char* name, const char* caption, int column,
                               int row) {
    auto* button =
        makeButton(frame, name, caption, kColumns[column], kRows[row], kButtonWidth, kButtonHeight);
    button->setVisible(false);
    return button;
}

// The screen picture: a 320 x 240 inner area in a 2-pixel sunken border, at the bottom of the
// connection frame, centred.
constexpr int kPictureLeft = 1500;
constexpr int kPictureTop = 2730;

} // namespace

void DOVCtrlForm::setupEngineeringView() {
    QWidget* f = frmSetting;
    cmdGetCTRLScrn = engineeringButton(f, "cmdGetCTRLScrn", "Get OutP", 0, 0);
    cmdWork = engineeringButton(f, "cmdWork", "Outp into BMP", 1, 0);
    cmdGetBMPFile = engineeringButton(f, "cmdGetBMPFile", "Get BMP Screen", 2, 0);
    cmdGetPresetFile = engineeringButton(f, "cmdGetPresetFile", "Get Preset File", 3, 0);
    cmdSetPresetFile = engineeringButton(f, "cmdSetPresetFile", "Set Preset File", 4, 0);
    cmdGetSystemFile = engineeringButton(f, "cmdGetSystemFile", "Get Sys File", 0, 1);
    cmdSendSystemFile = engineeringButton(f, "cmdSendSystemFile", "Send Sys File", 1, 1);
    cmdGetSeqFile = engineeringButton(f, "cmdGetSeqFile", "Get Seq File", 2, 1);
    cmdConnectOK = engineeringButton(f, "cmdConnectOK", "Return", 4, 1);

    cmdConnect = makeButton(fraControl, "cmdConnect", "Connect DOV", 3840, 1245, 1275, 405);
    cmdConnect->setVisible(false);

    Picture1 = new PictureBox(f);
    Picture1->setObjectName("Picture1");
    const QSize outer = Picture1->sizeHint();
    Picture1->setGeometry(kx::twipsToPixels(kPictureLeft), kx::twipsToPixels(kPictureTop),
                          outer.width(), outer.height());
    Picture1->setVisible(false);

    Image1 = new QLabel(Picture1);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    Image1->setGeometry(Picture1->contentsRect());
    Image1->setVisible(false);
}
