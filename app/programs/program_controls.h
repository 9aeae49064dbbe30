#pragma once
// Control helpers of the Program page: the list index of an editable combo as the page's
// code reads and sets it, tick-box values 0/1/2, the look of a step cell, and the mouse-down
// hook of the step cells.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace kxapp {

// ---- editable combos ------------------------------------------------------------------------
// Makes the combo editable the way the page's combos are: typed text is kept as typed
// (no completion, never added to the list).
void makeEditableCombo(QComboBox* combo);

// The combo's list index: the selected item while the shown text is that item's text, else
// the item whose text equals the shown text exactly, else -1 (a typed text of no item).
int ListIndex(const QComboBox* combo);

// Selects item `index` and shows its text; -1 selects none and empties the text. An index
// beyond the list raises kx::RuntimeError 380 (Invalid property value).
void setListIndex(QComboBox* combo, int index);

// Sets the shown text of an editable combo (the item with that text is then its list index).
void setComboText(QComboBox* combo, const QString& text);

// ---- list boxes ---------------------------------------------------------------------------
// The selected row, -1 when none.
int ListIndex(const QListWidget* list);
// Selects `index` (-1: none).
void setListIndex(QListWidget* list, int index);
// The row whose text equals `text` exactly, -1 when none.
int findListItem(const QListWidget* list, const QString& text);

// ---- step cells ---------------------------------------------------------------------------
// A design colour &HBBGGRR as a QColor.
QColor bgrColor(quint32 bgr);
// The cell's back and fore colours.
void setCellColors(QLineEdit* cell, quint32 backBgr, quint32 foreBgr);
QColor cellBackColor(const QLineEdit* cell);
QColor cellForeColor(const QLineEdit* cell);

// Calls `handler` with the index given to watch() and the mouse button when a mouse button
// is pressed on a watched widget; the press then goes on to the widget.
class MouseDownHook : public QObject {
  public:
    using Handler = std::function<void(int index, int button)>;
    MouseDownHook(QObject* parent, Handler handler);
    void watch(QWidget* widget, int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Handler handler_;
};

// The number of a program text "P01".."P12": the number in its last two characters, 0 when
// there is none.
int ProgramNumberOf(const QString& text);
// "P01".."P12".
QString ProgramText(int number);

} // namespace kxapp
