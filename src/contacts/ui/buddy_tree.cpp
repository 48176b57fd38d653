#include "contacts/ui/buddy_tree.h"

#include <QAbstractEventDispatcher>
#include <QItemSelection>
#include <QScrollBar>
#include <QTimer>

#include "contacts/ui/buddy_tree_delegate.h"
#include "contacts/ui/buddy_tree_images.h"
#include "contacts/ui/buddy_tree_names.h"
#include "conversation/shown_text.h"
#include "platform/heap_tuning.h"
#include "platform/ui/plain_text.h"
#include "prefs/language_strings.h"

namespace quillo {
namespace {

// From this many contacts on, taking a list in leaves a megabyte or more free in the heap.
constexpr qsizetype kLargeList = 1000;
// Free heap pages go back at the latest this long after a long list was taken in.
constexpr int kHeapReleaseLatestMs = 1000;

} // namespace

BuddyTree::BuddyTree(const Roster& roster, const LanguageStrings& strings, QWidget* parent)
    : QTreeView(parent)
    , model_(roster)
    , delegate_(new BuddyTreeDelegate(this))
    , groupIcons_{kIconCollapsed, kIconCollapsed} {
    setObjectName(QString::fromLatin1(buddy_tree_names::kTree));
    setAccessibleName(strings.text(LanguageKey::msgAccessContacts));
    model_.setGroupWords([&strings](bool online) {
        return strings.text(online ? LanguageKey::OnlineCaption : LanguageKey::OfflineCaption);
    });
    setModel(&model_);
    setHeaderHidden(true);
    delegate_->setIconOf([this](const QModelIndex& node) { return iconOf(node); });
    delegate_->setToolTipOf([this](const QModelIndex& node) { return toolTipOf(node); });
    setItemDelegate(delegate_);
    setIndentation(16);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    createMenu();

    connect(this, &QTreeView::expanded, this, &BuddyTree::nodeExpanded);
    connect(this, &QTreeView::collapsed, this, &BuddyTree::nodeCollapsed);
    connect(&model_, &RosterModel::loadedWhole, this, &BuddyTree::listLoaded);
    connect(&model_, &RosterModel::groupsAboutToChange, this, &BuddyTree::groupsChanging);
    connect(&model_, &RosterModel::groupsChanged, this, &BuddyTree::groupsChanged);
    // A reset drops the selection without telling anyone: the links that act on it would stay
    // on. Cleared while the old rows are still there, it is announced as any change.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { selectionModel()->clearSelection(); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { menuEntry_ = -1; });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& where) {
        // Groups made by a report of moves before any list: they open as a loaded list's do.
        if (!where.isValid()) {
            expand(onlineGroup());
            expand(offlineGroup());
        }
    });
    if (model_.hasGroups())
        listLoaded();
}

BuddyTree::~BuddyTree() {
    // The view lets go of its model before the model, a member, goes.
    disconnect(&model_, nullptr, this, nullptr);
    setModel(nullptr);
}

void BuddyTree::listLoaded() {
    groupIcons_[0] = groupIcons_[1] = kIconCollapsed;
    expand(offlineGroup()); // refused under HideOffline
    expand(onlineGroup());
    selectionModel()->setCurrentIndex(onlineGroup(), QItemSelectionModel::NoUpdate);

    if (model_.memberCount(true) + model_.memberCount(false) >= kLargeList) {
        // Reading thousands of entries leaves megabytes free between the strings that the heap
        // keeps. They go back once the view has painted the list (or after a while, if it is
        // not shown).
        heapReleaseDue_ = true;
        QTimer::singleShot(kHeapReleaseLatestMs, this, &BuddyTree::releaseHeapWhenIdle);
    }
    emit treeBuilt();
}

void BuddyTree::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (heapReleaseDue_)
        releaseHeapWhenIdle();
}

void BuddyTree::releaseHeapWhenIdle() {
    if (!std::exchange(heapReleaseDue_, false))
        return;
    // When this thread next waits for events, a worker gives the free pages back. It holds the
    // heap's lock for milliseconds, which this thread, idle, does not notice; a paint at the
    // same time would wait for it.
    connect(
        QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
        [this] { heapRelease_.post(&GiveBackFreeHeapPages); }, Qt::SingleShotConnection);
}

BuddyTree::ChosenRow BuddyTree::chosenRowOf(const QModelIndex& node) const {
    if (RosterModel::isGroup(node))
        return {true, RosterModel::isOnlineRow(node), -1};
    return {false, RosterModel::isOnlineRow(node), node.data(RosterModel::EntryRole).toLongLong()};
}

QModelIndex BuddyTree::findChosen(const ChosenRow& row) const {
    if (row.group)
        return model_.groupIndex(row.online);
    const QModelIndex node = model_.indexOfEntry(row.entry);
    // A moved buddy is a new row of its group: what was chosen of it stays behind.
    return RosterModel::isOnlineRow(node) == row.online ? node : QModelIndex();
}

void BuddyTree::groupsChanging() {
    chosen_ = {};
    for (const QModelIndex& node : selectedNodes())
        chosen_.selected.append(chosenRowOf(node));
    if (currentIndex().isValid())
        chosen_.current = chosenRowOf(currentIndex());
    chosen_.scroll = verticalScrollBar()->value();
    // One repaint for the whole report, and no scrolling after the current row: a hidden tree
    // would otherwise jump to it when it is shown again.
    chosen_.updates = updatesEnabled();
    chosen_.autoScroll = hasAutoScroll();
    setUpdatesEnabled(false);
    setAutoScroll(false);
}

void BuddyTree::groupsChanged() {
    // Taking the rows out dropped their selection; the ones that stayed get it back, in the order
    // it was made (the bulk-send dialog reads it in that order).
    QItemSelection keep;
    for (const ChosenRow& row : std::as_const(chosen_.selected)) {
        const QModelIndex node = findChosen(row);
        if (node.isValid())
            keep.select(node, node);
    }
    selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (chosen_.current) {
        if (const QModelIndex current = findChosen(*chosen_.current); current.isValid())
            selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(chosen_.scroll);
    setAutoScroll(chosen_.autoScroll);
    setUpdatesEnabled(chosen_.updates);
    chosen_ = {};
}

int BuddyTree::iconOf(const QModelIndex& node) const {
    if (!node.isValid())
        return kIconNone;
    if (RosterModel::isGroup(node))
        return groupIcons_[node.row() == 0 ? 0 : 1];
    return RosterModel::isOnlineRow(node) ? kIconOnline : kIconOffline;
}

QString BuddyTree::toolTipOf(const QModelIndex& node) const {
    const QString name = node.data(RosterModel::WholeNameRole).toString();
    return IsNameCut(name) ? plainToolTip(name) : QString();
}

void BuddyTree::setGroupIcon(const QModelIndex& group, int icon) {
    groupIcons_[group.row() == 0 ? 0 : 1] = icon;
    update(group);
}

QModelIndex BuddyTree::findBuddyNode(const QModelIndex& group, ContactId id) const {
    if (!RosterModel::isGroup(group) || group.model() != &model_)
        return {};
    return model_.firstIndexOf(RosterModel::isOnlineRow(group), id);
}

QModelIndex BuddyTree::findSelectedBuddy(const QModelIndex& group) const {
    if (!RosterModel::isGroup(group))
        return {};
    QModelIndex first;
    for (const QModelIndex& node : selectionModel()->selectedIndexes()) {
        if (node.parent() == group && (!first.isValid() || node.row() < first.row()))
            first = node;
    }
    return first;
}

QModelIndexList BuddyTree::selectedNodes() const {
    return selectionModel()->selectedIndexes();
}

void BuddyTree::selectNode(const QModelIndex& node, bool selected) {
    selectionModel()->select(
        node, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                  QItemSelectionModel::Rows);
}

QList<BuddyTree::SelectedBuddy> BuddyTree::takeSelectedBuddies(qsizetype most) {
    QList<SelectedBuddy> buddies;
    const QModelIndexList selected = selectedNodes();
    QList<QPersistentModelIndex> groups;
    for (qsizetype i = 0; i < selected.size() && i < most; ++i) {
        const QModelIndex& node = selected.at(i);
        if (isBuddyNode(node))
            buddies.append({buddyIdOf(node), node.data().toString()});
        else
            groups.append(node);
    }
    for (const QPersistentModelIndex& group : std::as_const(groups))
        selectNode(group, false);
    return buddies;
}

void BuddyTree::openChatWithNode(const QModelIndex& node) {
    if (!isBuddyNode(node))
        return;
    setCurrentIndex(node);
    emit openChatRequested(buddyIdOf(node), node.data().toString());
}

void BuddyTree::openChatWith(ContactId id) {
    openChatWithNode(findBuddyNode(onlineGroup(), id));
}

void BuddyTree::applyHideOffline(bool hideOffline) {
    hideOffline_ = hideOffline;
    delegate_->setHideOffline(hideOffline);
    viewport()->update();
    const QModelIndex offline = offlineGroup();
    if (!offline.isValid()) {
        model_.setOfflineGroupEnabled(!hideOffline);
        return;
    }
    const QModelIndex kept = findSelectedBuddy(onlineGroup());
    if (hideOffline) {
        // An Offline group that was already closed keeps no picture at all.
        setGroupIcon(offline, kIconNone);
        collapse(offline);
        model_.setOfflineGroupEnabled(false);
    } else {
        model_.setOfflineGroupEnabled(true);
        setGroupIcon(offline, kIconExpanded);
        expand(offline);
    }
    if (kept.isValid())
        selectNode(kept);
}

void BuddyTree::nodeExpanded(const QModelIndex& node) {
    if (!RosterModel::isGroup(node))
        return;
    if (!RosterModel::isOnlineRow(node) && hideOffline_) {
        setGroupIcon(node, kIconHidden);
        collapse(node);
        return;
    }
    setGroupIcon(node, kIconExpanded);
}

void BuddyTree::nodeCollapsed(const QModelIndex& node) {
    if (!RosterModel::isGroup(node))
        return;
    setGroupIcon(node,
                 !RosterModel::isOnlineRow(node) && hideOffline_ ? kIconHidden : kIconCollapsed);
    // Only visible rows stay selected: a closed group's buddies are not sent to by mistake.
    if (const int rows = model_.rowCount(node); rows > 0) {
        selectionModel()->select(
            QItemSelection(model_.index(0, 0, node), model_.index(rows - 1, 0, node)),
            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

} // namespace quillo
