/*
 * Implements MsgBox. Each call splits the style argument into buttons, icon and default button,
 * appends the record to a process-wide list, and then either hands it to an installed responder
 * after one DoEvents pass or shows a modal QMessageBox. The responder and the record list live in
 * function-local statics, so setMsgBoxResponder, msgBoxRecords and clearMsgBoxRecords all work on
 * the same state that MsgBox uses. On screen, the classic button sets map to Qt standard buttons,
 * and the clicked button maps back to its classic answer.
 */
#include "msgbox.h"

#include "events.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace kx {

namespace {

// Made on first use and empty until setMsgBoxResponder fills it; MsgBox tests it with operator
// bool.
MsgBoxResponder& responder() {
    static MsgBoxResponder r;
    return r;
}

QList<MsgBoxRecord>& records() {
    static QList<MsgBoxRecord> list;
    return list;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// The list order is the default-button order: the first entry is vbDefaultButton1. Unknown values,
// including vbOKOnly, fall back to a single OK.
QList<ButtonSpec> buttonsOf(int buttons) {
    switch (buttons) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort},
                {QMessageBox::Retry, vbRetry},
                {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconOf(int icon) {
    switch (icon) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int showOnScreen(const MsgBoxRecord& r) {
    QString title = r.title;
    if (title.isEmpty()) title = QGuiApplication::applicationDisplayName();
    QMessageBox box(iconOf(r.icon), title, r.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const QList<ButtonSpec> specs = buttonsOf(r.buttons);
    QMessageBox::StandardButtons all;
    for (const ButtonSpec& s : specs)
        all |= s.button;
    box.setStandardButtons(all);
    // vbDefaultButton2 is 256, so 0, 256 and 512 become indexes 0, 1 and 2, clamped to the list:
    // vbDefaultButton3 with vbYesNo gives index 1, the No button.
    const int defaultIndex = qBound(0, r.defaultButton / vbDefaultButton2, int(specs.size()) - 1);
    box.setDefaultButton(specs[defaultIndex].button);
    // Without Cancel, and with more than one button, no escape button is set.
    if (all & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (specs.size() == 1)
        box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonSpec& s : specs) {
        if (clicked && box.standardButton(clicked) == s.button) return s.answer;
    }
    // Only reached when no listed button was clicked.
    return specs.size() == 1 ? vbOK : vbCancel;
}

} // namespace

int MsgBox(const QString& text, int buttons, int icon, const QString& title) {
    // Or-ing lets either argument carry any part: buttons in bits 0..2, icon in bits 4..6, default
    // button in bits 8..9. For vbYesNo | vbQuestion, 4 | 32 = 36 gives buttons 36 & 7 = 4 and icon
    // 36 & 0x70 = 32.
    const int style = buttons | icon;
    MsgBoxRecord r;
    r.text = text;
    r.buttons = style & 0x7;
    r.icon = style & 0x70;
    r.defaultButton = style & 0x300;
    r.title = title;
    // Recorded before answering, so a responder reading msgBoxRecords sees this box as the last
    // one.
    records().append(r);

    if (responder()) {
        DoEvents();
        // Copy: the responder may replace itself while it runs.
        const MsgBoxResponder answer = responder();
        return answer(r);
    }
    return showOnScreen(r);
}

void setMsgBoxResponder(MsgBoxResponder r) {
    responder() = std::move(r);
}

MsgBoxResponder msgBoxAnswer(int answer) {
    return [answer](const MsgBoxRecord&) { return answer; };
}

QList<MsgBoxRecord> msgBoxRecords() {
    return records();
}

void clearMsgBoxRecords() {
    records().clear();
}

} // namespace kx
