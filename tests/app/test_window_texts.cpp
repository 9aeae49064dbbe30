// Every caption of the window, on every page, can be read whole in the font it is drawn in.
#include "app_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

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

TEST_F(AppFixture, EveryCaptionFitsItsControl) {
    ASSERT_TRUE(start());
    QStringList clipped;
    for (QWidget* w : form().findChildren<QWidget*>()) {
        QString text;
        int room = w->width();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || !label->pixmap().isNull()) continue;
            text = label->text();
            room -= 2 * label->margin() + 2 * label->frameWidth();
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            text = b->text();
            room -= indicatorRoom(b);
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            text = b->text();
            room -= indicatorRoom(b);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            text = b->text();
            room -= 8;
        } else {
            continue;
        }
        text.remove('&');
        if (text.isEmpty() || text.contains('\n')) continue;
        const int needed = w->fontMetrics().horizontalAdvance(text);
        if (needed > room)
            clipped << QString("%1 \"%2\" needs %3 px, has %4")
                           .arg(w->objectName(), text)
                           .arg(needed)
                           .arg(room);
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
}

} // namespace
