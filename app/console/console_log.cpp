// The execution log of the command page (txtExecLog): the switch between script and log, its
// emptying, and saving it as a ".log" file (the log's text and one more CR LF).
#include "mainwindow/formdov.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "console/console_files.h"
#include "console/richtextbox.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/msgbox.h"

// The log and the script share one place, and only one of them is shown at a time. isHidden reads
// the log's own hide flag, so the switch works even while the page itself is not on view.
void FormDOV::cmdShowPages_Click() {
    // The caption names the panel on view.
    if (!txtExecLog->isHidden()) {
        txtExecLog->hide();
        lstCmdPool->show();
        cmdShowPages->setText(QStringLiteral("Show CMD"));
    } else {
        txtExecLog->show();
        lstCmdPool->hide();
        cmdShowPages->setText(QStringLiteral("Show Log"));
    }
}

// Empties the log and goes back to the script panel, with the same caption the switch sets when it
// shows the script.
void FormDOV::cmdRefresh_Click() {
    txtExecLog->setText(QString());
    txtExecLog->hide();
    lstCmdPool->show();
    cmdShowPages->setText(QStringLiteral("Show CMD"));
}

void FormDOV::cmdSaveResult_Click() {
    // An empty log has nothing to save, so no dialog is shown.
    if (txtExecLog->Text().isEmpty()) {
        kx::MsgBox(QStringLiteral("Please Run Commandsfirst!"), kx::vbOKOnly, kx::vbInformation);
        return;
    }
    CommonDialog1.DialogTitle.clear();
    CommonDialog1.InitDir = kx::programFolder() + QLatin1Char('\\');
    CommonDialog1.Filter = QStringLiteral("DOV Command Log文件(*.log)|*.log");
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.FileName.clear();
    CommonDialog1.ShowSave();
    const QString file = CommonDialog1.FileName;
    // An empty name after ShowSave is treated as a cancel.
    if (file.isEmpty()) {
        kx::MsgBox(QStringLiteral("DOV Command Log saved Failed as User Cancel Opeation!"));
        return;
    }
    try {
        // The added CR LF ends the last log line in the file; the log's own text is left
        // unchanged.
        kxapp::WriteTextFile(file, txtExecLog->Text() + QStringLiteral("\r\n"));
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("DOV Command Log saved Failed (FileName:%1)! Caused by:%2")
                       .arg(file, e.description),
                   kx::vbOKOnly, kx::vbCritical);
        return;
    }
    kx::MsgBox(QStringLiteral("DOV Command Log saved OK (FileName:") + file + QStringLiteral(")!"),
               kx::vbOKOnly, kx::vbInformation);
}

void FormDOV::txtValue_GotFocus() {
    // Selecting the whole value lets typing replace it. FocusWatch calls this once more after a
    // focusing click, so the caret that the click places does not clear the selection.
    if (!txtValue->text().isEmpty()) txtValue->selectAll();
}
