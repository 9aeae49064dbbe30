// The script of the command page (lstCmdPool): Insert from the catalogue, Delete, Up, Down,
// and the script files ".scp" (one line a script line, each ended by CR LF).
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include "console/console_files.h"
#include "console/console_lists.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/msgbox.h"

namespace {

const QString kScriptFilter = QStringLiteral("DOV Command Log文件(*.scp)|*.scp");

// Moves the selected line of the script from `row` to `to`; afterwards no line is selected.
void MoveLine(QListWidget* list, int row, int to) {
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(to, item);
    kxapp::Unselect(list);
}

// The file dialog of the script files: the program's folder, the script filter, no name.
void PrepareScriptDialog(kx::CommonDialog& dialog) {
    dialog.DialogTitle.clear();
    dialog.InitDir = kx::programFolder() + QLatin1Char('\\');
    dialog.Filter = kScriptFilter;
    dialog.FilterIndex = 1;
    dialog.FileName.clear();
}

} // namespace

void FormDOV::cmdInsert_Click() {
    const int row = kxapp::SelectedRow(lstCommand);
    if (row < 0) {
        // No catalogue entry chosen: there is no command to add.
        kx::MsgBox(
            QStringLiteral("Please choose an item of Left side and put it into Right side! "),
            kx::vbOKOnly, kx::vbInformation);
        return;
    }
    const QString command = lstCommand->item(row)->text();
    const bool query = command.contains(QLatin1Char('?'));
    if (!chkSend->isChecked()) {
        lstCmdPool->addItem(query ? command : command + QLatin1Char('?'));
        return;
    }
    const QString value = kxapp::TrimBlanks(txtValue->text());
    // A value of blanks only is no value: the setting would go out without one.
    if (value.isEmpty()) {
        txtValue->setFocus();
        return;
    }
    if (query) {
        kx::MsgBox(QStringLiteral("This is Query Command!"), kx::vbOKOnly, kx::vbInformation);
        return;
    }
    lstCmdPool->addItem(command + QLatin1Char(' ') + value);
}

void FormDOV::cmdDelete_Click() {
    const int row = kxapp::SelectedRow(lstCmdPool);
    if (row < 0) return;
    delete lstCmdPool->takeItem(row);
    kxapp::Unselect(lstCmdPool);
}

void FormDOV::cmdUp_Click() {
    const int row = kxapp::SelectedRow(lstCmdPool);
    if (row >= 1) {
        MoveLine(lstCmdPool, row, row - 1);
        return;
    }
    kx::MsgBox(QStringLiteral("Please choose an item of right side or It is the Top one!"),
               kx::vbOKOnly, kx::vbInformation);
}

void FormDOV::cmdDown_Click() {
    const int row = kxapp::SelectedRow(lstCmdPool);
    if (row >= 0 && row < lstCmdPool->count() - 1) {
        MoveLine(lstCmdPool, row, row + 1);
        return;
    }
    kx::MsgBox(QStringLiteral("Please choose an item of right side or It is the Last one!"),
               kx::vbOKOnly, kx::vbInformation);
}

void FormDOV::cmdOpenSCPI_Click() {
    PrepareScriptDialog(CommonDialog1);
    CommonDialog1.ShowOpen();
    const QString file = CommonDialog1.FileName;
    if (file.isEmpty()) return;
    QStringList lines;
    try {
        lines = kxapp::ReadTextLines(file);
    } catch (const kx::RuntimeError& e) {
        // The script stays as it was.
        kx::MsgBox(QStringLiteral("DOV Commands opened Failed (FileName:%1)! Caused by:%2")
                       .arg(file, e.description),
                   kx::vbOKOnly, kx::vbCritical);
        return;
    }
    lstCmdPool->clear();
    lstCmdPool->addItems(lines);
}

void FormDOV::cmdSaveSCPI_Click() {
    if (lstCmdPool->count() == 0) {
        kx::MsgBox(QStringLiteral("Please Select DOV Commands from Left Comannd Listfirst!"),
                   kx::vbOKOnly, kx::vbInformation);
        return;
    }
    PrepareScriptDialog(CommonDialog1);
    CommonDialog1.ShowSave();
    const QString file = CommonDialog1.FileName;
    if (file.isEmpty()) {
        kx::MsgBox(QStringLiteral("DOV Commands saved Failed as User Cancel Opeation!"));
        return;
    }
    QString text;
    for (int i = 0; i < lstCmdPool->count(); ++i)
        text += lstCmdPool->item(i)->text() + QStringLiteral("\r\n");
    try {
        kxapp::WriteTextFile(file, text);
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("DOV Commands saved Failed (FileName:%1)! Caused by:%2")
                       .arg(file, e.description),
                   kx::vbOKOnly, kx::vbCritical);
        return;
    }
    kx::MsgBox(QStringLiteral("DOV Commands saved OK (FileName:") + file + QStringLiteral(")!"),
               kx::vbOKOnly, kx::vbInformation);
}
