#pragma once
// The printer object of the forms runtime, on QPrinter: orientation, page size in twips,
// PaintPicture and EndDoc. One shared instance, kx::printer(), stands for the global
// printer; the printer dialog (CommonDialog::ShowPrinter) sets it up.
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <memory>

#include "kxplatform_export.h"

class QPainter;
class QPrinter;

namespace kx {

enum : int {
    vbPRORPortrait = 1,
    vbPRORLandscape = 2,
};

class KXPLATFORM_EXPORT Printer {
  public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // vbPRORPortrait or vbPRORLandscape. Takes effect from the next page on: changing it
    // while a page is being drawn is ignored until EndDoc, as with the classic object.
    int Orientation() const;
    void setOrientation(int orientation);

    // The sheet's width and height in twips, in the present orientation (A4 portrait is
    // about 11906 x 16838). Positions given to PaintPicture are measured from the sheet's
    // top left corner in twips.
    int Width() const;
    int Height() const;

    // Draws the picture stretched into the rectangle (twips). Starts the document and the
    // page when nothing was drawn yet. False when the printer cannot be started.
    bool PaintPicture(const QImage& picture, double x, double y, double width, double height);
    bool PaintPicture(const QPixmap& picture, double x, double y, double width, double height);

    // Ends the document: the page goes to the printer (or to the output file). Nothing
    // happens when nothing was drawn. False when the document could not be finished.
    bool EndDoc();

    // Sends output to a PDF file instead of a printer (tests, or a "print to file");
    // an empty name prints to the printer again.
    void setOutputFileName(const QString& fileName);
    QString outputFileName() const;

    // The underlying printer (the printer dialog configures it). Not to be painted on
    // directly while a page is open.
    QPrinter* qprinter();

    // A description of the last failure ("" when none).
    QString lastError() const;

  private:
    bool begin();
    QSizeF sheetPoints() const;

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_orientation = vbPRORPortrait;
    QString m_lastError;
};

// The program's printer.
KXPLATFORM_EXPORT Printer& printer();

} // namespace kx
