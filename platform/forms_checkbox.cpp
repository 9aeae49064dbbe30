/*
 * Converts between a check box's state and the integers 0 (unchecked), 1 (checked) and 2 (partly
 * checked); any other state reads as 0.
 */
#include "forms.h"

#include <QCheckBox>

namespace kx {

int CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void SetCheckValue(QCheckBox* box, int value) {
    switch (value) {
    case 0:
        box->setCheckState(Qt::Unchecked);
        // Tristate is turned off for 0 and 1 so a user click cannot cycle the box into the partial
        // state.
        box->setTristate(false);
        break;
    case 1:
        box->setCheckState(Qt::Checked);
        box->setTristate(false);
        break;
    case 2:
        box->setCheckState(Qt::PartiallyChecked);
        break;
    default:
        throw RuntimeError(errInvalidPropertyValue, QStringLiteral("Invalid property value"));
    }
}

} // namespace kx
