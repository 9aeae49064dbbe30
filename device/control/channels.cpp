// The channel list from the load's replies and the group frame.
//
// ":CHAN? LIST" answers one entry per channel: "0" for a channel that belongs to the group of
// the nearest channel before it that is not "0", anything else for an independent channel or
// a group master. "*RDT?" answers the model of each position of the mainframe, "0" for an
// empty one. The group frame holds up to two groups (List2, List3) and the channels free for
// grouping (List1); the operator arranges them by dragging and applies them with "OK".
#include "device/control/text_rules.h"
#include "dovctrl.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "device/control/form_state.h"
#include "device/control/guard.h"
#include "platform/events.h"

namespace kxdevice {

namespace {

constexpr int kGroupApplyWaitMs = 2000; // the load rebuilds its group before the mode

QString cutLineFeed(const QString& s) {
    return s.endsWith('\n') ? s.chopped(1) : s;
}

bool groupable(const QString& model) {
    return model.contains("7363") || model.contains("7364");
}

// A list item "CH<n>" names its channel by its last character.
QString channelOf(const QString& item) {
    return item.right(1);
}
int channelNumber(const QString& item) {
    return channelOf(item).toInt();
}

QString selectedText(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

bool listHolds(const QListWidget* list, const QString& text) {
    return !list->findItems(text, Qt::MatchExactly).isEmpty();
}

// A group of the ":CHAN? LIST" reply: its master's channel and how many channels follow it.
struct Group {
    int master = 0;
    int members = 0;
};

// Walks the entries in channel order. Entries "0" before any master belong to no group.
QList<Group> findGroups(const QStringList& entries) {
    QList<Group> groups;
    Group current;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i] == QLatin1String("0")) {
            if (current.master > 0) ++current.members;
            continue;
        }
        if (current.members > 0) groups << current;
        current = Group{i + 1, 0};
    }
    if (current.members > 0) groups << current;
    return groups;
}

// Drag and drop between the three lists of the group frame.
class GroupListEvents : public QObject {
  public:
    GroupListEvents(DOVCtrl& ctrl, QListWidget* list) : QObject(list), ctrl_(ctrl), list_(list) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            quietly([&] { ctrl_.List_MouseDown(list_, pos); });
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (list_->acceptDrops() && drag->mimeData()->hasText()) {
                drag->setDropAction(Qt::MoveAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            bool moved = false;
            quietly([&] { moved = ctrl_.List_OLEDragDrop(list_, drop->mimeData()); });
            if (moved) {
                drop->setDropAction(Qt::MoveAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

  private:
    DOVCtrl& ctrl_;
    QListWidget* list_;
};

} // namespace

void DOVCtrl::addListItem(QComboBox* combo, const QString& text) {
    // A combo box selects the first entry added to an empty list by itself; the lists of
    // this control only change their selection when the code or the operator chooses.
    const QSignalBlocker quiet(combo);
    const int index = combo->currentIndex();
    const QString shown = combo->currentText();
    combo->addItem(text);
    if (combo->currentIndex() != index) combo->setCurrentIndex(index);
    if (combo->isEditable() && combo->currentText() != shown) combo->setEditText(shown);
}

void DOVCtrl::LoadGroupsFromDevice() {
    if (!isConnected()) return;
    ui.List1->clear();
    ui.List2->clear();
    ui.List3->clear();
    ui.lblGroup2->setVisible(false);
    ui.List3->setVisible(false);

    // Emptied first: the query goes out even when the register already holds it.
    ui.TXT->setText("");
    ui.TXT->setText(":CHAN? LIST");
    QStringList entries = ui.txtReturn->text().split(',');
    for (QString& e : entries)
        e = trimBlanks(cutLineFeed(e));

    // The frame holds two groups; a third group and any further one are not listed.
    const QList<Group> groups = findGroups(entries);
    for (int g = 0; g < groups.size() && g < 2; ++g) {
        QListWidget* list = g == 0 ? ui.List2 : ui.List3;
        for (int ch = groups[g].master; ch <= groups[g].master + groups[g].members; ++ch)
            list->addItem("CH" + QString::number(ch));
        if (g == 0) {
            ui.cmdParalle->setEnabled(true);
        } else {
            ui.lblGroup2->setVisible(true);
            ui.List3->setVisible(true);
        }
    }
    RefreshChannelList();
}

void DOVCtrl::RefreshChannelList() {
    ui.TXT->setText("");
    ui.TXT->setText(":CHAN? LIST");
    const QStringList chanList = ui.txtReturn->text().split(',');
    ui.TXT->setText("*RDT?");
    const QString rdt = ui.txtReturn->text();
    ui.cmbChannel->clear();
    ui.cmbChannel->clearEditText();
    ui.List1->clear();

    if (!rdt.isEmpty()) {
        const bool groupExists = ui.List2->count() > 1 || ui.List3->count() > 1;
        int n = 0;
        for (const QString& model : rdt.split(',')) {
            if (model == QLatin1String("0")) continue;
            ++n;
            // A channel that the reply leaves out is taken as an independent channel.
            const QString entry = n <= chanList.size() ? cutLineFeed(chanList[n - 1]) : "1";
            if (entry == QLatin1String("0")) continue;
            const QString number = QString::number(n);
            const QString text = "CH" + number + "-" + model;
            if (groupExists) {
                // Only the masters of the frame's groups are listed while a group exists.
                if (ui.List2->count() > 1 && channelOf(ui.List2->item(0)->text()) == number)
                    addListItem(ui.cmbChannel, text + "-G1");
                if (ui.List3->count() > 1 && channelOf(ui.List3->item(0)->text()) == number)
                    addListItem(ui.cmbChannel, text + "-G2");
            } else {
                addListItem(ui.cmbChannel, text);
                // Free for grouping: a channel of a groupable model that neither group list
                // holds (a group list may keep a single channel of the operator's).
                const QString item = "CH" + number;
                const bool inGroupList = listHolds(ui.List2, item) || listHolds(ui.List3, item);
                if (groupable(model) && !inGroupList) ui.List1->addItem(item);
            }
        }
    }
    if (!ownEnabled(ui.cmdParalle) && ui.List1->count() >= 2) ui.cmdParalle->setEnabled(true);
}

void DOVCtrl::BuildChannelList() {
    ui.Text2->setText("*RDT?");
    cmdSendCmd_Click();
    kx::DoEvents();
    waitMs(5 * T());
    kx::DoEvents();
    ui.List1->clear();

    const QString rdt = ui.txtReturn->text();
    if (rdt.isEmpty()) return;
    int n = 0;
    for (const QString& model : rdt.split(',')) {
        if (model == QLatin1String("0")) continue;
        ++n;
        addListItem(ui.cmbChannel, "CH" + QString::number(n) + "-" + model);
        if (groupable(model)) ui.List1->addItem("CH" + QString::number(n));
    }
    ui.cmdParalle->setEnabled(false);
    ui.lblGroup2->setVisible(false);
    ui.List3->setVisible(false);
}

bool DOVCtrl::CanTakeOutOfGroup(QListWidget* list, const QString& item) const {
    if (list == ui.List1 || list->count() < 3) return true;
    const QString ch = channelOf(item);
    return ch == channelOf(list->item(0)->text()) ||
           ch == channelOf(list->item(list->count() - 1)->text());
}

bool DOVCtrl::CanJoinGroup(QListWidget* list, const QString& item) const {
    if (list->count() == 0) return true;
    const int ch = channelNumber(item);
    return ch == channelNumber(list->item(list->count() - 1)->text()) + 1 ||
           ch == channelNumber(list->item(0)->text()) - 1;
}

void DOVCtrl::cmdParalle_Click() {
    // Without a load there is no mode to ask for; the options stay as they are.
    if ((ui.List2->count() >= 2 || ui.List3->count() >= 2) && isConnected()) {
        ui.TXT->setText("");
        ui.TXT->setText(":CONF:PAR:MODE?");
        if (ui.txtReturn->text() == QLatin1String("SYNC"))
            ui.optSync->setChecked(true);
        else
            ui.optPara->setChecked(true);
    }
    ui.fraParallel->setVisible(true);
    ui.fraParallel->raise();
}

void DOVCtrl::cmdParaOK_Click() {
    if (!isConnected()) return;

    // Ungroup what the load has.
    ui.TXT->setText("");
    ui.TXT->setText(":CHAN? LIST");
    QStringList entries = ui.txtReturn->text().split(',');
    for (QString& e : entries)
        e = cutLineFeed(e);
    for (const Group& g : findGroups(entries)) {
        ui.TXT->setText(":CHAN " + QString::number(g.master));
        ui.TXT->setText(":CONF:PAR:UNIT 1");
    }

    // Apply the frame's groups, each from its lowest channel.
    for (QListWidget* list : {ui.List2, ui.List3}) {
        if (list->count() < 2) continue;
        ui.TXT->setText(":CHAN " + channelOf(list->item(0)->text()));
        ui.TXT->setText(":CONF:PAR:UNIT " + QString::number(list->count()));
        waitMs(kGroupApplyWaitMs);
        ui.TXT->setText(ui.optPara->isChecked() ? ":CONF:PAR:MODE 1" : ":CONF:PAR:MODE 0");
    }
    if (ui.List2->count() >= 2 || ui.List3->count() >= 2)
        ui.TXT->setText(":SHOW " + ui.cmbParaDisp->currentText());

    RefreshChannelList();
    ui.fraParallel->setVisible(false);
    if (ui.cmbChannel->count() > 0) ui.cmbChannel->setCurrentIndex(0);
}

void DOVCtrl::cmdParaCancel_Click() {
    ui.fraParallel->setVisible(false);
}

void DOVCtrl::List_MouseDown(QListWidget* list, const QPoint& pos) {
    if (QListWidgetItem* item = list->itemAt(pos)) list->setCurrentItem(item);
    QMimeData* data = List_OLEStartDrag(list);
    if (!data) return; // nothing selected: nothing to drag
    auto* drag = new QDrag(list);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

QMimeData* DOVCtrl::List_OLEStartDrag(QListWidget* list) {
    const QString text = selectedText(list);
    if (text.isEmpty()) return nullptr;
    lstDragSource = list;
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

bool DOVCtrl::List_OLEDragDrop(QListWidget* target, const QMimeData* data) {
    // The dragged item must still be the source list's selected item: that is the item the
    // drop removes from it.
    if (!data || !data->hasText() || !lstDragSource) return false;
    const QString item = data->text();
    if (item.isEmpty() || item == selectedText(target)) return false;
    if (selectedText(lstDragSource) != item) return false;
    if (target != ui.List1 && !CanJoinGroup(target, item)) return false;
    if (!CanTakeOutOfGroup(lstDragSource, item)) return false;
    target->addItem(item);
    const QList<QListWidgetItem*> selected = lstDragSource->selectedItems();
    delete lstDragSource->takeItem(lstDragSource->row(selected.first()));
    return true;
}

void DOVCtrl::wireGroupLists() {
    // The items lie on the list's viewport, which gets the mouse and the drops; whether a
    // list takes drops at all is the list's own flag, which the filter looks at.
    for (QListWidget* list : {ui.List1, ui.List2, ui.List3}) {
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(new GroupListEvents(*this, list));
    }
}

} // namespace kxdevice
