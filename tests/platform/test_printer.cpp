// The printer object printing into a PDF file.
#include "platform/printer.h"
#include "test_env.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests the shared printer object with its output sent to a PDF file in a temporary folder.
// kx::printer() gives every test the same object, so TearDown sets its file name back to empty and
// its orientation back to portrait.
class PrinterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        kx::printer().setOutputFileName(QString());
        kx::printer().setOrientation(kx::vbPRORPortrait);
    }
    QTemporaryDir m_dir{kxtest::sandboxDir() + "/print-XXXXXX"};
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(PrinterTest, LandscapePageWithAPictureGoesToThePdf) {
    const QString pdf = m_dir.path() + "/graph.pdf";
    kx::Printer& p = kx::printer();
    p.setOutputFileName(pdf);

    p.setOrientation(kx::vbPRORPortrait);
    const int portraitWidth = p.Width();
    const int portraitHeight = p.Height();
    EXPECT_GT(portraitHeight, portraitWidth);
    EXPECT_GT(portraitWidth, 10000); // a sheet is several inches wide
    p.setOrientation(kx::vbPRORLandscape);
    EXPECT_EQ(p.Orientation(), kx::vbPRORLandscape);
    // Landscape swaps the page's width and height.
    EXPECT_EQ(p.Width(), portraitHeight);
    EXPECT_EQ(p.Height(), portraitWidth);

    QImage graph(400, 300, QImage::Format_RGB32);
    graph.fill(Qt::white);
    QPainter(&graph).drawLine(0, 0, 399, 299);
    const double w = p.Width();
    const double h = p.Height();
    // The picture starts one tenth of the page in from the top left and covers four tenths of each
    // side.
    ASSERT_TRUE(p.PaintPicture(graph, w / 10, h / 10, w * 0.4, h * 0.4));
    ASSERT_TRUE(p.EndDoc());

    const QByteArray bytes = readAll(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 1000);
    // The page is landscape: its box is wider than high.
    const auto m = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")
                       .match(QString::fromLatin1(bytes));
    // The MediaBox of the page gives its width and then its height, so a landscape page shows a
    // first number larger than the second.
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
}

TEST_F(PrinterTest, EndDocWithoutDrawingPrintsNothing) {
    const QString pdf = m_dir.path() + "/empty.pdf";
    kx::printer().setOutputFileName(pdf);
    EXPECT_TRUE(kx::printer().EndDoc());
    // With nothing drawn, EndDoc still succeeds but creates no file.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrinterTest, UnwritableOutputFails) {
    kx::printer().setOutputFileName(m_dir.path() + "/no/such/folder/x.pdf");
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The folder does not exist, so the drawing fails and sets an error text; EndDoc afterwards
    // still returns true.
    EXPECT_FALSE(kx::printer().PaintPicture(image, 0, 0, 1440, 1440));
    EXPECT_FALSE(kx::printer().lastError().isEmpty());
    EXPECT_TRUE(kx::printer().EndDoc());
}

} // namespace
