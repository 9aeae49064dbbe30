// The connection watch: every tick shows the control's connected state in the title and in
// the Control and Command page buttons, until the first tick that finds the load connected;
// that tick ends the watch for good, so a later loss of the link changes neither.
#include "mainwindow/formdov.h"

#include <QToolButton>

#include "platform/pictures.h"

void FormDOV::TimerChkConnected_Timer() {
    if (CDOV.isConnected()) {
        TimerChkConnected.stop();
        // A missing picture file leaves the button's picture as it was.
        kx::setPicture(pageControl, QStringLiteral("\\ICON\\A3RMTCTRL.jpg"));
        setWindowTitle(QStringLiteral("KX DOV Device[Connected]"));
    } else {
        kx::setPicture(pageControl, QStringLiteral("\\ICON\\A3RMTCTRLSTOP.JPG"));
        setWindowTitle(QStringLiteral("KX DOV Device[DisConnected]"));
    }
    pageControl->setEnabled(CDOV.isConnected());
    pageCommand->setEnabled(CDOV.isConnected());
}
