// Twips geometry of the forms designs.
#include "forms.h"

#include <QWidget>

#include <cmath>

namespace kx {

// Rounds to the nearest pixel, with halves away from zero, through std::lround.
int twipsToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Each of the four values is rounded on its own, so the right edge can land a pixel away from
// rounding left plus width together.
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

// A null widget is ignored.
void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    if (widget) widget->setGeometry(twipsRect(left, top, width, height));
}

void moveTwips(QWidget* widget, int left, int top) {
    if (widget) widget->move(twipsToPixels(left), twipsToPixels(top));
}

} // namespace kx
