#pragma once
// A control's own Enabled and Visible properties, as the forms runtime keeps them: a box in
// a hidden or disabled frame keeps its own state (Qt's isEnabled()/isVisible() would also
// look at the frame).
#include <QWidget>

namespace kxdevice {

// Qt marks the children of a disabled widget WA_Disabled too; the widget's own setting is
// WA_ForceDisabled.
inline bool ownEnabled(const QWidget* w) {
    return !w->testAttribute(Qt::WA_ForceDisabled);
}
inline bool ownVisible(const QWidget* w) {
    return !w->isHidden();
}

} // namespace kxdevice
