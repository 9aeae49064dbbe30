// The control's form as a whole: its size, default font, timers and the order of its areas.
#include "form/dovctrl_form.h"

#include <QApplication>
#include <QGroupBox>
#include <QTimer>
#include <QWidget>

#include "form/form_build.h"
#include "forms.h"

namespace {

// The design's default font is an 8-point sans serif: the application's font at 8 pt.
constexpr double kDefaultPoints = 8.0;

QTimer* makeTimer(QWidget* control, const char* name, int interval) {
    auto* timer = new QTimer(control);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    return timer;
}

} // namespace

std::array<QGroupBox*, 5> DOVCtrlForm::settingFrames() const {
    return {FrameCCStatic, fraCCDynamic, FrameCV, FrameCRStatic, fraCRDynamic};
}

void DOVCtrlForm::setupUi(QWidget* control) {
    QFont font = QApplication::font();
    font.setPointSizeF(kDefaultPoints);
    control->setFont(font);
    control->resize(kx::twipsToPixels(DesignWidth), kx::twipsToPixels(DesignHeight));

    setupControlFrame(control);
    setupReadoutFrame(control);
    setupSettingFrames(control);
    setupProtectionFrame(control);
    setupGroupFrame(control);
    setupConnectionFrame(control);
    setupEngineeringView();

    Timer1 = makeTimer(control, "Timer1", 200);
    Timer2 = makeTimer(control, "Timer2", 35);
}
