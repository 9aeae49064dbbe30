// The command catalogue: read once at start-up from "dovCommands.dat" beside the program
// into CommandCatalog and the list lstCommand; a selection shows the entry's details.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include "console/clscommands.h"
#include "console/console_files.h"
#include "console/console_lists.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/msgbox.h"

void FormDOV::InitListCommand() {
    lstCommand->clear();
    CommandCatalog = std::make_shared<CommandCollection>();
    try {
        const QStringList lines =
            kxapp::ReadTextLines(kx::programFile(QStringLiteral("dovCommands.dat")));
        for (const QString& line : lines) {
            const std::optional<kxapp::CatalogueLine> read = kxapp::ReadCatalogueLine(line);
            if (!read) continue;
            // A repeated command (letter case aside) is skipped silently.
            if (!CommandCatalog->Add(read->entry, read->key)) continue;
            lstCommand->addItem(read->key);
        }
    } catch (const kx::RuntimeError& e) {
        // Start-up goes on; what was read stays listed.
        kx::MsgBox(QStringLiteral("Error Number:%1:%2").arg(e.number).arg(e.description));
    }
}

void FormDOV::lstCommand_Click() {
    const int row = kxapp::SelectedRow(lstCommand);
    if (row < 0 || !CommandCatalog) return;
    const clsCommands* entry = CommandCatalog->Item(lstCommand->item(row)->text());
    if (!entry) return;
    lblCommand[0]->setText(QStringLiteral("Command:") + entry->Command());
    lblCommand[1]->setText(QStringLiteral("Description:") + entry->Desc());
    lblCommand[2]->setText(QStringLiteral("Format:") + entry->Format());
    // A new choice starts without a value: Insert adds the command's query form (or the
    // query itself) until the operator ticks "Send Value:" for a setting.
    chkSend->setChecked(false);
}

void FormDOV::lstCommand_DblClick() {
    cmdInsert_Click();
}
