// Every caption of the window, on every page, every title and detail that the code puts into a
// label, and every grid caption and cell in view can be read whole in the font it is drawn in.
#include "app_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/commondialog.h"
#include "tools/dovsim/images.h"

namespace {

using apptest::AppFixture;

// The room a check box or option button keeps for its indicator and spacing.
int indicatorRoom(const QAbstractButton* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    const bool check = qobject_cast<const QCheckBox*>(b) != nullptr;
    const QStyle* style = b->style();
    const int indicator = style->pixelMetric(
        check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, &option, b);
    const int spacing = style->pixelMetric(
        check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, b);
    return indicator + spacing;
}

QString clipped(const QWidget* w, const QFontMetrics& metrics, QString text, int room) {
    text.remove('&');
    if (text.isEmpty() || text.contains('\n')) return {};
    const int needed = metrics.horizontalAdvance(text);
    if (needed <= room) return {};
    return QString("%1 \"%2\" needs %3 px, has %4")
        .arg(w->objectName(), text)
        .arg(needed)
        .arg(room);
}

// A grid's captions and the cells of the rows in view, as the grid draws them: a caption
// between the header's margins, a cell's text between the item margins inside its grid line.
QStringList clippedInGrid(const dao::DBGrid* grid) {
    QStringList out;
    const QStyle* style = grid->style();
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const int cellMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QAbstractItemModel* model = grid->model();
    const int last = grid->rowAt(grid->viewport()->height() - 1);
    const int lastRow = last < 0 ? model->rowCount() - 1 : last;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const int width = grid->columnWidth(c);
        out << clipped(grid, grid->horizontalHeader()->fontMetrics(),
                       model->headerData(c, Qt::Horizontal).toString(), width - 2 * headerMargin);
        for (int r = qMax(0, grid->rowAt(0)); r <= lastRow; ++r)
            out << clipped(grid, grid->fontMetrics(), model->index(r, c).data().toString(),
                           width - (grid->showGrid() ? 1 : 0) - 2 * cellMargin);
    }
    out.removeAll(QString());
    return out;
}

// What of the window cannot be read whole as it stands.
QStringList clippedTexts(const QWidget& window) {
    QStringList out;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        int room = w->width();
        if (const auto* grid = qobject_cast<const dao::DBGrid*>(w)) {
            out << clippedInGrid(grid);
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || !label->pixmap().isNull()) continue;
            room -= 2 * label->margin() + 2 * label->frameWidth();
            out << clipped(w, w->fontMetrics(), label->text(), room);
        } else if (const auto* b = qobject_cast<const QCheckBox*>(w)) {
            out << clipped(w, w->fontMetrics(), b->text(), room - indicatorRoom(b));
        } else if (const auto* b = qobject_cast<const QRadioButton*>(w)) {
            out << clipped(w, w->fontMetrics(), b->text(), room - indicatorRoom(b));
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            out << clipped(w, w->fontMetrics(), b->text(), room - 8);
        }
    }
    out.removeAll(QString());
    return out;
}

#define EXPECT_ALL_READABLE(context)                                                               \
    do {                                                                                           \
        const QStringList cut = clippedTexts(form());                                              \
        EXPECT_TRUE(cut.isEmpty()) << (context) << ":\n" << cut.join("\n").toStdString();          \
    } while (false)

TEST_F(AppFixture, EveryCaptionFitsItsControl) {
    ASSERT_TRUE(start());
    EXPECT_ALL_READABLE("at start-up");
}

TEST_F(AppFixture, EveryTitleOfTheFileChooserFits) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    const std::pair<const char*, void (FormDOV::*)()> openers[] = {
        {"logOpen", &FormDOV::logOpen_Click},
        {"logDelete", &FormDOV::logDelete_Click},
        {"progOpenDB", &FormDOV::progOpenDB_Click},
        {"progDelete", &FormDOV::progDelete_Click},
    };
    for (const auto& [name, open] : openers) {
        (w.*open)();
        ASSERT_TRUE(w.FrameDataFileOperate->isVisible()) << name;
        EXPECT_ALL_READABLE(name);
        w.cmdCancelDataLogFile_Click();
    }
}

TEST_F(AppFixture, EveryEntryOfTheShippedCatalogueCanBeReadWhole) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    w.pageCommand_Click();
    ASSERT_GT(w.lstCommand->count(), 0);
    for (int row = 0; row < w.lstCommand->count(); ++row) {
        kxtest::clickListItem(w.lstCommand, row);
        ASSERT_TRUE(w.lblCommand[0]->text().endsWith(w.lstCommand->item(row)->text()));
        EXPECT_ALL_READABLE(w.lstCommand->item(row)->text().toStdString());
    }
}

TEST_F(AppFixture, GridCellsCanBeReadWhole) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    // A log whose values take the most digits a reading can show, a comment and a date.
    dao::Database& db = *modDOVScreen::MainDatabase;
    QString columns = "SeqNo, RecTime, Reason3, Comment, TimeTick, DiffLastTime";
    QString marks = "?, ?, ?, ?, ?, ?";
    for (int k = 1; k <= 8; ++k) {
        columns += QString(", PVal%1, SVal%1").arg(k);
        marks += ", ?, ?";
    }
    for (int r = 0; r < 5; ++r) {
        QVariantList values{r,
                            "2024/03/15 14:00:0" + QString::number(r),
                            r,
                            "a comment on the sample",
                            1.0 / 3.0 + r,
                            -1.0 / 7.0};
        for (int k = 1; k <= 8; ++k)
            values << -2.0 / 3.0 * k << 1e-5 / 3.0 * k;
        db.Execute("INSERT INTO DataMeasure (" + columns + ") VALUES (" + marks + ")", values);
    }
    w.pageWave_Click();
    w.LogChannelCount = 8;
    w.logRefresh_Click();
    EXPECT_ALL_READABLE("the data log");

    // The sequence page with an opened image.
    const QString path = programFile("cells.a");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dovsim::makeSequenceImage(dovsim::defaultSequence()));
    file.close();
    kx::setDialogResponder([path](const kx::DialogCall&) { return path; });
    w.pageSequence_Click();
    w.seqOpen_Click();
    kx::setDialogResponder({});
    EXPECT_ALL_READABLE("the sequence page");
}

} // namespace
