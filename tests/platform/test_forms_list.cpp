// A list box's Click: once per choice, by the mouse, the keyboard or code, with the chosen
// item already selected when the handler runs.
#include "platform/forms.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

namespace {

TEST(ListClick, RunsOnceAfterTheItemIsSelected) {
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.addItems({"a", "b", "c", "d"});
    list.resize(200, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // Each run records the selected item's text ("" when none is selected).
    QStringList runs;
    kx::OnListClick(&list, &list, [&] {
        const QList<QListWidgetItem*> selected = list.selectedItems();
        runs << (selected.isEmpty() ? QString() : selected.first()->text());
    });
    auto click = [&](int row) { kxtest::clickListItem(&list, row); };

    click(1);
    EXPECT_EQ(runs, QStringList({"b"}));
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(runs, QStringList({"b", "c"}));
    click(0); // after the keyboard, a click still shows its own item
    EXPECT_EQ(runs, QStringList({"b", "c", "a"}));
    list.setCurrentRow(3);
    EXPECT_EQ(runs, QStringList({"b", "c", "a", "d"}));
    click(3); // the item already chosen: no new choice
    EXPECT_EQ(runs.size(), 4);
}

} // namespace
