#pragma once
// Pictures beside the program: "<program folder>/ICON/SEQOUT.JPG" and the like. Names are
// relative to the program's folder and may use either separator ("\ICON\SEQOUT.JPG",
// "ICON/SEQOUT.JPG"); the file name's case is used exactly as given.
#include <QPixmap>
#include <QString>

#include "kxplatform_export.h"

class QAbstractButton;
class QLabel;

namespace kx {

// The full path of a picture name (see above).
KXPLATFORM_EXPORT QString picturePath(const QString& name);

// Loads the picture; false (and pixmap untouched) when the file is missing or is not a
// picture that can be read.
KXPLATFORM_EXPORT bool LoadPicture(const QString& name, QPixmap* pixmap);

// Sets the picture as the button's icon (icon size = the picture's size, limited to the
// button's size when the button has one) or as the label's pixmap. A missing or unreadable
// file leaves the picture as it was and returns false.
KXPLATFORM_EXPORT bool setPicture(QAbstractButton* button, const QString& name);
KXPLATFORM_EXPORT bool setPicture(QLabel* label, const QString& name);

} // namespace kx
