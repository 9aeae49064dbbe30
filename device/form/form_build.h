#pragma once
// Small makers for the controls of the form: each creates one control inside its parent,
// names it, gives it its caption or text and places it by Left/Top/Width/Height in twips.
#include <QString>
#include <QStringList>
#include <Qt>

class QCheckBox;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QObject;
class QPushButton;
class QRadioButton;
class QWidget;

namespace dovform {

// Default alignment of a caption label standing left of a box: right against the box.
inline constexpr Qt::Alignment kBoxCaption = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kPlainCaption = Qt::AlignLeft | Qt::AlignVCenter;

// The object name of element index of a control array: "name(index)".
QString elementName(const QString& name, int index);

// The Tag of a control, kept as the QString dynamic property "Tag".
void setTag(QObject* control, const QString& tag);

// The widget's font at another point size.
QFont pointFont(const QWidget* widget, double points);

QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption, int left,
                     int top, int width, int height);
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                  int width, int height, Qt::Alignment alignment = kPlainCaption);
QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                       int width, int height);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height);
QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width, int height);
QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height);
// A combo box with its list; an editable one starts with an empty text and no entry chosen,
// a drop-down list with its first entry chosen (none when the list is empty).
QComboBox* makeCombo(QWidget* parent, const QString& name, bool editable, const QStringList& items,
                     int left, int top, int width, int height);
QListWidget* makeList(QWidget* parent, const QString& name, bool sorted, int left, int top,
                      int width, int height);

} // namespace dovform
