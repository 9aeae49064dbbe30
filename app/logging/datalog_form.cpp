// The data-log page's controls inside frmDatalog (10515 x 8415 twips), as designed:
//   - the grid DBGrid1 over the current log, and the graph graphLog under it;
//   - at the right: the plot boxes in FrameChannel, the graph modes and the cursor read-out
//     FrameCursor;
//   - the bottom bar: logStart, logStop (placed by the window) and logRefresh, then the room
//     of the saved-log, export and print buttons, then the range combos with their labels.
// Positions are twips inside the frame (Left, Top, Width, Height).
#include "logging/datalog_bar.h"
#include "mainwindow/formdov.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>

#include "logging/graph/cwgraph.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

// The right column.
constexpr int kRightLeft = 8400;
constexpr int kRightWidth = 1995;

// A picture for the Refresh button: a circular arrow (the ICON folder has none for it).
QIcon refreshPicture() {
    QPixmap pixmap(40, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x2F, 0x6F, 0xC0);
    p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(QRectF(8, 6, 24, 24), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(27, 2);
    head.lineTo(35, 11);
    head.lineTo(24, 13);
    head.closeSubpath();
    p.fillPath(head, blue);
    p.end();
    return QIcon(pixmap);
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    kx::placeTwips(label, left, top, width, height);
    return label;
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QString& label, int left) {
    makeLabel(parent, label, left, 7620, 1380, 225);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    kx::placeTwips(combo, left, 7860, 1380, 330);
    return combo;
}

} // namespace

void FormDOV::setupDataLogPage() {
    QGroupBox* page = frmDatalog;
    LogClock.start();

    // ---- the bottom bar ----------------------------------------------------------------------
    logRefresh = new QToolButton(page);
    logRefresh->setObjectName(QStringLiteral("logRefresh"));
    logRefresh->setToolTip(QStringLiteral("Refresh"));
    logRefresh->setIcon(refreshPicture());
    logRefresh->setIconSize(QSize(40, 36));
    kxapp::placeInLogBar(logRefresh, 2);
    // The design's pictures; the run and the page switch swap them. A missing file leaves
    // the button without a picture.
    kx::setPicture(logStart, QStringLiteral("\\ICON\\B1RUNSTART.JPG"));
    kx::setPicture(logStop, QStringLiteral("\\ICON\\B4STOP.JPG"));
    // Slots 3 to 7: the saved-log, export and print buttons.
    setupSavedLogButtons();

    cmbXLength = makeCombo(page, "cmbXLength", QStringLiteral("Time Len"), 6120);
    cmbYVoltage = makeCombo(page, "cmbYVoltage", QStringLiteral("Voltage"), 7560);
    cmbYCurrent = makeCombo(page, "cmbYCurrent", QStringLiteral("Current"), 9000);

    // ---- the current log: data control, grid, graph ----------------------------------------
    DataLog = new dao::DataControl(this);
    DataLog->setObjectName(QStringLiteral("DataLog"));
    DataLog->setConnect(QStringLiteral("Access 2000;"));
    DBGrid1 = new dao::DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataLog);
    dao::SetDataMeasureColumns(DBGrid1);
    kx::placeTwips(DBGrid1, 120, 240, 8160, 2580);

    graphLog = new kxapp::CWGraph(page);
    graphLog->setObjectName(QStringLiteral("graphLog"));
    kx::placeTwips(graphLog, 120, 2880, 8160, 4680);

    // ---- the plot boxes: stored ticked and disabled ------------------------------------------
    FrameChannel = new QGroupBox(QStringLiteral("Channel"), page);
    FrameChannel->setObjectName(QStringLiteral("FrameChannel"));
    kx::placeTwips(FrameChannel, kRightLeft, 240, kRightWidth, 4200);
    for (int j = 0; j < int(cbPlot.size()); ++j) {
        const QString caption = QStringLiteral("Ch%1 %2").arg(j / 2 + 1).arg(
            j % 2 == 0 ? QLatin1Char('V') : QLatin1Char('A'));
        auto* box = new QCheckBox(caption, FrameChannel);
        box->setObjectName(QStringLiteral("cbPlot(%1)").arg(j));
        kx::placeTwips(box, 120, 330 + j * 235, kRightWidth - 240, 240);
        box->setChecked(true);
        box->setEnabled(false);
        connect(box, &QCheckBox::toggled, this, [this, j] { cbPlot_Click(j); });
        cbPlot[j] = box;
    }

    // ---- graph modes: "Zoom" at design ----------------------------------------------------
    auto* modes = new QButtonGroup(page);
    const char* const modeCaptions[] = {"Zoom", "Pan", "Cursor Coodinates"};
    for (int i = 0; i < int(optGraphMode.size()); ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(modeCaptions[i]), page);
        option->setObjectName(QStringLiteral("optGraphMode(%1)").arg(i));
        kx::placeTwips(option, kRightLeft + 60, 4500 + i * 270, kRightWidth - 60, 255);
        modes->addButton(option, i);
        optGraphMode[i] = option;
    }
    optGraphMode[0]->setChecked(true);
    for (int i = 0; i < int(optGraphMode.size()); ++i)
        connect(optGraphMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optGraphMode_Click(i);
        });

    // ---- the cursor read-out: hidden at design -------------------------------------------
    FrameCursor = new QGroupBox(QStringLiteral("Cursor Information"), page);
    FrameCursor->setObjectName(QStringLiteral("FrameCursor"));
    kx::placeTwips(FrameCursor, kRightLeft, 5400, kRightWidth, 1440);
    makeLabel(FrameCursor, QStringLiteral("X Position:"), 120, 240, kRightWidth - 240, 210);
    XPosition = new QLineEdit(FrameCursor);
    XPosition->setObjectName(QStringLiteral("XPosition"));
    XPosition->setReadOnly(true);
    kx::placeTwips(XPosition, 120, 450, kRightWidth - 240, 300);
    makeLabel(FrameCursor, QStringLiteral("Y Position:"), 120, 810, kRightWidth - 240, 210);
    YPosition = new QLineEdit(FrameCursor);
    YPosition->setObjectName(QStringLiteral("YPosition"));
    YPosition->setReadOnly(true);
    kx::placeTwips(YPosition, 120, 1020, kRightWidth - 240, 300);
    FrameCursor->hide();

    // ---- the handlers ---------------------------------------------------------------------
    connect(logStart, &QToolButton::clicked, this, &FormDOV::logStart_Click);
    connect(logStop, &QToolButton::clicked, this, &FormDOV::logStop_Click);
    connect(logRefresh, &QToolButton::clicked, this, &FormDOV::logRefresh_Click);
    connect(graphLog, &kxapp::CWGraph::CursorChange, this, &FormDOV::graphLog_CursorChange);
    // A choice of the operator; code that selects an item calls the handler itself.
    connect(cmbXLength, &QComboBox::activated, this, &FormDOV::cmbXLength_Click);
    connect(cmbYVoltage, &QComboBox::activated, this, &FormDOV::cmbYVoltage_Click);
    connect(cmbYCurrent, &QComboBox::activated, this, &FormDOV::cmbYCurrent_Click);
}
