/*
 * Loads pictures named relative to the program's folder and puts them on buttons and labels.
 * setPicture goes through LoadPicture, which resolves the name with picturePath and decodes it
 * with QImageReader.
 */
#include "pictures.h"

#include "folders.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

namespace kx {

QString picturePath(const QString& name) {
    return programFile(name);
}

bool LoadPicture(const QString& name, QPixmap* pixmap) {
    const QString path = picturePath(name);
    // A missing file or a folder fails before any decoding.
    if (!QFileInfo(path).isFile()) return false;
    QImageReader reader(path);
    // The format comes from the bytes, not the extension.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    if (pixmap) *pixmap = QPixmap::fromImage(image);
    return true;
}

bool setPicture(QAbstractButton* button, const QString& name) {
    QPixmap pixmap;
    if (!button || !LoadPicture(name, &pixmap)) return false;
    QSize size = pixmap.size();
    // WA_Resized marks an explicitly sized button, and only then does its size cap the icon: a
    // 64x64 picture on a 40x30 button gets a 40x30 icon size.
    if (button->width() > 0 && button->height() > 0 && button->testAttribute(Qt::WA_Resized))
        size = size.boundedTo(button->size());
    button->setIcon(QIcon(pixmap));
    button->setIconSize(size);
    return true;
}

bool setPicture(QLabel* label, const QString& name) {
    QPixmap pixmap;
    if (!label || !LoadPicture(name, &pixmap)) return false;
    label->setPixmap(pixmap);
    return true;
}

} // namespace kx
