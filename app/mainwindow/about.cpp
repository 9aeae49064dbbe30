// The About box's window: client area 6300 x 2775 twips; banner, title, version, web
// address, OK and "System Info...". Positions are twips (Left, Top, Width, Height).
#include "mainwindow/about.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "platform/forms.h"

namespace {

// The banner: 403 x 82 pixels, shown in a 6045 x 1230 twips picture box.
QPixmap banner() {
    // Drawn at a fixed 403 x 82 pixels; Image1 scales it to fit its twips box.
    QPixmap pixmap(403, 82);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top-left corner to the bottom-right, dark blue to light blue.
    QLinearGradient sky(0, 0, 403, 82);
    sky.setColorAt(0.0, QColor(0x1C, 0x3F, 0x7A));
    sky.setColorAt(1.0, QColor(0x4A, 0x8C, 0xD8));
    p.fillRect(pixmap.rect(), sky);

    // A current trace in steps across the banner.
    p.setPen(QPen(QColor(0xF0, 0xB0, 0x30), 3));
    // The trace stays between x 300 and 396, right of the text boxes below, which end at x 294 (14
    // + 280).
    p.drawPolyline(
        QPolygonF({QPointF(300, 70), QPointF(318, 70), QPointF(318, 46), QPointF(342, 46),
                   QPointF(342, 22), QPointF(366, 22), QPointF(366, 56), QPointF(396, 56)}));

    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title fills the upper box (y 8 to 48) and the subtitle the lower one (y 48 to 72), both
    // left-aligned.
    p.drawText(QRect(14, 8, 280, 40), Qt::AlignLeft | Qt::AlignVCenter, App::Title);
    QFont line(QStringLiteral("Sans Serif"));
    line.setPixelSize(14);
    p.setFont(line);
    p.drawText(QRect(14, 48, 280, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Electronic Load Control"));
    // The painter is ended before the pixmap is returned so no painting is still open on it.
    p.end();
    return pixmap;
}

QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Positions are in twips and converted by kx::placeTwips, like the window's fixed size.
    kx::placeTwips(label, left, top, width, height);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // The window cannot be resized; its pixel size comes from the twips client area.
    setFixedSize(kx::twipsToPixels(6300), kx::twipsToPixels(2775));

    Image1 = makeLabel(this, "Image1", 120, 0, 6045, 1230);
    Image1->setPixmap(banner());
    // Makes the label stretch the banner pixmap to the label's size instead of showing it at 403 x
    // 82.
    Image1->setScaledContents(true);
    Label2 = makeLabel(this, "Label2", 120, 1440, 4560, 240);
    Label2->setText(QStringLiteral("DOV"));
    lblVersion = makeLabel(this, "lblVersion", 120, 1680, 4560, 225);
    lblUrl = makeLabel(this, "lblUrl", 90, 2130, 4590, 255);
    lblUrl->setText(QStringLiteral("http://www.kx-norvat.example"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    kx::placeTwips(cmdOK, 4920, 1440, 1260, 345);
    // Enter presses OK; cmdSysInfo has autoDefault off, so focusing it does not take Enter away
    // from OK.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);
    kx::placeTwips(cmdSysInfo, 4920, 1920, 1245, 345);

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
    // Runs last, after lblVersion exists, because Form_Load writes the version into it.
    Form_Load();
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + App::Title);
    lblVersion->setText(
        QStringLiteral("Version %1.%2.%3").arg(App::Major).arg(App::Minor).arg(App::Revision));
}

void frmAbout::cmdOK_Click() {
    // exec returns Accepted whichever way the box was closed.
    done(QDialog::Accepted);
}

void frmAbout::reject() {
    // Esc and the close button come here; routing them to cmdOK_Click makes them close the box
    // with Accepted, not Rejected.
    cmdOK_Click();
}

void frmAbout::cmdSysInfo_Click() {
    StartSysInfo();
}
