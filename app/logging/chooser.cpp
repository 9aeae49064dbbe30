// The file chooser FrameDataFileOperate (see chooser.h): its controls, the opening of it on one
// list, and its OK and Cancel buttons. Positions are twips inside the frame (7845 x 6045).
#include "logging/chooser.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVariant>

#include "logging/datalog_values.h"
#include "mainwindow/formdov.h"
#include "platform/forms.h"

namespace kxapp {

namespace {
// The Tag lives as a dynamic Qt property on the object, so any QObject can carry one without a
// member of its own.
constexpr const char* kTagProperty = "Tag";
} // namespace

QString tagOf(const QObject* control) {
    // A null control or one never tagged gives an empty string, because an invalid QVariant
    // converts to an empty QString.
    return control ? control->property(kTagProperty).toString() : QString();
}

void setTag(QObject* control, const QString& tag) {
    if (control) control->setProperty(kTagProperty, tag);
}

void setBackColor(QWidget* control, quint32 bgr) {
    if (!control) return;
    // The low byte is red, the next green, the high one blue: 0xC0E0FF gives red 0xFF, green 0xE0,
    // blue 0xC0.
    const QColor color(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    QPalette palette = control->palette();
    // Both roles are set because list views paint with Base and plain widgets with Window;
    // autoFillBackground makes the latter actually fill.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

bool isShown(const QWidget* control) {
    // isHidden reads only the widget's own flag, so a list shown inside a hidden frame still
    // counts as shown.
    return control && !control->isHidden();
}

} // namespace kxapp

namespace {

constexpr double kTitlePoints = 12.0; // the design's bold 12 pt title
constexpr double kLeastTitlePoints = 9.0;

// The title in the design's size, made smaller in half points where the text is wider than
// the title bar in this system's font (wider than the one of the design), so that it is read
// whole.
void fitTitle(QLabel* title) {
    // Each call starts again from 12 pt, so a short title after a long one gets the full size
    // back.
    QFont font = title->font();
    font.setPointSizeF(kTitlePoints);
    // contentsRect is only meaningful once the label is placed, which setupFileChooser does before
    // any OpenFileChooser call.
    const int room = title->contentsRect().width();
    // Shrinks by half points and stops at 9 pt even if the text is still wider: 12, 11.5, ... 9 is
    // at most six steps.
    while (QFontMetrics(font).horizontalAdvance(title->text()) > room &&
           font.pointSizeF() > kLeastTitlePoints)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    title->setFont(font);
}

QListWidget* makeList(QWidget* parent, const char* name, int left, int width, quint32 bgr) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every list gets the same top (360) and height (4860) under the title bar; only left, width
    // and colour differ.
    kx::placeTwips(list, left, 360, width, 4860);
    kxapp::setBackColor(list, bgr);
    list->hide();
    return list;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int width) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setPointSizeF(13.5);
    button->setFont(font);
    kx::placeTwips(button, left, 5250, width, 735);
    return button;
}

QFrame* makeLine(QWidget* parent, int index, QFrame::Shape shape, int left, int top, int width,
                 int height) {
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line21(%1)").arg(index));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    kx::placeTwips(line, left, top, width, height);
    return line;
}

} // namespace

void FormDOV::setupFileChooser() {
    QFrame* frame = FrameDataFileOperate;
    kx::placeTwips(frame, 720, 1650, 7845, 6045);

    lblLogTitle =
        new QLabel(QStringLiteral("Please Select a Data Log File and Open this File"), frame);
    lblLogTitle->setObjectName(QStringLiteral("lblLogTitle"));
    QFont bold = lblLogTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(kTitlePoints);
    lblLogTitle->setFont(bold);
    // The system's title-bar colour behind text in the system's menu colour.
    const QPalette system = QApplication::palette();
    QPalette title = lblLogTitle->palette();
    // Highlight becomes the background and the palette's Window colour becomes the text colour.
    title.setColor(QPalette::Window, system.color(QPalette::Active, QPalette::Highlight));
    title.setColor(QPalette::WindowText, system.color(QPalette::Active, QPalette::Window));
    lblLogTitle->setPalette(title);
    lblLogTitle->setAutoFillBackground(true);
    kx::placeTwips(lblLogTitle, 60, 0, 7710, 360);

    // The three lists lie in one place; exactly one is shown while the chooser is open.
    lstProgFile = makeList(frame, "lstProgFile", 60, 7725, 0xC0E0FF);
    lstLogMain = makeList(frame, "lstLogMain", 90, 7725, 0xC0C0FF);
    listLogDel = makeList(frame, "listLogDel", 60, 7695, 0xFFFFC0);

    cmdCancelDataLogFile =
        makeButton(frame, "cmdCancelDataLogFile", QStringLiteral("Cancel"), 60, 3975);
    cmdOKDataLogFile = makeButton(frame, "cmdOKDataLogFile", QStringLiteral("OK"), 4050, 3735);

    Line21[0] = makeLine(frame, 0, QFrame::HLine, 60, 5220, 7725, 30);
    Line21[1] = makeLine(frame, 1, QFrame::VLine, 30, 360, 30, 5625);
    Line21[2] = makeLine(frame, 2, QFrame::VLine, 7785, 360, 30, 5625);

    connect(cmdOKDataLogFile, &QPushButton::clicked, this, &FormDOV::cmdOKDataLogFile_Click);
    connect(cmdCancelDataLogFile, &QPushButton::clicked, this,
            &FormDOV::cmdCancelDataLogFile_Click);

    // These run after the controls are built; pages registering later may replace them by reusing
    // the tag.
    AddChooserOperation(QStringLiteral("OPENDATALOG"), &FormDOV::OpenDataLogFile);
    AddChooserOperation(QStringLiteral("DELETEDATALOG"), &FormDOV::DeleteDataLogFile);
}

void FormDOV::AddChooserOperation(const QString& tag, ChooserOperation operation) {
    // A tag registered again keeps its place and only swaps the operation, so a tag never has two
    // entries.
    for (ChooserOperationEntry& entry : ChooserOperations) {
        if (entry.tag == tag) {
            entry.run = operation;
            return;
        }
    }
    ChooserOperations.append({tag, operation});
}

void FormDOV::OpenFileChooser(const QString& title, const QString& okTag, QListWidget* list) {
    FrameDataFileOperate->raise();
    FrameDataFileOperate->show();
    lblLogTitle->setText(title);
    fitTitle(lblLogTitle);
    // The OK button's Tag is the only link between this call and which operation OK later runs.
    kxapp::setTag(cmdOKDataLogFile, okTag);
    // A null list hides all three and shows none.
    for (QListWidget* each : {lstProgFile, lstLogMain, listLogDel})
        if (each != list) each->hide();
    if (list) list->show();
}

void FormDOV::cmdOKDataLogFile_Click() {
    const QString tag = kxapp::tagOf(cmdOKDataLogFile);
    for (const ChooserOperationEntry& entry : ChooserOperations) {
        // An entry whose run is null matches but runs nothing.
        if (entry.tag == tag && entry.run) {
            // An operation reports its own failures; one that escapes still closes the
            // chooser.
            kxapp::Guarded([&] { (this->*entry.run)(); });
            break;
        }
    }
    // Only the frame is hidden; the chosen list keeps its own Visible flag until the operation
    // hides it.
    FrameDataFileOperate->hide();
}

void FormDOV::cmdCancelDataLogFile_Click() {
    // Unlike OK, Cancel also clears every list's own Visible flag, so isShown is false for all
    // three afterwards.
    FrameDataFileOperate->hide();
    lstProgFile->hide();
    lstLogMain->hide();
    listLogDel->hide();
}
