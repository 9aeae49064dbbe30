#pragma once
// Two small widgets of the control's form that the stock widgets do not cover: a label that
// reports a click, and a picture box whose inner area is a canvas that keeps what is drawn
// on it.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>

namespace dovform {

// A label that emits clicked() when the left mouse button is released over it.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture box with a sunken border around an inner area of CanvasWidth x CanvasHeight
// pixels. The inner area is a canvas that keeps what is drawn on it until it is cleared;
// its coordinates are the canvas pixels, (0, 0) at the top left. The canvas starts filled
// with the back colour (black). Drawing does not depend on the box being visible.
class PictureBox : public QFrame {
    Q_OBJECT
  public:
    static constexpr int CanvasWidth = 320;
    static constexpr int CanvasHeight = 240;
    static constexpr int BorderWidth = 2;

    explicit PictureBox(QWidget* parent = nullptr);

    // Sets one pixel of the canvas; a point outside the canvas is ignored.
    void setPixel(int x, int y, const QColor& color);
    // The colour of one pixel of the canvas; an invalid colour outside it.
    QColor pixel(int x, int y) const;

    // Fills the whole canvas with the back colour.
    void clear();
    QColor backColor() const { return back_; }
    // Sets the back colour; the canvas keeps its pixels until the next clear().
    void setBackColor(const QColor& color);

    // Loads a picture file onto the canvas: the canvas is cleared and the picture drawn at
    // the top left at its own size (clipped to the canvas). False, with the canvas
    // unchanged, when the file is missing or is not a picture. A file of the temporary
    // folder is read through kx::PrivateFolder, like every file of that folder.
    bool loadPicture(const QString& path);

    // Saves the canvas as a Windows bitmap file of CanvasWidth x CanvasHeight pixels (in the
    // temporary folder through kx::PrivateFolder).
    bool saveBitmap(const QString& path) const;

    // The canvas as it stands.
    const QImage& image() const { return canvas_; }
    QPixmap picture() const;

    QSize sizeHint() const override;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage canvas_;
    QColor back_;
};

} // namespace dovform
