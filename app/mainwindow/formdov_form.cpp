// Building FormDOV's controls: the row of page buttons with their pictures, the page frames,
// the file chooser frame and the connection watch's timer. Sizes are the design's, in twips.
#include "logging/datalog_bar.h"
#include "mainwindow/formdov.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "mainwindow/drawn_picture.h"
#include "platform/forms.h"

namespace {

// The design's client area and its default font (an 8-point sans serif).
constexpr int kDesignWidth = 11205;
constexpr int kDesignHeight = 10905;
constexpr double kDefaultPoints = 8.0;

// The page buttons: one row along the top edge from Left 30, each 1005 x 975.
constexpr int kPageLeft = 30;
constexpr int kPageWidth = 1005;
constexpr int kPageHeight = 975;

// Pictures of the page buttons: the size of the ICON pictures, so that pageControl keeps its
// look when the connection watch swaps its picture.
constexpr int kPicW = kxapp::kPictureSize.width();
constexpr int kPicH = kxapp::kPictureSize.height();

enum class Picture { Connect, Control, Command, DataLog, Sequence, Program, About, Exit };

const QColor kBlue(0x2F, 0x6F, 0xC0);
const QColor kGreen(0x2E, 0xA0, 0x43);
const QColor kRed(0xD0, 0x30, 0x30);
const QColor kAmber(0xF0, 0xA0, 0x20);
const QColor kDark(0x30, 0x30, 0x30);

void drawPicture(QPainter& p, Picture which) {
    p.setPen(QPen(kDark, 1.5));
    switch (which) {
    case Picture::Connect: // a plug on its cable
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(6, 11, 16, 14), 2, 2);
        p.setPen(QPen(kDark, 2.5));
        p.drawLine(QPointF(22, 14), QPointF(30, 14));
        p.drawLine(QPointF(22, 22), QPointF(30, 22));
        p.setPen(QPen(kAmber, 2.5));
        p.drawLine(QPointF(6, 18), QPointF(1, 18));
        break;
    case Picture::Control: // the load's front panel
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(5, 6, 30, 24), 3, 3);
        p.setBrush(kAmber);
        p.drawRect(QRectF(9, 10, 14, 8));
        p.drawEllipse(QPointF(29, 14), 3, 3);
        p.drawEllipse(QPointF(29, 24), 3, 3);
        break;
    case Picture::Command: { // a prompt in a terminal
        p.setBrush(kDark);
        p.drawRoundedRect(QRectF(4, 5, 32, 26), 2, 2);
        p.setPen(QPen(kGreen, 2.5));
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(15, 17), QPointF(9, 22)}));
        p.drawLine(QPointF(18, 24), QPointF(28, 24));
        break;
    }
    case Picture::DataLog: { // a trace on a grid
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 5, 32, 26));
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
        for (int x = 12; x < 36; x += 8)
            p.drawLine(QPointF(x, 6), QPointF(x, 30));
        p.setPen(QPen(kRed, 2));
        p.drawPolyline(QPolygonF({QPointF(6, 24), QPointF(12, 14), QPointF(18, 20), QPointF(24, 9),
                                  QPointF(30, 17), QPointF(34, 12)}));
        break;
    }
    case Picture::Sequence: { // current steps in time
        p.setPen(QPen(kGreen, 2.5));
        p.drawPolyline(
            QPolygonF({QPointF(4, 29), QPointF(11, 29), QPointF(11, 19), QPointF(19, 19),
                       QPointF(19, 9), QPointF(27, 9), QPointF(27, 23), QPointF(36, 23)}));
        p.setPen(QPen(kDark, 1.5));
        p.drawLine(QPointF(3, 32), QPointF(37, 32));
        break;
    }
    case Picture::Program: // a list of steps
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4, 24, 28));
        p.setPen(QPen(kBlue, 2));
        for (int y = 10; y <= 26; y += 5)
            p.drawLine(QPointF(12, y), QPointF(28, y));
        break;
    case Picture::About: { // "i" in a circle
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(20, 18), 14, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 10.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(18, 15, 4, 12), 1, 1);
        break;
    }
    case Picture::Exit: { // an arrow out of a door
        p.setBrush(QColor(0xB0, 0x80, 0x50));
        p.drawRect(QRectF(6, 5, 16, 26));
        p.setPen(QPen(kRed, 3));
        p.drawLine(QPointF(15, 18), QPointF(31, 18));
        QPainterPath head;
        head.moveTo(37, 18);
        head.lineTo(29, 11);
        head.lineTo(29, 25);
        head.closeSubpath();
        p.fillPath(head, kRed);
        break;
    }
    }
}

QIcon pagePicture(Picture which) {
    return kxapp::drawnPicture([which](QPainter& p) { drawPicture(p, which); });
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption, int width,
                     int height, bool visible) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    kx::placeTwips(frame, 120, 960, width, height);
    frame->setVisible(visible);
    return frame;
}

} // namespace

void FormDOV::setupForm() {
    setObjectName(QStringLiteral("FormDOV"));
    setWindowTitle(QStringLiteral("KX DOV Device[DisConnected]"));
    QFont font = QApplication::font();
    font.setPointSizeF(kDefaultPoints);
    setFont(font);
    resize(kx::twipsToPixels(kDesignWidth), kx::twipsToPixels(kDesignHeight));

    setupPageButtons();
    setupPageFrames();

    TimerChkConnected.setObjectName(QStringLiteral("TimerChkConnected"));
    TimerChkConnected.setInterval(1200);
    connect(&TimerChkConnected, &QTimer::timeout, this, &FormDOV::TimerChkConnected_Timer);
}

void FormDOV::setupPageButtons() {
    struct Page {
        QToolButton** button;
        const char* name;
        const char* caption;
        Picture picture;
        void (FormDOV::*click)();
    };
    const Page pages[] = {
        {&pageConnect, "pageConnect", "Connect", Picture::Connect, &FormDOV::pageConnect_Click},
        {&pageControl, "pageControl", "Control", Picture::Control, &FormDOV::pageControl_Click},
        {&pageCommand, "pageCommand", "Command", Picture::Command, &FormDOV::pageCommand_Click},
        {&pageWave, "pageWave", "Data Log", Picture::DataLog, &FormDOV::pageWave_Click},
        {&pageSequence, "pageSequence", "Sequence", Picture::Sequence,
         &FormDOV::pageSequence_Click},
        {&PageProgram, "PageProgram", "Program", Picture::Program, &FormDOV::PageProgram_Click},
        {&pageAbout, "pageAbout", "About", Picture::About, &FormDOV::pageAbout_Click},
        {&pageExit, "pageExit", "Exit", Picture::Exit, &FormDOV::pageExit_Click},
    };
    int left = kPageLeft;
    for (const Page& page : pages) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(page.name));
        button->setText(QString::fromLatin1(page.caption));
        button->setIcon(pagePicture(page.picture));
        button->setIconSize(QSize(kPicW, kPicH));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(false);
        kx::placeTwips(button, left, 0, kPageWidth, kPageHeight);
        connect(button, &QToolButton::clicked, this, page.click);
        *page.button = button;
        left += kPageWidth;
    }
}

void FormDOV::setupPageFrames() {
    // fraProgram and fraCommand are stored hidden; frmDatalog and fraSequence visible until
    // the start-up switch to the Control page hides them.
    fraProgram = makeFrame(this, "fraProgram", QStringLiteral("Program"), 9165, 7905, false);
    fraSequence = makeFrame(this, "fraSequence", QStringLiteral("Sequence"), 8355, 8475, true);
    frmDatalog = makeFrame(this, "frmDatalog", QStringLiteral("Data Log"), 10515, 8415, true);
    fraCommand = makeFrame(this, "fraCommand", QStringLiteral("Command"), 9105, 7905, false);

    // The data-log page's Start and Stop buttons, in its bottom bar. No run at design, so
    // Stop starts disabled.
    logStart = new QToolButton(frmDatalog);
    logStart->setObjectName(QStringLiteral("logStart"));
    logStart->setToolTip(QStringLiteral("Start Log"));
    kxapp::placeInLogBar(logStart, 0);
    logStop = new QToolButton(frmDatalog);
    logStop->setObjectName(QStringLiteral("logStop"));
    logStop->setToolTip(QStringLiteral("Stop Log"));
    kxapp::placeInLogBar(logStop, 1);
    logStop->setEnabled(false);
    // The page's other controls and the wiring of its buttons.
    setupDataLogPage();
    // The sequence page's controls.
    setupSequencePage();
    // The command page's controls.
    setupCommandPage();
    // The program page's controls.
    setupProgramPage();

    // The file chooser (saved logs, stored programs): stored hidden; the page switch never
    // touches it.
    FrameDataFileOperate = new QFrame(this);
    FrameDataFileOperate->setObjectName(QStringLiteral("FrameDataFileOperate"));
    FrameDataFileOperate->setFrameShape(QFrame::StyledPanel);
    FrameDataFileOperate->hide();
    setupFileChooser();
}
