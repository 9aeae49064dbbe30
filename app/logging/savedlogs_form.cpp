// The data-log page's buttons for saved logs, the CSV export and printing: slots 3 to 7 of the
// page's bottom bar (660 x 600 twips every 720 twips from Left 120, Top 7650). Their
// pictures are drawn here: the ICON folder has none for them.
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "logging/datalog_bar.h"
#include "mainwindow/drawn_picture.h"
#include "mainwindow/formdov.h"
#include "platform/forms.h"

namespace {

// The width and height of kxapp::kPictureSize, given to every button below as its icon size.
constexpr int kPicW = kxapp::kPictureSize.width();
constexpr int kPicH = kxapp::kPictureSize.height();

// One value per button; each entry of setupSavedLogButtons's table names one, and drawPicture
// picks the drawing by it.
enum class Picture { Save, Open, Delete, Export, Print };

const QColor kBlue(0x2F, 0x6F, 0xC0);
const QColor kGreen(0x2E, 0xA0, 0x43);
const QColor kRed(0xD0, 0x30, 0x30);
const QColor kAmber(0xF0, 0xC0, 0x40);
const QColor kDark(0x30, 0x30, 0x30);

// A disk: blue body, white shutter at the top edge and dark label at the bottom, each outlined
// with the pen drawPicture set.
void drawDisk(QPainter& p) {
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(6, 4, 28, 28), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(11, 4, 18, 10));
    p.setBrush(kDark);
    p.drawRect(QRectF(12, 21, 16, 11));
}

void drawPicture(QPainter& p, Picture which) {
    // Set once before the switch so every shape gets this outline unless a case changes the pen,
    // as the Delete, Export and Print cases do for their strokes.
    p.setPen(QPen(kDark, 1.5));
    switch (which) {
    case Picture::Save:
        drawDisk(p);
        break;
    case Picture::Open: { // an opened folder
        // The back is a closed path with a tab from (4, 8) to (14, 8); the lighter front flap
        // drawn over it reaches x 37, past the back's right edge at 32, so the folder looks
        // opened.
        p.setBrush(kAmber);
        QPainterPath back;
        back.moveTo(4, 30);
        back.lineTo(4, 8);
        back.lineTo(14, 8);
        back.lineTo(17, 11);
        back.lineTo(32, 11);
        back.lineTo(32, 30);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(QColor(0xF8, 0xD8, 0x70));
        p.drawPolygon(
            QPolygonF({QPointF(4, 30), QPointF(10, 16), QPointF(37, 16), QPointF(32, 30)}));
        break;
    }
    case Picture::Delete: { // a bin with a red cross
        p.setBrush(QColor(0xC8, 0xC8, 0xC8));
        p.drawRect(QRectF(10, 10, 20, 22));
        p.drawLine(QPointF(7, 9), QPointF(33, 9));
        // Only the cross uses this thicker red pen; the bin's body and lid above were drawn with
        // the dark outline.
        p.setPen(QPen(kRed, 3));
        p.drawLine(QPointF(14, 15), QPointF(26, 27));
        p.drawLine(QPointF(26, 15), QPointF(14, 27));
        break;
    }
    case Picture::Export: { // a sheet with rows and an arrow out of it
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 4, 22, 28));
        p.setPen(QPen(kGreen, 2));
        // Draws four rows, at y 10, 15, 20 and 25: the next step, 30, is past 26.
        for (int y = 10; y <= 26; y += 5)
            p.drawLine(QPointF(9, y), QPointF(23, y));
        p.setPen(QPen(kBlue, 3));
        p.drawLine(QPointF(22, 20), QPointF(33, 20));
        QPainterPath head;
        head.moveTo(38, 20);
        head.lineTo(31, 14);
        head.lineTo(31, 26);
        head.closeSubpath();
        // fillPath fills without the pen, so the arrow head has no outline and joins the shaft
        // drawn before it.
        p.fillPath(head, kBlue);
        break;
    }
    case Picture::Print: { // a printer with its sheet
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 3, 18, 12));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRoundedRect(QRectF(4, 13, 32, 14), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 22, 18, 11));
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(31, 17), 1.5, 1.5);
        break;
    }
    }
}

// The lambda copies `which`, so the drawing does not depend on this call's frame when
// kxapp::drawnPicture runs it.
QIcon picture(Picture which) {
    return kxapp::drawnPicture([which](QPainter& p) { drawPicture(p, which); });
}

} // namespace

// Builds the five buttons in table order, stores each into the member its entry points at, and
// connects its click to the entry's member function.
void FormDOV::setupSavedLogButtons() {
    struct Button {
        QToolButton** button;
        const char* name;
        const char* toolTip;
        Picture picture;
        void (FormDOV::*click)();
    };
    const Button buttons[] = {
        {&logSave, "logSave", "Save Log File", Picture::Save, &FormDOV::logSave_Click},
        {&logOpen, "logOpen", "Open Log File", Picture::Open, &FormDOV::logOpen_Click},
        {&logDelete, "logDelete", "Delete Log File", Picture::Delete, &FormDOV::logDelete_Click},
        {&cmdExport, "cmdExport", "Save Log File", Picture::Export, &FormDOV::cmdExport_Click},
        {&logPrint, "logPrint", "Print Log Picture", Picture::Print, &FormDOV::logPrint_Click},
    };
    // Slots are numbered from 3, so the table's order sets each button's place: logSave in slot 3,
    // logPrint in slot 7.
    int slot = 3;
    for (const Button& b : buttons) {
        auto* button = new QToolButton(frmDatalog);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.toolTip));
        button->setIcon(picture(b.picture));
        button->setIconSize(QSize(kPicW, kPicH));
        kxapp::placeInLogBar(button, slot);
        // The member-function pointer from the table is connected directly; clicked's bool
        // argument is dropped because the handlers take none.
        connect(button, &QToolButton::clicked, this, b.click);
        *b.button = button;
        ++slot;
    }
}
