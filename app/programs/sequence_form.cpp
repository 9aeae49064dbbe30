// The sequence page's controls inside fraSequence (8355 x 8475 twips, background &H00FFD0D0),
// as designed: the header list lstSequence, the grids DBGridHead and DBGridSequence over the
// hidden data controls datDOVSeqSet and datDOV, and the bar of five picture buttons.
// Positions are twips inside the frame (Left, Top, Width, Height).
#include "mainwindow/formdov.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "mainwindow/drawn_picture.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

// The bar: buttons of 855 x 735 at Top 7440.
constexpr int kBarTop = 7440;
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 735;
constexpr int kPicW = kxapp::kPictureSize.width();
constexpr int kPicH = kxapp::kPictureSize.height();

const QColor kDark(0x30, 0x30, 0x30);

enum class Picture { Open, Delete, Save };

// Pictures of the buttons that the ICON folder has none for: an opening folder, a crossed-out
// sheet, a floppy disk.
QIcon barPicture(Picture which) {
    return kxapp::drawnPicture([which](QPainter& p) {
        p.setPen(QPen(kDark, 1.5));
        switch (which) {
        case Picture::Open: {
            p.setBrush(QColor(0xE8, 0xB8, 0x40));
            p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(14, 8), QPointF(17, 11),
                                     QPointF(32, 11), QPointF(32, 29), QPointF(4, 29)}));
            p.setBrush(QColor(0xF8, 0xD8, 0x70));
            p.drawPolygon(
                QPolygonF({QPointF(9, 16), QPointF(37, 16), QPointF(32, 29), QPointF(4, 29)}));
            break;
        }
        case Picture::Delete: {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(9, 4, 20, 27));
            p.setPen(QPen(QColor(0xD0, 0x30, 0x30), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 10), QPointF(26, 26));
            p.drawLine(QPointF(26, 10), QPointF(12, 26));
            break;
        }
        case Picture::Save: {
            p.setBrush(QColor(0x2F, 0x6F, 0xC0));
            QPainterPath body;
            body.moveTo(6, 4);
            body.lineTo(30, 4);
            body.lineTo(35, 9);
            body.lineTo(35, 32);
            body.lineTo(6, 32);
            body.closeSubpath();
            p.drawPath(body);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(11, 4, 17, 10));
            p.drawRect(QRectF(10, 20, 21, 12));
            break;
        }
        }
    });
}

QToolButton* barButton(QWidget* page, const char* name, const char* toolTip, int left) {
    auto* button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(toolTip));
    button->setIconSize(QSize(kPicW, kPicH));
    kx::placeTwips(button, left, kBarTop, kButtonWidth, kButtonHeight);
    return button;
}

} // namespace

void FormDOV::setupSequencePage() {
    QGroupBox* page = fraSequence;
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(0xD0, 0xD0, 0xFF)); // &H00FFD0D0
    page->setPalette(palette);
    page->setAutoFillBackground(true);

    lstSequence = new QListWidget(page);
    lstSequence->setObjectName(QStringLiteral("lstSequence"));
    QFont listFont = lstSequence->font();
    listFont.setPointSizeF(12.0);
    lstSequence->setFont(listFont);
    kx::placeTwips(lstSequence, 120, 240, 7755, 1860);

    // The data controls: hidden, bound to dov.mdb by InitSequencePage.
    datDOVSeqSet = new dao::DataControl(this);
    datDOVSeqSet->setObjectName(QStringLiteral("datDOVSeqSet"));
    datDOVSeqSet->setCaption(QStringLiteral("Sequence Settings"));
    datDOVSeqSet->setConnect(QStringLiteral("Access 2000;"));
    datDOVSeqSet->setRecordSource(QStringLiteral("DOVSeqHead"));
    datDOV = new dao::DataControl(this);
    datDOV->setObjectName(QStringLiteral("datDOV"));
    datDOV->setCaption(QStringLiteral("Sequence 120 Points"));
    datDOV->setConnect(QStringLiteral("Access 2000;"));
    datDOV->setRecordSource(QStringLiteral("DOVSeqData"));

    DBGridHead = new dao::DBGrid(page);
    DBGridHead->setObjectName(QStringLiteral("DBGridHead"));
    DBGridHead->setDataSource(datDOVSeqSet);
    dao::SetSeqHeadColumns(DBGridHead);
    kx::placeTwips(DBGridHead, 150, 2100, 7755, 2055);

    DBGridSequence = new dao::DBGrid(page);
    DBGridSequence->setObjectName(QStringLiteral("DBGridSequence"));
    DBGridSequence->setDataSource(datDOV);
    dao::SetSeqDataColumns(DBGridSequence);
    kx::placeTwips(DBGridSequence, 150, 4200, 7755, 3135);

    // The bar. All five buttons are enabled at design; the load buttons' pictures follow the
    // connection (InitSequencePage, seqOpen_Click). A missing file leaves no picture.
    SeqLoad = barButton(page, "SeqLoad", "Load Sequence from DOV", 3180);
    seqSend = barButton(page, "seqSend", "Transfer Sequence to DOV", 4080);
    seqOpen = barButton(page, "seqOpen", "Open Sequence File", 5160);
    seqDelete = barButton(page, "seqDelete", "Delete Sequence File", 6060);
    seqSave = barButton(page, "seqSave", "Save Sequence File", 6960);
    kx::setPicture(SeqLoad, QStringLiteral("\\ICON\\SEQOUT.JPG"));
    kx::setPicture(seqSend, QStringLiteral("\\ICON\\SEQINTO.JPG"));
    seqOpen->setIcon(barPicture(Picture::Open));
    seqDelete->setIcon(barPicture(Picture::Delete));
    seqSave->setIcon(barPicture(Picture::Save));

    connect(SeqLoad, &QToolButton::clicked, this, &FormDOV::SeqLoad_Click);
    connect(seqSend, &QToolButton::clicked, this, &FormDOV::seqSend_Click);
    connect(seqOpen, &QToolButton::clicked, this, &FormDOV::seqOpen_Click);
    connect(seqDelete, &QToolButton::clicked, this, &FormDOV::seqDelete_Click);
    connect(seqSave, &QToolButton::clicked, this, &FormDOV::seqSave_Click);
}
