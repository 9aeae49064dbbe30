#pragma once
// The file chooser FrameDataFileOperate: one frame over FormDOV's pages with the title
// lblLogTitle, three lists in one place (lstProgFile, lstLogMain, listLogDel; exactly one is
// shown while the chooser is open), OK (cmdOKDataLogFile) and Cancel (cmdCancelDataLogFile).
// The saved data logs and the stored programs share it. The controls are members of FormDOV
// (see the chooser's section in mainwindow/formdov.h); they are built by setupFileChooser()
// (logging/chooser.cpp) while the window is built.
//
// How another page uses it (the stored programs, for example):
//   1. Register the operation that OK is to run, once, from the page's setup function (which
//      runs while the window is built; the chooser's controls exist by then or not, it does
//      not matter):
//          AddChooserOperation(QStringLiteral("PROCROGRAM"), &FormDOV::OpenOrDeleteProgramFile);
//      cmdOKDataLogFile_Click runs the operation registered under the Tag of
//      cmdOKDataLogFile (an unknown Tag runs nothing) and then hides FrameDataFileOperate.
//      "OPENDATALOG" and "DELETEDATALOG" are the saved logs' own.
//   2. Offer the choice: fill the list, give it its Tag and back colour, then open the
//      chooser on it:
//          lstProgFile->clear();
//          lstProgFile->addItem(name);                           // one per stored name
//          kxapp::setTag(lstProgFile, QStringLiteral("OPEN"));   // or "DELETE"
//          kxapp::setBackColor(lstProgFile, 0xC0C0FF);           // &HBBGGRR as designed
//          OpenFileChooser(QStringLiteral("Please Select a Program File and Open this File"),
//                          QStringLiteral("PROCROGRAM"), lstProgFile);
//      OpenFileChooser brings the frame to the front and shows it, sets the title and the
//      Tag of OK, shows the given list and hides the other two.
//   3. In the operation, read the choice: lstProgFile->currentItem() (null when nothing is
//      selected) and kxapp::tagOf(lstProgFile). Hide your list when done; OK hides the frame.
//   4. "Is the list visible?" as the design means it (the list's own Visible flag, whatever
//      the frame shows) is kxapp::isShown(lstProgFile); QWidget::isVisible() is false while
//      the frame is hidden.
//   Cancel hides the frame and all three lists.
#include <QString>
#include <QtGlobal>

class QObject;
class QWidget;

namespace kxapp {

// The Tag of a control: free text that the program keeps with it ("" until set).
QString tagOf(const QObject* control);
void setTag(QObject* control, const QString& tag);

// The back colour of a control, given as the design writes colours: &HBBGGRR (blue in the
// high byte, red in the low byte).
void setBackColor(QWidget* control, quint32 bgr);

// The control's own Visible flag (shown by the program), regardless of its parents.
bool isShown(const QWidget* control);

} // namespace kxapp
