#pragma once
// The common dialog control: file open/save dialogs and the printer dialog, with the
// classic properties. A cancelled dialog leaves FileName empty; no error is raised.
// Tests install a responder; then no dialog is shown and every call is recorded.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "kxplatform_export.h"

class QWidget;

namespace kx {

class KXPLATFORM_EXPORT CommonDialog {
  public:
    // The classic properties, used as they are.
    QString DialogTitle;
    // "description|pattern|description|pattern", patterns separated by ";"
    // ("DOV7315 Sequence Files (*.A)|*.a"). Patterns match without regard to case.
    QString Filter;
    int FilterIndex = 1; // 1-based; after a dialog: the filter the user chose
    // Start folder; backslashes are taken as separators ("<program folder>\").
    QString InitDir;
    // In: the proposed name. Out: the chosen file's full path, "" when cancelled.
    QString FileName;

    explicit CommonDialog(QWidget* parent = nullptr);

    void ShowOpen();
    void ShowSave(); // replaces an existing file without asking (as with no flags set)
    // The printer dialog for kx::printer(). True when accepted.
    bool ShowPrinter();

    // The Qt name filters of a classic Filter ("desc (*.[aA])" per pair).
    static QStringList qtFilters(const QString& filter);

  private:
    QWidget* m_parent;
};

enum class DialogKind { Open, Save, Printer };

// One dialog call as it was asked for.
struct DialogCall {
    DialogKind kind = DialogKind::Open;
    QString title;
    QString filter;   // the classic filter as given
    QString initDir;  // as given
    QString fileName; // the proposed name
    int filterIndex = 1;
};

// Answers a dialog: the chosen file's path, "" for a cancelled dialog. For the printer
// dialog any non-empty answer accepts it (use kDialogAccept), "" cancels.
using DialogResponder = std::function<QString(const DialogCall&)>;
inline const QString kDialogAccept = QStringLiteral("accept");

// Installs a responder (an empty one removes it).
KXPLATFORM_EXPORT void setDialogResponder(DialogResponder responder);
// The calls so far, oldest first, and clearing that list.
KXPLATFORM_EXPORT QList<DialogCall> dialogCalls();
KXPLATFORM_EXPORT void clearDialogCalls();

} // namespace kx
