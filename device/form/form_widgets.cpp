// The click label and the picture box of the control's form.
#include "form_widgets.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/private_folder.h"

namespace dovform {

namespace {
// Far more than any picture the control shows (its screen bitmaps are some 230 KB).
constexpr qint64 kMaxPictureFileBytes = 32 * 1024 * 1024;
} // namespace

// The base handler runs first. A click is emitted only when the release falls inside the label's
// own rectangle, so pressing and then dragging off the label emits nothing.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// The canvas has a fixed size of 320 x 240 in RGB32 and starts filled with the back colour.
PictureBox::PictureBox(QWidget* parent)
    : QFrame(parent), canvas_(CanvasWidth, CanvasHeight, QImage::Format_RGB32), back_(Qt::black) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BorderWidth);
    canvas_.fill(back_);
}

// update() only schedules a repaint, so many setPixel calls are painted together.
void PictureBox::setPixel(int x, int y, const QColor& color) {
    if (x < 0 || y < 0 || x >= CanvasWidth || y >= CanvasHeight) return;
    canvas_.setPixel(x, y, color.rgb());
    update();
}

QColor PictureBox::pixel(int x, int y) const {
    // A default-constructed colour is invalid.
    if (x < 0 || y < 0 || x >= CanvasWidth || y >= CanvasHeight) return {};
    return QColor(canvas_.pixel(x, y));
}

void PictureBox::clear() {
    canvas_.fill(back_);
    update();
}

// Nothing is repainted here; the new colour shows at the next clear() or loadPicture().
void PictureBox::setBackColor(const QColor& color) {
    back_ = color;
}

// The file is read with a size cap. The canvas is touched only after the picture decodes, so a
// failed load leaves it unchanged. The picture is drawn unscaled, and the painter clips it to the
// canvas.
bool PictureBox::loadPicture(const QString& path) {
    if (path.isEmpty()) return false;
    const std::optional<QByteArray> data = kx::ReadFileStart(path, kMaxPictureFileBytes, nullptr);
    QImage picture;
    if (!data || !picture.loadFromData(*data)) return false;
    canvas_.fill(back_);
    QPainter painter(&canvas_);
    painter.drawImage(0, 0, picture);
    painter.end();
    update();
    return true;
}

bool PictureBox::saveBitmap(const QString& path) const {
    QByteArray data;
    QBuffer buffer(&data);
    // Converted to 24-bit RGB, encoded as BMP in memory, then written in one call; false when
    // either step fails.
    if (!canvas_.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
    return kx::WriteFileStart(path, data, kx::PrivateFolder::Replace, nullptr);
}

QPixmap PictureBox::picture() const {
    return QPixmap::fromImage(canvas_);
}

QSize PictureBox::sizeHint() const {
    // 320 + 4 by 240 + 4, giving 324 x 244.
    return {CanvasWidth + 2 * BorderWidth, CanvasHeight + 2 * BorderWidth};
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The frame draws its border first, and the canvas goes inside it at the contents rectangle's
    // corner.
    painter.drawImage(contentsRect().topLeft(), canvas_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace dovform
