// Every caption of the window, on every page, every title and detail that the code puts into a
// label, and every grid caption and cell in view can be read whole in the font it is drawn in;
// and every text that the program shows has a glyph for each of its characters.
#include "app_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include "console/richtextbox.h"
#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/commondialog.h"
#include "platform/msgbox.h"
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

// One text as a widget draws it: where (the widget's name), the font it is drawn in, and the
// width it has there (-1 where the text wraps, scrolls or is not cut at all).
struct ShownText {
    QString where;
    QString text;
    QFont font;
    int room = -1;
};

// A grid's captions and the cells of the rows in view, as the grid draws them: a caption
// between the header's margins, a cell's text between the item margins inside its grid line.
void addGridTexts(const dao::DBGrid* grid, QList<ShownText>& out) {
    const QStyle* style = grid->style();
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const int cellMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QAbstractItemModel* model = grid->model();
    const int last = grid->rowAt(grid->viewport()->height() - 1);
    const int lastRow = last < 0 ? model->rowCount() - 1 : last;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const int width = grid->columnWidth(c);
        out.append({grid->objectName(), model->headerData(c, Qt::Horizontal).toString(),
                    grid->horizontalHeader()->font(), width - 2 * headerMargin});
        for (int r = qMax(0, grid->rowAt(0)); r <= lastRow; ++r)
            out.append({grid->objectName(), model->index(r, c).data().toString(), grid->font(),
                        width - (grid->showGrid() ? 1 : 0) - 2 * cellMargin});
    }
}

// Every text that `top` and the widgets in it show, on every page, shown or hidden.
QList<ShownText> shownTexts(const QWidget& top) {
    QList<ShownText> out;
    for (const QWidget* w : top.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        const int width = w->width();
        if (const auto* grid = qobject_cast<const dao::DBGrid*>(w)) {
            addGridTexts(grid, out);
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->pixmap().isNull()) continue;
            const int room =
                label->wordWrap() ? -1 : width - 2 * label->margin() - 2 * label->frameWidth();
            out.append({name, label->text(), w->font(), room});
        } else if (const auto* b = qobject_cast<const QCheckBox*>(w)) {
            out.append({name, b->text(), w->font(), width - indicatorRoom(b)});
        } else if (const auto* b = qobject_cast<const QRadioButton*>(w)) {
            out.append({name, b->text(), w->font(), width - indicatorRoom(b)});
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            out.append({name, b->text(), w->font(), width - 8});
        } else if (const auto* b = qobject_cast<const QToolButton*>(w)) {
            if (b->toolButtonStyle() != Qt::ToolButtonIconOnly)
                out.append({name, b->text(), w->font()});
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            out.append({name, box->title(), w->font()});
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                out.append({QString("%1[%2]").arg(name).arg(i), combo->itemText(i), w->font()});
        } else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                const QVariant font = list->item(i)->data(Qt::FontRole);
                out.append({QString("%1[%2]").arg(name).arg(i), list->item(i)->text(),
                            font.isValid() ? font.value<QFont>() : w->font()});
            }
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            out.append({name, edit->text(), w->font()});
        } else if (const auto* edit = qobject_cast<const QTextEdit*>(w)) {
            out.append({name, edit->toPlainText(), w->font()});
        }
    }
    return out;
}

QString clipped(const ShownText& shown) {
    QString text = shown.text;
    text.remove('&');
    if (shown.room < 0 || text.isEmpty() || text.contains('\n')) return {};
    const int needed = QFontMetrics(shown.font).horizontalAdvance(text);
    if (needed <= shown.room) return {};
    return QString("%1 \"%2\" needs %3 px, has %4")
        .arg(shown.where, text)
        .arg(needed)
        .arg(shown.room);
}

// What of the window cannot be read whole as it stands.
QStringList clippedTexts(const QWidget& window) {
    QStringList out;
    for (const ShownText& shown : shownTexts(window))
        out << clipped(shown);
    out.removeAll(QString());
    return out;
}

// The first character of `text` that neither `font` nor any font that the font database
// falls back to has a glyph for; 0 when all can be drawn. Control characters (line ends,
// tabs) are not drawn as glyphs and are left out.
char32_t firstUndrawable(const QString& text, const QFont& font) {
    const auto drawable = [&font](const QString& piece) {
        QTextLayout layout(piece, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            if (run.glyphIndexes().contains(0)) return false;
        return true;
    };
    static const QRegularExpression controls("[\\x00-\\x1f\\x7f]");
    for (const QString& piece : text.split(controls, Qt::SkipEmptyParts)) {
        if (drawable(piece)) continue;
        for (const char32_t c : piece.toUcs4())
            if (!drawable(QString::fromUcs4(&c, 1))) return c;
    }
    return 0;
}

// The texts of which some character cannot be drawn, each with that character.
QStringList undrawableTexts(const QList<ShownText>& texts) {
    QStringList out;
    QSet<QString> checked;
    for (const ShownText& shown : texts) {
        const QString key = shown.font.key() + '\n' + shown.text;
        if (checked.contains(key)) continue;
        checked.insert(key);
        const char32_t c = firstUndrawable(shown.text, shown.font);
        if (c == 0) continue;
        out << QString("%1 \"%2\": U+%3 (%4) is in no font (%5 or a fallback)")
                   .arg(shown.where, shown.text)
                   .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, '0'),
                        QString::fromUcs4(&c, 1), QFontInfo(shown.font).family());
    }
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

// Every text of the program can be drawn: the window's on every page, the shipped catalogue
// as the command page shows it, the file dialogs' filters and the message boxes, each in the
// font of the widget that shows it or in a font that the font database falls back to.
TEST_F(AppFixture, EveryTextCanBeDrawn) {
    ASSERT_TRUE(start());
    FormDOV& w = form();
    QList<ShownText> texts = shownTexts(w);

    // The file dialogs, cancelled, and the message boxes on the way to them and after.
    kx::clearDialogCalls();
    kx::setDialogResponder([](const kx::DialogCall&) { return QString(); });
    w.cmdInsert_Click();     // nothing chosen in the catalogue
    w.cmdSaveSCPI_Click();   // an empty script
    w.cmdSaveResult_Click(); // nothing run yet
    w.cmdExport_Click();     // no log yet
    w.cmdOpenSCPI_Click();
    w.lstCmdPool->addItem(":CHAN 1");
    w.cmdSaveSCPI_Click();
    w.txtExecLog->setText(":CHAN 1\r\n");
    w.cmdSaveResult_Click();
    w.LogSampleCount = 1;
    w.cmdExport_Click();
    w.seqOpen_Click();
    w.progOpen_Click();
    kx::setDialogResponder({});
    ASSERT_EQ(kx::dialogCalls().size(), 6) << "a file dialog was not reached";
    for (const kx::DialogCall& call : kx::dialogCalls()) {
        // The filters as the dialog shows them (see kx::CommonDialog::ShowOpen), in the font that
        // the dialog has of its own: a window does not take its parent's font.
        QFileDialog dialog(&w, call.title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(kx::CommonDialog::qtFilters(call.filter));
        for (ShownText shown : shownTexts(dialog)) {
            shown.where.prepend("file dialog: ");
            texts << shown;
        }
    }
    for (const kx::MsgBoxRecord& box : boxes()) {
        QMessageBox dialog(QMessageBox::NoIcon, box.title, box.text, QMessageBox::Ok, &w);
        for (ShownText shown : shownTexts(dialog)) {
            shown.where.prepend("message box: ");
            texts << shown;
        }
    }

    // The catalogue, each entry chosen in turn with its description and syntax.
    w.pageCommand_Click();
    ASSERT_GT(w.lstCommand->count(), 0);
    for (int row = 0; row < w.lstCommand->count(); ++row) {
        kxtest::clickListItem(w.lstCommand, row);
        texts << shownTexts(*w.lblCommand[0]->parentWidget());
    }

    const QStringList undrawable = undrawableTexts(texts);
    EXPECT_TRUE(undrawable.isEmpty()) << undrawable.join("\n").toStdString();
}

} // namespace
