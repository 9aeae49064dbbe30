#pragma once
// Pictures of the buttons that the ICON folder has none for, drawn in code at the size of
// the ICON pictures.
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSize>

namespace kxapp {

inline constexpr QSize kPictureSize{40, 36};

// A transparent picture of kPictureSize on which draw(QPainter&) paints, antialiased.
template <class Draw> QIcon drawnPicture(Draw draw) {
    QPixmap pixmap(kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

} // namespace kxapp
