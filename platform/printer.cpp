/*
 * Wraps one QPrinter and, while a document is open, one QPainter; a set m_painter is what marks
 * the document as open. PaintPicture opens the painter on demand through begin, which applies the
 * stored orientation, and EndDoc ends and drops it. Orientation changes made in between are only
 * stored and reach the QPrinter at the next begin. Width and Height read the sheet in points and
 * convert them to twips. printer() keeps one lazily made instance.
 */
#include "printer.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace kx {

namespace {
// 1 point = 20 twips.
constexpr double kTwipsPerPoint = 20.0;

QPageLayout::Orientation qtOrientation(int orientation) {
    return orientation == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}
} // namespace

// Full-page mode puts the coordinate origin at the sheet's corner instead of the printable area,
// matching Width, Height and the twip positions.
Printer::Printer() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    m_printer->setFullPage(true);
}

Printer::~Printer() {
    // Finishes a document left open without EndDoc.
    if (m_painter && m_painter->isActive()) m_painter->end();
}

int Printer::Orientation() const {
    return m_orientation;
}

void Printer::setOrientation(int orientation) {
    m_orientation = orientation == vbPRORLandscape ? vbPRORLandscape : vbPRORPortrait;
    // While a document is open the QPrinter is left alone; begin applies m_orientation next time.
    if (!m_painter) m_printer->setPageOrientation(qtOrientation(m_orientation));
}

QSizeF Printer::sheetPoints() const {
    QPageLayout layout = m_printer->pageLayout();
    // While a page is open it keeps the orientation it was started with.
    if (!m_painter) layout.setOrientation(qtOrientation(m_orientation));
    return layout.fullRect(QPageLayout::Point).size();
}

int Printer::Width() const {
    // Points times 20, rounded: A4 is about 595.28 points wide, which gives 11905.5 and rounds to
    // 11906.
    return static_cast<int>(std::lround(sheetPoints().width() * kTwipsPerPoint));
}

int Printer::Height() const {
    return static_cast<int>(std::lround(sheetPoints().height() * kTwipsPerPoint));
}

bool Printer::begin() {
    // Already open: later pictures go onto the same page.
    if (m_painter) return true;
    m_printer->setPageOrientation(qtOrientation(m_orientation));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_printer.get())) {
        // An empty output file name means the physical printer was the target. m_painter stays
        // unset, so the next call tries again.
        m_lastError = m_printer->outputFileName().isEmpty()
                          ? QStringLiteral("The printer \"%1\" cannot be started")
                                .arg(m_printer->printerName())
                          : QStringLiteral("The file \"%1\" cannot be written")
                                .arg(m_printer->outputFileName());
        return false;
    }
    // Smooths the scaling of stretched pictures.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter = std::move(painter);
    return true;
}

bool Printer::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
    if (!begin()) return false;
    // Device pixels per twip.
    const double sx = m_printer->resolution() / 1440.0;
    const QRectF target(x * sx, y * sx, width * sx, height * sx);
    m_painter->drawImage(target, picture);
    // Cleared on success so lastError reflects only the latest attempt.
    m_lastError.clear();
    return true;
}

bool Printer::PaintPicture(const QPixmap& picture, double x, double y, double width,
                           double height) {
    return PaintPicture(picture.toImage(), x, y, width, height);
}

bool Printer::EndDoc() {
    if (!m_painter) return true;
    const bool ok = m_painter->end();
    // Reset even when end fails, so the next PaintPicture starts a new document.
    m_painter.reset();
    if (!ok) m_lastError = QStringLiteral("The document could not be finished");
    return ok;
}

void Printer::setOutputFileName(const QString& fileName) {
    m_printer->setOutputFileName(fileName);
    // Any name switches to PDF output; an empty one returns to the native format.
    m_printer->setOutputFormat(fileName.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
}

QString Printer::outputFileName() const {
    return m_printer->outputFileName();
}

QPrinter* Printer::qprinter() {
    return m_printer.get();
}

QString Printer::lastError() const {
    return m_lastError;
}

namespace {
Printer* g_printer = nullptr;
void deletePrinter() {
    delete g_printer;
    g_printer = nullptr;
}
} // namespace

Printer& printer() {
    // Made on first use and deleted with the application object, while the print
    // support it needs is still there.
    if (!g_printer) {
        g_printer = new Printer;
        // Registered only once, because g_printer is non-null on every later call.
        qAddPostRoutine(deletePrinter);
    }
    return *g_printer;
}

} // namespace kx
