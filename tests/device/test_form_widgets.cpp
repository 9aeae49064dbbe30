// The picture box's canvas and the click signals of the form's own widgets.
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "form/form_widgets.h"
#include "form_fixture.h"
#include "test_env.h"

using dovform::PictureBox;

// The canvas starts black, setPixel ignores any point outside 0..319 by 0..239 (both far edges and
// a negative x are tried), and pixel() answers an invalid QColor there instead of a colour.
TEST(PictureBox, KeepsDrawnPixelsAndSavesThemAs320By240Bitmap) {
    PictureBox box;
    EXPECT_EQ(box.pixel(10, 10), QColor(Qt::black));
    box.setPixel(0, 0, QColor(255, 0, 0));
    box.setPixel(319, 239, QColor(0, 0, 255));
    // Column 320 is one past the last column, so this write and the negative one below must leave
    // the canvas unchanged.
    box.setPixel(320, 0, Qt::white); // outside: ignored
    box.setPixel(-1, 5, Qt::white);
    EXPECT_EQ(box.pixel(0, 0), QColor(255, 0, 0));
    EXPECT_FALSE(box.pixel(320, 0).isValid());

    const QString file = kxtest::sandboxDir() + "/canvas.bmp";
    ASSERT_TRUE(box.saveBitmap(file));
    QImage saved;
    // The BMP format is named explicitly, so the check does not rely on the file's extension.
    ASSERT_TRUE(saved.load(file, "BMP"));
    EXPECT_EQ(saved.size(), QSize(320, 240));
    EXPECT_EQ(QColor(saved.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(saved.pixel(319, 239)), QColor(0, 0, 255));
    // A pixel that was never drawn is saved black, so the whole 320 by 240 canvas is written and
    // not only the drawn points.
    EXPECT_EQ(QColor(saved.pixel(5, 5)), QColor(Qt::black));

    box.clear();
    EXPECT_EQ(box.pixel(0, 0), QColor(Qt::black));
}

// A picture smaller than the canvas lands at the top-left with black around it, and a failed load
// leaves the canvas as it was.
TEST(PictureBox, LoadsAPictureAtTheTopLeftAndRefusesWhatIsNoPicture) {
    PictureBox box;
    box.setPixel(300, 200, Qt::green);

    // A 10 by 5 fill makes (9,4) the last pixel inside the picture and (10,4) the first one
    // outside it.
    QImage small(10, 5, QImage::Format_RGB32);
    small.fill(QColor(1, 2, 3));
    const QString picture = kxtest::sandboxDir() + "/small.bmp";
    ASSERT_TRUE(small.save(picture, "BMP"));
    // The file has a .bmp name but text contents, so the load must be refused on what the file
    // holds rather than on its name.
    const QString junk = kxtest::sandboxDir() + "/junk.bmp";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    EXPECT_FALSE(box.loadPicture(junk));
    EXPECT_FALSE(box.loadPicture(kxtest::sandboxDir() + "/missing.bmp"));
    EXPECT_EQ(box.pixel(300, 200), QColor(Qt::green)) << "a failed load keeps the canvas";

    ASSERT_TRUE(box.loadPicture(picture));
    EXPECT_EQ(box.pixel(9, 4), QColor(1, 2, 3));
    EXPECT_EQ(box.pixel(10, 4), QColor(Qt::black));
    EXPECT_EQ(box.pixel(300, 200), QColor(Qt::black)) << "loading clears the canvas first";
    // The canvas stays 320 by 240 after a smaller picture is loaded.
    EXPECT_EQ(box.picture().size(), QSize(320, 240));
}

TEST_F(FormTest, Label14AndPicture1ReportClicks) {
    control.show();
    form.frmSetting->show();
    form.Picture1->show();
    QSignalSpy labelClicks(form.Label14, &dovform::ClickLabel::clicked);
    QSignalSpy pictureClicks(form.Picture1, &PictureBox::clicked);
    QTest::mouseClick(form.Label14, Qt::LeftButton);
    QTest::mouseClick(form.Picture1, Qt::LeftButton);
    // The right click must not emit clicked, so the picture's count stays at the one left click.
    QTest::mouseClick(form.Picture1, Qt::RightButton);
    EXPECT_EQ(labelClicks.count(), 1);
    EXPECT_EQ(pictureClicks.count(), 1);
}
