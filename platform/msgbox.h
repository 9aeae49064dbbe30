#pragma once
// The classic message box: MsgBox(text, buttons, icon, title) with the classic constants.
// On screen it is a modal QMessageBox. Tests install a responder instead: nothing is shown
// and the responder gives the answer.
#include <QList>
#include <QString>

#include <functional>

#include "kxplatform_export.h"

namespace kx {

// Buttons, icons and default button (or-able into one style argument), and answers.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;

inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;

inline constexpr int vbDefaultButton1 = 0; // the first button is the default when none is given
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// One message box as it was asked for. Buttons, icon and default button are kept apart
// even when the caller or-ed them into one argument; the title is recorded as given (empty
// when none was given, though the screen shows the application's name then).
struct MsgBoxRecord {
    QString text;
    int buttons = vbOKOnly; // vbOKOnly .. vbRetryCancel
    int icon = 0;           // 0 or vbCritical .. vbInformation
    int defaultButton = 0;  // vbDefaultButton1 .. vbDefaultButton3
    QString title;
};

// Shows a message box and returns the answer (vbOK .. vbNo). Buttons and icon may be given
// in separate arguments or or-ed together in `buttons` (vbYesNo | vbQuestion). Closing a box
// with Esc or the window's close button answers vbCancel where the box has a Cancel button,
// vbOK for an OK-only box, and is not possible otherwise.
//
// Every box is recorded (see msgBoxRecords). With a responder installed nothing is shown:
// the box is recorded, pending events are processed once (the classic box kept the
// program's timers running while it was open, and this lets a test see that), and then the
// responder's answer is returned.
KXPLATFORM_EXPORT int MsgBox(const QString& text, int buttons = vbOKOnly, int icon = 0,
                             const QString& title = QString());

using MsgBoxResponder = std::function<int(const MsgBoxRecord&)>;

// Installs a responder (an empty one removes it).
KXPLATFORM_EXPORT void setMsgBoxResponder(MsgBoxResponder responder);

// A responder that answers every box with `answer`.
KXPLATFORM_EXPORT MsgBoxResponder msgBoxAnswer(int answer);

// The boxes asked for so far, oldest first, and clearing that list.
KXPLATFORM_EXPORT QList<MsgBoxRecord> msgBoxRecords();
KXPLATFORM_EXPORT void clearMsgBoxRecords();

} // namespace kx
