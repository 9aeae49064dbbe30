// Pictures from the program's ICON folder onto buttons and labels.
#include "platform/folders.h"
#include "platform/pictures.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a program folder in a temporary directory, with an ICON folder holding two JPEG pictures
// and one file that is not a picture. The tests check how picture paths resolve and what a failed
// load leaves behind, and TearDown clears the program folder again.
class PicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("ICON");
        kx::testing::setProgramFolder(m_dir.path());
        writePicture("SEQOUT.JPG", Qt::red, QSize(40, 30));
        writePicture("B1RUNSTOP.jpg", Qt::blue, QSize(20, 20));
        QFile junk(m_dir.path() + "/ICON/BROKEN.JPG");
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a picture");
    }
    void TearDown() override { kx::testing::setProgramFolder(QString()); }

    void writePicture(const QString& name, Qt::GlobalColor colour, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(m_dir.path() + "/ICON/" + name, "JPG"));
    }

    QTemporaryDir m_dir{kxtest::sandboxDir() + "/prog-XXXXXX"};
};

TEST_F(PicturesTest, LoadsByEitherSeparatorWithExactCase) {
    QPixmap pixmap;
    // A path with a leading backslash and a relative path with slashes both resolve under the
    // program folder. Names match only with their exact case, as the two failures below show.
    EXPECT_TRUE(kx::LoadPicture("\\ICON\\SEQOUT.JPG", &pixmap));
    EXPECT_EQ(pixmap.size(), QSize(40, 30));
    EXPECT_TRUE(kx::LoadPicture("ICON/B1RUNSTOP.jpg", &pixmap));
    EXPECT_EQ(pixmap.size(), QSize(20, 20));
    EXPECT_FALSE(kx::LoadPicture("\\ICON\\seqout.jpg", &pixmap));
    EXPECT_FALSE(kx::LoadPicture("\\ICON\\B1RUNSTOP.JPG", &pixmap));
    EXPECT_EQ(pixmap.size(), QSize(20, 20)); // untouched by the failures
}

TEST_F(PicturesTest, ButtonAndLabelKeepTheirPictureOnFailure) {
    QPushButton button;
    ASSERT_TRUE(kx::setPicture(&button, "\\ICON\\SEQOUT.JPG"));
    // The cache key identifies this icon, so an unchanged key after the failures shows that none
    // of them replaced or cleared it.
    const qint64 key = button.icon().cacheKey();
    EXPECT_FALSE(button.icon().isNull());

    EXPECT_FALSE(kx::setPicture(&button, "\\ICON\\MISSING.JPG"));
    EXPECT_FALSE(kx::setPicture(&button, "\\ICON\\BROKEN.JPG"));
    EXPECT_FALSE(kx::setPicture(&button, "\\ICON")); // a folder
    EXPECT_EQ(button.icon().cacheKey(), key);

    QLabel label;
    ASSERT_TRUE(kx::setPicture(&label, "\\ICON\\B1RUNSTOP.jpg"));
    EXPECT_EQ(label.pixmap().size(), QSize(20, 20));
    // A label likewise keeps its last pixmap when the new file cannot be decoded.
    EXPECT_FALSE(kx::setPicture(&label, "\\ICON\\BROKEN.JPG"));
    EXPECT_EQ(label.pixmap().size(), QSize(20, 20));
}

} // namespace
