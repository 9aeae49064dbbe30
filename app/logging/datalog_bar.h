#pragma once
// The data-log page's row of picture buttons along its bottom edge: 660 x 600 twips every
// 720 twips from Left 120, at Top 7650. Slots: 0 logStart, 1 logStop, 2 logRefresh, 3 logSave,
// 4 logOpen, 5 logDelete, 6 cmdExport, 7 logPrint.
#include <QWidget>

#include "platform/forms.h"

namespace kxapp {

inline void placeInLogBar(QWidget* button, int slot) {
    kx::placeTwips(button, 120 + slot * 720, 7650, 660, 600);
}

} // namespace kxapp
