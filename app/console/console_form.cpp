// The command page's controls inside fraCommand (9105 x 7905 twips), as designed:
//   - left: the catalogue lstCommand with the three detail labels lblCommand(0..2) under it;
//   - middle: Insert, Delete, Up and Down;
//   - right: the script lstCmdPool, and in its place the execution log txtExecLog (hidden);
//     under them "Send Value:", the value box and the run mode "Single Step";
//   - the bottom frame Frame4: Start, Stop, Refresh, the panel switch, save and open of the
//     script, save of the log.
// Positions are twips inside their frame (Left, Top, Width, Height). The buttons' own
// pictures are drawn here; Start and Stop take theirs from the ICON folder.
#include "mainwindow/formdov.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "console/richtextbox.h"
#include "mainwindow/drawn_picture.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

constexpr int kPicW = kxapp::kPictureSize.width();
constexpr int kPicH = kxapp::kPictureSize.height();

const QColor kBlue(0x2F, 0x6F, 0xC0);
const QColor kGreen(0x2E, 0xA0, 0x43);
const QColor kRed(0xD0, 0x30, 0x30);
const QColor kDark(0x30, 0x30, 0x30);

enum class Picture { Insert, Delete, Up, Down, Refresh, Panels, SaveScript, OpenScript, SaveLog };

void arrow(QPainter& p, const QPolygonF& shape, const QColor& colour) {
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    p.fillPath(path, colour);
}

void disk(QPainter& p, const QColor& colour) {
    p.setPen(QPen(kDark, 1.5));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(7, 4, 26, 28), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 4, 16, 10));
    p.drawRect(QRectF(11, 20, 18, 12));
}

void drawPicture(QPainter& p, Picture which) {
    switch (which) {
    case Picture::Insert:
        arrow(p, QPolygonF({{4, 13}, {22, 13}, {22, 5}, {37, 18}, {22, 31}, {22, 23}, {4, 23}}),
              kGreen);
        break;
    case Picture::Delete:
        p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 8), QPointF(30, 28));
        p.drawLine(QPointF(30, 8), QPointF(10, 28));
        break;
    case Picture::Up:
        arrow(p, QPolygonF({{20, 3}, {35, 18}, {26, 18}, {26, 33}, {14, 33}, {14, 18}, {5, 18}}),
              kBlue);
        break;
    case Picture::Down:
        arrow(p, QPolygonF({{20, 33}, {35, 18}, {26, 18}, {26, 3}, {14, 3}, {14, 18}, {5, 18}}),
              kBlue);
        break;
    case Picture::Refresh: {
        p.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(8, 6, 24, 24), 60 * 16, 280 * 16);
        arrow(p, QPolygonF({{27, 2}, {35, 11}, {24, 13}}), kBlue);
        break;
    }
    case Picture::Panels:
        p.setPen(QPen(kDark, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 6, 15, 24));
        p.drawRect(QRectF(22, 6, 15, 24));
        p.setPen(QPen(kBlue, 2));
        for (int y = 11; y <= 25; y += 5) {
            p.drawLine(QPointF(6, y), QPointF(15, y));
            p.drawLine(QPointF(25, y), QPointF(34, y));
        }
        break;
    case Picture::SaveScript:
        disk(p, kBlue);
        break;
    case Picture::OpenScript:
        p.setPen(QPen(kDark, 1.5));
        p.setBrush(QColor(0xF0, 0xC0, 0x40));
        p.drawPolygon(QPolygonF({{3, 9}, {14, 9}, {17, 12}, {35, 12}, {35, 31}, {3, 31}}));
        p.setBrush(QColor(0xF8, 0xD8, 0x70));
        p.drawPolygon(QPolygonF({{3, 31}, {9, 17}, {38, 17}, {35, 31}}));
        break;
    case Picture::SaveLog:
        disk(p, kGreen);
        p.setPen(QPen(kDark, 1));
        for (int y = 23; y <= 29; y += 3)
            p.drawLine(QPointF(13, y), QPointF(27, y));
        break;
    }
}

QIcon picture(Picture which) {
    return kxapp::drawnPicture([which](QPainter& p) { drawPicture(p, which); });
}

QFont sized(const QWidget* w, double points) {
    QFont font = w->font();
    font.setPointSizeF(points);
    return font;
}

QToolButton* makeButton(QWidget* parent, const char* name, const QString& tip, int left, int top,
                        int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setIconSize(QSize(kPicW, kPicH));
    kx::placeTwips(button, left, top, width, height);
    return button;
}

QToolButton* makeButton(QWidget* parent, const char* name, Picture which, const QString& tip,
                        int left, int top, int width, int height) {
    QToolButton* button = makeButton(parent, name, tip, left, top, width, height);
    button->setIcon(picture(which));
    return button;
}

// Runs a handler each time the watched widget gets the focus.
class FocusWatch : public QObject {
  public:
    FocusWatch(QWidget* watched, std::function<void()> gotFocus)
        : QObject(watched), m_gotFocus(std::move(gotFocus)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            m_gotFocus();
            // A click that gives the focus places the caret after the focus came: the
            // handler runs once more after that click.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, this, [this] { m_gotFocus(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_gotFocus;
};

} // namespace

void FormDOV::setupCommandPage() {
    QGroupBox* page = fraCommand;

    // ---- the catalogue and its details ------------------------------------------------------
    lstCommand = new QListWidget(page);
    lstCommand->setObjectName(QStringLiteral("lstCommand"));
    lstCommand->setFont(sized(page, 12));
    lstCommand->setSelectionMode(QAbstractItemView::SingleSelection);
    kx::placeTwips(lstCommand, 120, 300, 3195, 5160);
    struct Detail {
        const char* caption;
        int left, top, width;
    };
    // Widened to the room beside them (design widths 3885, 4065 and 3975), up to the script
    // list and the "Send Value:" box, so that the catalogue's details are read whole.
    const Detail details[] = {{"Command:", 240, 5550, 4635},
                              {"Description:", 270, 5910, 4485},
                              {"Format:", 210, 6240, 4545}};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(details[i].caption), page);
        label->setObjectName(QStringLiteral("lblCommand(%1)").arg(i));
        label->setFont(sized(page, 9.75));
        kx::placeTwips(label, details[i].left, details[i].top, details[i].width, 375);
        lblCommand[i] = label;
    }

    // ---- editing the script -------------------------------------------------------------------
    cmdInsert = makeButton(page, "cmdInsert", Picture::Insert, QString(), 3480, 960, 855, 735);
    cmdDelete = makeButton(page, "cmdDelete", Picture::Delete, QString(), 3480, 1800, 855, 735);
    cmdUp = makeButton(page, "cmdUp", Picture::Up, QString(), 3480, 3120, 855, 735);
    cmdDown = makeButton(page, "cmdDown", Picture::Down, QString(), 3480, 4080, 855, 735);

    // ---- the script, the log in its place, the value and the run mode -------------------------
    lstCmdPool = new QListWidget(page);
    lstCmdPool->setObjectName(QStringLiteral("lstCmdPool"));
    lstCmdPool->setFont(sized(page, 12));
    lstCmdPool->setSelectionMode(QAbstractItemView::SingleSelection);
    kx::placeTwips(lstCmdPool, 4950, 300, 3435, 5460);
    txtExecLog = new RichTextBox(page);
    txtExecLog->setObjectName(QStringLiteral("txtExecLog"));
    kx::placeTwips(txtExecLog, 4890, 270, 3975, 5535);
    txtExecLog->hide();

    chkSend = new QCheckBox(QStringLiteral("Send Value:"), page);
    chkSend->setObjectName(QStringLiteral("chkSend"));
    chkSend->setFont(sized(page, 9.75));
    // Widened to the left (design 4860, 1395): the caption with its colon needs the room.
    kx::placeTwips(chkSend, 4770, 6030, 1500, 345);
    txtValue = new QLineEdit(page);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    kx::placeTwips(txtValue, 6300, 6000, 1425, 375);
    chkRepeat = new QCheckBox(QStringLiteral("Single Step"), page);
    chkRepeat->setObjectName(QStringLiteral("chkRepeat"));
    // The design's 1155 twips do not hold the caption in this font: widened to the frame's edge.
    kx::placeTwips(chkRepeat, 7785, 5940, 1260, 495);

    // ---- the row of buttons -------------------------------------------------------------------
    Frame4 = new QGroupBox(page);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    kx::placeTwips(Frame4, 60, 6570, 8865, 1095);
    cmdStart = makeButton(Frame4, "cmdStart", QStringLiteral("Start Log"), 60, 240, 855, 675);
    cmdStop = makeButton(Frame4, "cmdStop", QStringLiteral("Stop Log"), 960, 240, 855, 675);
    cmdStop->setEnabled(false);
    // The design's pictures; a missing file leaves the button without one.
    kx::setPicture(cmdStart, QStringLiteral("\\ICON\\B1RUNSTART.JPG"));
    kx::setPicture(cmdStop, QStringLiteral("\\ICON\\B4STOP.JPG"));
    cmdRefresh = makeButton(Frame4, "cmdRefresh", Picture::Refresh, QStringLiteral("Refresh"), 1920,
                            240, 855, 675);
    cmdShowPages = makeButton(Frame4, "cmdShowPages", Picture::Panels,
                              QStringLiteral("Switch Display Panel"), 3720, 210, 1065, 675);
    cmdShowPages->setText(QStringLiteral("Show Log"));
    cmdShowPages->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    cmdShowPages->setIconSize(QSize(kPicW * 2 / 3, kPicH * 2 / 3));
    cmdSaveSCPI = makeButton(Frame4, "cmdSaveSCPI", Picture::SaveScript,
                             QStringLiteral("Save Command File"), 5100, 210, 795, 675);
    cmdOpenSCPI = makeButton(Frame4, "cmdOpenSCPI", Picture::OpenScript,
                             QStringLiteral("Open Commad File"), 5910, 210, 855, 675);
    cmdSaveResult = makeButton(Frame4, "cmdSaveResult", Picture::SaveLog,
                               QStringLiteral("Save Run Cmd's Log File"), 7980, 210, 735, 675);

    // ---- the handlers -------------------------------------------------------------------------
    // A selection made by the operator or by code shows its details.
    kx::OnListClick(lstCommand, this, [this] { lstCommand_Click(); });
    connect(lstCommand, &QListWidget::itemDoubleClicked, this, [this] { lstCommand_DblClick(); });
    connect(cmdInsert, &QToolButton::clicked, this, &FormDOV::cmdInsert_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &FormDOV::cmdDelete_Click);
    connect(cmdUp, &QToolButton::clicked, this, &FormDOV::cmdUp_Click);
    connect(cmdDown, &QToolButton::clicked, this, &FormDOV::cmdDown_Click);
    // The run mode's handler runs for every change of the box, by the operator or by code.
    connect(chkRepeat, &QCheckBox::toggled, this, &FormDOV::chkRepeat_Click);
    connect(cmdStart, &QToolButton::clicked, this, &FormDOV::cmdStart_Click);
    connect(cmdStop, &QToolButton::clicked, this, &FormDOV::cmdStop_Click);
    connect(cmdRefresh, &QToolButton::clicked, this, &FormDOV::cmdRefresh_Click);
    connect(cmdShowPages, &QToolButton::clicked, this, &FormDOV::cmdShowPages_Click);
    connect(cmdSaveSCPI, &QToolButton::clicked, this, &FormDOV::cmdSaveSCPI_Click);
    connect(cmdOpenSCPI, &QToolButton::clicked, this, &FormDOV::cmdOpenSCPI_Click);
    connect(cmdSaveResult, &QToolButton::clicked, this, &FormDOV::cmdSaveResult_Click);
    new FocusWatch(txtValue, [this] { txtValue_GotFocus(); });
}
