// Makers for the controls of the form.
#include "form_build.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "forms.h"

namespace dovform {

namespace {

// Returns the same pointer with its concrete type, so each maker can go on setting type-specific
// properties after naming the widget and placing it by its twips position.
template <typename W> W* made(W* widget, const QString& name, int l, int t, int w, int h) {
    widget->setObjectName(name);
    kx::placeTwips(widget, l, t, w, h);
    return widget;
}

} // namespace

// Chains two arg calls: name "txtInput" and index 0 give "txtInput(0)", the form used for every
// element of a control array.
QString elementName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

// An empty QString is still stored as the property, so a control such as cmbVISARes has a Tag that
// is present but empty.
void setTag(QObject* control, const QString& tag) {
    control->setProperty("Tag", tag);
}

// Starts from a copy of the widget's current font and changes only the point size, keeping the
// family and style. The result is returned and not applied, so the caller sets it on the widget it
// wants.
QFont pointFont(const QWidget* widget, double points) {
    QFont font = widget->font();
    font.setPointSizeF(points);
    return font;
}

QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top, int width, int height) {
    // A frame is opaque: the frames that lie over others hide what is beneath them.
    auto* frame = made(new QGroupBox(caption, parent), name, left, top, width, height);
    frame->setAutoFillBackground(true);
    return frame;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                  int width, int height, Qt::Alignment alignment) {
    auto* label = made(new QLabel(caption, parent), name, left, top, width, height);
    label->setAlignment(alignment);
    return label;
}

QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                       int width, int height) {
    return made(new QLineEdit(text, parent), name, left, top, width, height);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* button = made(new QPushButton(caption, parent), name, left, top, width, height);
    // Auto-default is off, so a button never becomes the default button when it takes focus. Enter
    // typed in a box then does not press a nearby button.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height) {
    return made(new QRadioButton(caption, parent), name, left, top, width, height);
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height) {
    return made(new QCheckBox(caption, parent), name, left, top, width, height);
}

QComboBox* makeCombo(QWidget* parent, const QString& name, bool editable, const QStringList& items,
                     int left, int top, int width, int height) {
    auto* combo = made(new QComboBox(parent), name, left, top, width, height);
    combo->setEditable(editable);
    // With NoInsert, text typed into an editable combo stays in its edit line and is never added
    // to the list. The list therefore keeps exactly the entries given here.
    if (editable) combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // QComboBox selects the first entry when entries are added, so an editable combo is reset to
    // index -1 and its text starts empty. A drop-down list keeps its first entry, so cmbVolRange
    // shows "LOW"; with an empty list the index is already -1.
    if (editable) combo->setCurrentIndex(-1);
    return combo;
}

QListWidget* makeList(QWidget* parent, const QString& name, bool sorted, int left, int top,
                      int width, int height) {
    auto* list = made(new QListWidget(parent), name, left, top, width, height);
    // When sorting is on, entries stay in ascending order as they are added, so the group lists
    // order their channels themselves.
    list->setSortingEnabled(sorted);
    return list;
}

} // namespace dovform
