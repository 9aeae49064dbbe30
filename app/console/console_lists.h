#pragma once
// Selection helpers of the command page's lists, in the terms of a classic list box: the
// selected line's index (-1 for none), selecting a line, and no line selected. A line that is
// only current, not selected, counts as no selection.
#include <QListWidget>
#include <QString>

namespace kxapp {

inline int SelectedRow(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

inline void SelectRow(QListWidget* list, int row) {
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

inline void Unselect(QListWidget* list) {
    list->clearSelection();
    list->setCurrentRow(-1);
}

// Leading and trailing blanks (spaces) removed; other white space stays.
inline QString TrimBlanks(const QString& s) {
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

} // namespace kxapp
