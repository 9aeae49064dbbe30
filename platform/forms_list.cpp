// The Click of a list box (forms.h).
#include "forms.h"

#include <QListWidget>

namespace kx {

void OnListClick(QListWidget* list, QObject* context, std::function<void()> handler) {
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, std::move(handler));
}

} // namespace kx
