// Control helpers of the Program page (see program_controls.h).
#include "programs/program_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QVariant>

#include "platform/errors.h"
#include "platform/forms.h"

namespace kxapp {

namespace {

// Name of the widget property where watch() stores a cell's index, which eventFilter reads back
// for each press.
constexpr const char* kIndexProperty = "kxIndex";

// The error that setListIndex raises for a combo index outside -1 to count - 1.
kx::RuntimeError invalidValue() {
    return kx::RuntimeError(kx::errInvalidPropertyValue, QStringLiteral("Invalid property value"));
}

} // namespace

void makeEditableCombo(QComboBox* combo) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
}

// An editable combo's shown text can differ from its selected item, so the current index counts
// only while its text matches. Otherwise the first item with that exact text wins: typed "7" in
// the list 1..120 gives 6.
int ListIndex(const QComboBox* combo) {
    const QString shown = combo->currentText();
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current) == shown) return current;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == shown) return i;
    return -1;
}

// -1 is allowed and clears the selection; with 12 items, index 12 or -2 throws before anything
// changes.
void setListIndex(QComboBox* combo, int index) {
    if (index < -1 || index >= combo->count()) throw invalidValue();
    combo->setCurrentIndex(index);
    // Also when the index stays the same: the shown text is the item's again.
    if (combo->isEditable()) combo->setEditText(index < 0 ? QString() : combo->itemText(index));
}

// On a non-editable combo, a text matching no item leaves the selection as it was.
void setComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0) combo->setCurrentIndex(index);
}

// A current row that is not also selected reads as -1, so a list cleared by clearSelection reports
// no row.
int ListIndex(const QListWidget* list) {
    const int row = list->currentRow();
    if (row < 0 || !list->item(row) || !list->item(row)->isSelected()) return -1;
    return row;
}

// Any index out of range, -1 included, drops both the current row and the selection.
void setListIndex(QListWidget* list, int index) {
    if (index < 0 || index >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
        return;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int findListItem(const QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    return -1;
}

// Low byte is red, then green, then blue: 0x800000 gives QColor(0, 0, 128).
QColor bgrColor(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void setCellColors(QLineEdit* cell, quint32 backBgr, quint32 foreBgr) {
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Base, bgrColor(backBgr));
    palette.setColor(QPalette::Text, bgrColor(foreBgr));
    cell->setPalette(palette);
}

QColor cellBackColor(const QLineEdit* cell) {
    return cell->palette().color(QPalette::Base);
}

QColor cellForeColor(const QLineEdit* cell) {
    return cell->palette().color(QPalette::Text);
}

MouseDownHook::MouseDownHook(QObject* parent, Handler handler)
    : QObject(parent), handler_(std::move(handler)) {}

void MouseDownHook::watch(QWidget* widget, int index) {
    widget->setProperty(kIndexProperty, index);
    widget->installEventFilter(this);
}

// Always returns false, so the widget still gets the press. The button goes to the handler as the
// int value of Qt::MouseButton.
bool MouseDownHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && handler_) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        handler_(watched->property(kIndexProperty).toInt(), int(mouse->button()));
    }
    return false;
}

// "P07" gives 7; a kx::RuntimeError from kx::Val on the last two characters gives 0.
int ProgramNumberOf(const QString& text) {
    try {
        return int(kx::Val(text.right(2)));
    } catch (const kx::RuntimeError&) {
        return 0;
    }
}

// The number is zero-padded to two digits: 3 gives "P03", 12 gives "P12".
QString ProgramText(int number) {
    return QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace kxapp
