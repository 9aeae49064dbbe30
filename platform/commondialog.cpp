/*
 * Open and save share one routine, and the printer dialog has its own. Each call of any kind is
 * appended to a process-wide list. When a responder is installed, it gets the call instead of a
 * real dialog, and its answer becomes FileName (or, for the printer, acceptance). Otherwise a Qt
 * dialog is built from the classic properties, and the result is written back into FileName and
 * FilterIndex.
 */
#include "commondialog.h"

#include "printer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace kx {

namespace {

// A function-local static, created on first use and empty until a responder is installed, so it
// tests false by default.
DialogResponder& responder() {
    static DialogResponder r;
    return r;
}

QList<DialogCall>& calls() {
    static QList<DialogCall> list;
    return list;
}

// "*.csv" -> "*.[cC][sS][vV]": the patterns of the classic dialog ignore case.
QString caseless(const QString& pattern) {
    // A letter with two distinct cases becomes a bracket class ("*.a" -> "*.[aA]"); '*', '.',
    // digits and caseless letters are kept as they are.
    QString out;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// "C:\\temp\\x.a" -> "C:/temp/x.a"; cleanPath also collapses doubled separators and ".." parts.
QString toLocalPath(const QString& path) {
    return QDir::cleanPath(QString(path).replace('\\', '/'));
}

QString record(DialogKind kind, const CommonDialog& d) {
    DialogCall c;
    c.kind = kind;
    c.title = d.DialogTitle;
    c.filter = d.Filter;
    c.initDir = d.InitDir;
    c.fileName = d.FileName;
    c.filterIndex = d.FilterIndex;
    calls().append(c);
    // The responder is copied before it is called, so one that installs another responder during
    // its call does not destroy the function that is running.
    const DialogResponder answer = responder();
    return answer(c);
}

} // namespace

CommonDialog::CommonDialog(QWidget* parent) : m_parent(parent) {}

// Entries are read in description/pattern pairs; a trailing description with no pattern is
// dropped, and empty patterns between ';' are skipped.
QStringList CommonDialog::qtFilters(const QString& filter) {
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << caseless(p.trimmed());
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return out;
}

static void runFileDialog(CommonDialog& d, QWidget* parent, bool save) {
    const DialogKind kind = save ? DialogKind::Save : DialogKind::Open;
    if (responder()) {
        const QString answer = record(kind, d);
        d.FileName = answer.isEmpty() ? QString() : toLocalPath(answer);
        return;
    }
    // A shown dialog is recorded too, so dialogCalls() lists every call.
    calls().append({kind, d.DialogTitle, d.Filter, d.InitDir, d.FileName, d.FilterIndex});

    QFileDialog dialog(parent ? parent : QApplication::activeWindow(), d.DialogTitle);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = CommonDialog::qtFilters(d.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex is clamped to 1..count and then made 0-based: 0 picks the first filter, and
        // 5 with two filters picks the second.
        dialog.selectNameFilter(filters.value(qBound(1, d.FilterIndex, int(filters.size())) - 1));
    }
    if (!d.InitDir.isEmpty()) dialog.setDirectory(toLocalPath(d.InitDir));
    if (!d.FileName.isEmpty()) dialog.selectFile(toLocalPath(d.FileName));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        d.FileName.clear();
        return;
    }
    d.FileName = dialog.selectedFiles().constFirst();
    // FilterIndex changes only when the chosen filter is one of the list.
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) d.FilterIndex = int(chosen) + 1;
}

void CommonDialog::ShowOpen() {
    runFileDialog(*this, m_parent, false);
}

void CommonDialog::ShowSave() {
    runFileDialog(*this, m_parent, true);
}

bool CommonDialog::ShowPrinter() {
    if (responder()) return !record(DialogKind::Printer, *this).isEmpty();
    calls().append({DialogKind::Printer, DialogTitle, Filter, InitDir, FileName, FilterIndex});
    // The dialog edits the shared printer's QPrinter directly.
    QPrintDialog dialog(printer().qprinter(), m_parent ? m_parent : QApplication::activeWindow());
    if (!DialogTitle.isEmpty()) dialog.setWindowTitle(DialogTitle);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog may have changed the orientation: the printer object follows it.
    const bool landscape =
        printer().qprinter()->pageLayout().orientation() == QPageLayout::Landscape;
    printer().setOrientation(landscape ? vbPRORLandscape : vbPRORPortrait);
    return true;
}

void setDialogResponder(DialogResponder r) {
    responder() = std::move(r);
}

QList<DialogCall> dialogCalls() {
    return calls();
}

void clearDialogCalls() {
    calls().clear();
}

} // namespace kx
