// Geometry of the form: design positions, texts that fit their controls, controls that stay
// inside their frames and clear of each other, and pictures of the two views to look at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "form_fixture.h"
#include "forms.h"
#include "test_env.h"

namespace {

// Room a control needs beside its text: a label a little, a button its bevel, a check box
// or an option its indicator and the gap after it.
int textMargin(const QWidget* w) {
    const QStyle* style = w->style();
    // A check box needs its indicator, the label gap, and 2 pixels of slack. With a 13-pixel
    // indicator and a 4-pixel gap, a 60-pixel caption needs 79 pixels.
    if (qobject_cast<const QCheckBox*>(w))
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + 2;
    if (qobject_cast<const QRadioButton*>(w))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) + 2;
    // Push buttons get a fixed 8 pixels for their bevel.
    if (qobject_cast<const QPushButton*>(w)) return 8;
    return 2;
}

// Only labels and buttons yield a caption; any other widget returns empty and is skipped by the
// caption test.
QString textOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return {};
}

// Shows the eleven controls that start hidden (see the start-up test), so that the overlap test
// and the screenshots include them.
void showEngineeringView(DOVCtrlForm& form) {
    for (QWidget* w :
         {static_cast<QWidget*>(form.TXT), static_cast<QWidget*>(form.cmdConnect),
          static_cast<QWidget*>(form.cmdGetCTRLScrn), static_cast<QWidget*>(form.cmdGetBMPFile),
          static_cast<QWidget*>(form.cmdGetPresetFile),
          static_cast<QWidget*>(form.cmdSetPresetFile), static_cast<QWidget*>(form.cmdWork),
          static_cast<QWidget*>(form.cmdGetSystemFile),
          static_cast<QWidget*>(form.cmdSendSystemFile), static_cast<QWidget*>(form.cmdConnectOK),
          static_cast<QWidget*>(form.cmdGetSeqFile)})
        w->setVisible(true);
}

} // namespace

TEST_F(FormTest, FramesAndGivenControlsStandAtTheirDesignPlaces) {
    EXPECT_EQ(control.size(), QSize(541, 445)); // 8115 x 6675 twips
    const struct {
        const char* name;
        int left, top, width, height;
    } places[] = {
        {"frmSetting", 90, 30, 7875, 6495},
        {"fraControl", 120, 60, 7815, 1815},
        {"fraReadout", 120, 1890, 7815, 1095},
        {"FrameCCStatic", 120, 3000, 3975, 3500},
        {"fraCCDynamic", 120, 3000, 3975, 3500},
        {"FrameCV", 120, 3000, 3975, 3615},
        {"FrameCRStatic", 120, 3000, 3975, 3500},
        {"fraCRDynamic", 120, 3000, 3975, 3500},
        {"fraOverChk", 4560, 3000, 3375, 3495},
        {"fraParallel", 210, 720, 7635, 1245},
        {"Label14", 0, 0, 375, 375},
        {"optConnRS232", 240, 600, 1455, 255},
        {"Text1", 3000, 360, 315, 285},
        {"Combo1", 3000, 360, 1155, 315},
        {"Combo2", 3000, 720, 1155, 315},
        {"Text5", 3000, 1080, 615, 285},
        {"Text6", 3000, 1440, 615, 285},
        {"optVISA", 240, 2400, 885, 255},
        {"cmbVISARes", 1980, 2340, 4095, 315},
        {"cmdAutoConnVISA", 6180, 2280, 1275, 435},
        {"fraVisaCom", 1740, 2760, 4275, 615},
        {"txtVISATimeout", 3000, 3480, 615, 285},
        {"Text2", 2160, 4080, 2415, 375},
        {"txtReturn", 2160, 4560, 4935, 375},
    };
    // kx::twipsRect turns the design's twips into the pixel rectangle each control must have
    // exactly.
    for (const auto& p : places)
        EXPECT_EQ(named(p.name)->geometry(), kx::twipsRect(p.left, p.top, p.width, p.height))
            << p.name;
    // Text1 lies over the port list.
    const QObjectList& stack = form.frmSetting->children();
    // Sibling order is stacking order, and a later child is drawn on top. So Text1 must come after
    // Combo1 among frmSetting's children.
    EXPECT_GT(stack.indexOf(form.Text1), stack.indexOf(form.Combo1));
}

TEST_F(FormTest, PictureBoxHasA320By240InnerAreaCoveredByTheImage) {
    // The inner area is checked, not the outer size, so the picture's border may be any width.
    EXPECT_EQ(form.Picture1->contentsRect().size(), QSize(320, 240));
    EXPECT_EQ(form.Image1->geometry(), form.Picture1->contentsRect());
    EXPECT_TRUE(form.Image1->hasScaledContents());
    EXPECT_EQ(form.Image1->parentWidget(), form.Picture1);
}

TEST_F(FormTest, ReadoutsAreLargeOrangeOnBlack) {
    for (QLineEdit* readout : {form.txtVoltage[0], form.txtCurrent[0], form.txtPower[0]}) {
        EXPECT_EQ(readout->font().pointSizeF(), 18.0);
        EXPECT_EQ(readout->palette().color(QPalette::Base), QColor(Qt::black));
        EXPECT_EQ(readout->palette().color(QPalette::Text), QColor(255, 128, 0));
    }
    for (QWidget* w : {static_cast<QWidget*>(form.lblVoltage), static_cast<QWidget*>(form.lblPower),
                       static_cast<QWidget*>(form.chkLoad)})
        EXPECT_EQ(w->font().pointSizeF(), 12.0) << w->objectName().toStdString();
    // Text2, the command box, is the one control pinned at 8 points.
    EXPECT_EQ(form.Text2->font().pointSizeF(), 8.0);
}

TEST_F(FormTest, EveryCaptionFitsItsControl) {
    for (QWidget* w : control.findChildren<QWidget*>()) {
        const QString text = textOf(w);
        if (text.isEmpty()) continue;
        const QFontMetrics metrics = w->fontMetrics();
        // Each caption's pixel width plus its control's margin must fit the control's width, and
        // its line height must fit the control's height.
        EXPECT_LE(metrics.horizontalAdvance(text) + textMargin(w), w->width())
            << w->objectName().toStdString() << " \"" << text.toStdString() << "\"";
        EXPECT_LE(metrics.height(), w->height()) << w->objectName().toStdString();
    }
    for (QGroupBox* frame : control.findChildren<QGroupBox*>())
        EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()) + 16, frame->width())
            << frame->objectName().toStdString();
}

TEST_F(FormTest, ControlsStayInsideTheirFramesAndClearOfEachOther) {
    showEngineeringView(form);
    // Shown so that every geometry is laid out as on screen.
    control.show();
    // Meant to lie over others: the connection frame, the group frame, the screen picture;
    // the setting frames share one place (one is shown at a time); Text1 covers the port
    // list's left end.
    const QSet<QWidget*> overlays = {form.frmSetting, form.fraParallel, form.Picture1};
    const auto frames = form.settingFrames();
    // Pairs that may overlap: any two setting frames, which share one place and show one at a
    // time, and Text1 with Combo1.
    auto allowed = [&](QWidget* a, QWidget* b) {
        const bool bothSettings = std::find(frames.begin(), frames.end(), a) != frames.end() &&
                                  std::find(frames.begin(), frames.end(), b) != frames.end();
        const bool portBox =
            (a == form.Text1 && b == form.Combo1) || (a == form.Combo1 && b == form.Text1);
        return bothSettings || portBox;
    };

    // Children are checked against their own parent: the control itself and every group box.
    QList<QWidget*> containers = {&control};
    for (QGroupBox* frame : control.findChildren<QGroupBox*>())
        containers << frame;
    for (QWidget* container : containers) {
        QList<QWidget*> kids;
        // Only direct widget children that are not separate windows; the inner parts of composite
        // widgets are not direct children here.
        for (QObject* o : container->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) kids << w;
        // An untitled frame has no caption to stay below, so 0 lets every child pass that check.
        int titleBottom = 0;
        if (auto* frame = qobject_cast<QGroupBox*>(container); frame && !frame->title().isEmpty()) {
            // The style, not a fixed number, gives the caption's rectangle, so the check follows
            // whatever style draws the frame.
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            titleBottom =
                frame->style()
                    ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame)
                    .bottom();
        }
        for (QWidget* a : kids) {
            const std::string name = a->objectName().toStdString();
            EXPECT_TRUE(container->rect().contains(a->geometry())) << name;
            // Label14 stands at 0,0 by design and is exempt from the caption rule.
            if (a != form.Label14) {
                EXPECT_GT(a->y(), titleBottom) << name << " under the frame's caption";
            }
            // An overlay is skipped both as a and as b, so it may cover anything.
            if (overlays.contains(a)) continue;
            for (QWidget* b : kids) {
                // Comparing pointers checks each unordered pair only once.
                if (a < b && !overlays.contains(b) && !allowed(a, b)) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << name << " overlaps " << b->objectName().toStdString();
                }
            }
        }
    }
}

TEST_F(FormTest, RendersBothViewsToPictures) {
    // Pictures for a person to look at: <build>/screenshots/dovctrl_*.png.
    const QString dir = kxtest::binaryDir() + "/screenshots";
    // mkpath succeeds whether or not the folder already exists.
    ASSERT_TRUE(QDir().mkpath(dir));
    control.show();

    const QImage panel = control.grab().toImage();
    EXPECT_EQ(panel.size(), control.size());
    // Inside the voltage read-out: black.
    const QPoint inReadout = form.txtVoltage[0]->mapTo(&control, QPoint(4, 4));
    // Four pixels inside the voltage read-out must be black once grabbed. This is the same point
    // later used to show that the connection frame covers the panel.
    EXPECT_EQ(QColor(panel.pixel(inReadout)), QColor(Qt::black));
    EXPECT_TRUE(panel.save(dir + "/dovctrl_panel.png"));

    // Each setting frame is shown in turn in the shared place, with the previous one hidden first.
    form.FrameCCStatic->hide();
    form.fraCRDynamic->show();
    EXPECT_TRUE(control.grab().toImage().save(dir + "/dovctrl_crdynamic.png"));
    form.fraCRDynamic->hide();
    form.FrameCV->show();
    EXPECT_TRUE(control.grab().toImage().save(dir + "/dovctrl_cv.png"));

    // Fills the three group lists and shows the third group, so the group picture shows them all.
    form.fraParallel->show();
    form.List1->addItems({"CH4", "CH3"});
    form.List2->addItems({"CH1", "CH2"});
    form.List3->addItems({"CH5", "CH6", "CH7"});
    form.List3->show();
    form.lblGroup2->show();
    EXPECT_TRUE(control.grab().toImage().save(dir + "/dovctrl_group.png"));
    form.fraParallel->hide();

    form.frmSetting->show();
    const QImage connect = control.grab().toImage();
    EXPECT_NE(QColor(connect.pixel(inReadout)), QColor(Qt::black)) << "the frame covers the panel";
    EXPECT_TRUE(connect.save(dir + "/dovctrl_connect.png"));

    showEngineeringView(form);
    EXPECT_TRUE(control.grab().toImage().save(dir + "/dovctrl_engineering.png"));
    form.Picture1->show();
    // Draws a diagonal across the 320 by 240 picture: x*239/319 maps x=0 to 0, x=160 to 119, and
    // x=319 to 239.
    for (int x = 0; x < 320; ++x)
        form.Picture1->setPixel(x, x * 239 / 319, QColor(255, 132, 0));
    EXPECT_TRUE(control.grab().toImage().save(dir + "/dovctrl_picture.png"));
}
