// BuddyTree: what the user does with the tree: clicks, double clicks, the context menu and its
// commands, selecting several nodes with Ctrl, and Enter.
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

#include "contacts/ui/buddy_tree.h"
#include "contacts/ui/buddy_tree_delegate.h"
#include "contacts/ui/buddy_tree_names.h"
#include "platform/ui/menu_letters.h"

namespace quillo {

void BuddyTree::createMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QString::fromLatin1(buddy_tree_names::kContextMenu));
    const auto item = [this](const char* name, const QString& caption) {
        QAction* action = menu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    sendMessage_ = item(buddy_tree_names::kSendMessageCommand, QStringLiteral("Send message"));
    recommend_ =
        item(buddy_tree_names::kRecommendCommand, QStringLiteral("Recommend Quillo For FaceBook"));
    writeWall_ =
        item(buddy_tree_names::kWriteToWallCommand, QStringLiteral("Write to user's wall"));
    sendMail_ = item(buddy_tree_names::kSendMailCommand, QStringLiteral("Send mail"));
    // A letter for each, in the open menu; a language file's captions get theirs again.
    giveMenuLetters(menu_);

    connect(sendMessage_, &QAction::triggered, this, &BuddyTree::sendMessageCommand);
    connect(recommend_, &QAction::triggered, this, &BuddyTree::recommendCommand);
    connect(writeWall_, &QAction::triggered, this, &BuddyTree::wallPostRequested);
    connect(sendMail_, &QAction::triggered, this, &BuddyTree::privateMessageRequested);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit buddyLinksEnabled(selectionHoldsBuddy()); });
}

bool BuddyTree::selectionHoldsBuddy() const {
    const QModelIndexList selected = selectedNodes();
    return std::any_of(selected.cbegin(), selected.cend(),
                       [](const QModelIndex& node) { return isBuddyNode(node); });
}

void BuddyTree::prepareContextMenu(const QPoint& p, bool addToSelection) {
    const QModelIndex node = indexAt(p);
    const bool buddy = isBuddyNode(node);
    menuEntry_ = buddy ? node.data(RosterModel::EntryRole).toLongLong() : -1;

    // The bulk commands act on every selected buddy: a right-click on one of them keeps the
    // selection, one elsewhere starts a new one, so that no earlier right-click lingers in it.
    if (node.isValid()) {
        const auto how = selectionModel()->isSelected(node) || addToSelection
                             ? QItemSelectionModel::Select
                             : QItemSelectionModel::ClearAndSelect;
        selectionModel()->setCurrentIndex(node, how | QItemSelectionModel::Rows);
    }

    sendMail_->setEnabled(buddy);
    writeWall_->setEnabled(buddy);
    const bool oneOnline = buddy && RosterModel::isOnlineRow(node) && selectedNodes().size() < 2;
    sendMessage_->setEnabled(oneOnline);
    recommend_->setEnabled(oneOnline);
}

void BuddyTree::contextMenuEvent(QContextMenuEvent* event) {
    QPoint p = event->pos();
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
        p = visualRect(currentIndex()).center();
    prepareContextMenu(p, event->modifiers() & Qt::ControlModifier);
    menu_->popup(viewport()->mapToGlobal(p));
    event->accept();
}

QModelIndex BuddyTree::menuNode() const {
    // By entry, not by the point: a snapshot while the menu is open may have moved other buddies
    // under it, or this one to the other group; and of two entries of one id, the one clicked.
    return menuEntry_ < 0 ? QModelIndex() : model_.indexOfEntry(menuEntry_);
}

void BuddyTree::sendMessageCommand() {
    openChatWithNode(menuNode());
}

void BuddyTree::recommendCommand() {
    const QModelIndex node = menuNode();
    if (!node.isValid())
        return;
    setCurrentIndex(node);
    emit recommendRequested(buddyIdOf(node), node.data().toString());
}

void BuddyTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The selection stays as it is; the context menu decides what the click selects.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex node = indexAt(pos);
    if (event->button() == Qt::LeftButton && RosterModel::isGroup(node) &&
        (node.flags() & Qt::ItemIsEnabled) &&
        BuddyTreeDelegate::iconArea(visualRect(node)).contains(pos))
        setExpanded(node, !isExpanded(node)); // the group's triangle is its button
    QTreeView::mousePressEvent(event);
}

void BuddyTree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event); // a group opens or closes
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex node = indexAt(event->position().toPoint());
    if (isBuddyNode(node) && RosterModel::isOnlineRow(node))
        openChatWithNode(node);
}

void BuddyTree::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QTreeView::keyPressEvent(event);
        return;
    }
    event->accept();
    const QModelIndex node = currentIndex();
    if (isBuddyNode(node) && RosterModel::isOnlineRow(node))
        openChatWithNode(node);
    else if (RosterModel::isGroup(node) && (node.flags() & Qt::ItemIsEnabled))
        setExpanded(node, !isExpanded(node)); // a group opens and closes as with its triangle
}

QItemSelectionModel::SelectionFlags BuddyTree::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
    // Several nodes are picked with Ctrl only: Shift does not select ranges here.
    const auto* input = event ? dynamic_cast<const QInputEvent*>(event) : nullptr;
    if (input && (input->modifiers() & Qt::ShiftModifier)) {
        std::unique_ptr<QEvent> plain(event->clone());
        static_cast<QInputEvent*>(plain.get())
            ->setModifiers(input->modifiers() & ~Qt::ShiftModifier);
        return QTreeView::selectionCommand(index, plain.get());
    }
    return QTreeView::selectionCommand(index, event);
}

} // namespace quillo
