#pragma once
// BuddyTree: the contact tree TreeView1 of the main window, a view of the session's roster
// (contacts/roster.h) through its item model (contacts/roster_model.h). Two top-level groups,
// Online first and Offline second, captioned with their member counts; under them one row per
// roster entry, its text the decoded display name. The roster decides who is where, the model
// follows its reports; the tree only shows them, keeps what the user had chosen (the selection,
// the current row, the scroll position) across a report, and draws every row itself.
//
// What the tree asks of the rest of the program it asks through its signals, which the main
// window connects: opening a conversation, the recommendation, the bulk-send dialog (which reads
// selectedBuddies() itself), and the two links of the recommendation panel.
//
// Thread: main thread only. The tree owns its model, its delegate and its context menu; the
// roster and the language strings must outlive it.

#include <QList>
#include <QPoint>
#include <QTreeView>
#include <optional>

#include "contacts/roster.h"
#include "contacts/roster_model.h"
#include "session/contact_id.h"
#include "session/worker_pool.h"

class QAction;
class QMenu;

namespace quillo {

class BuddyTreeDelegate;
class LanguageStrings;

class BuddyTree final : public QTreeView {
    Q_OBJECT
public:
    // A selected friend, as the bulk commands take them.
    struct SelectedBuddy {
        ContactId id;
        QString name; // as shown
    };

    // Shows roster, as it is and from now on; the roster must outlive the tree.
    BuddyTree(const Roster& roster, const LanguageStrings& strings, QWidget* parent = nullptr);
    ~BuddyTree() override;

    // The HideOffline setting: while on, the Offline group refuses to open. With the tree built,
    // also applies it at once: on collapses and disables the Offline group, off opens and
    // enables it; the first selected Online buddy stays selected.
    void applyHideOffline(bool hideOffline);
    bool hideOffline() const { return hideOffline_; }

    // The groups' rows; invalid while the tree is empty.
    QModelIndex onlineGroup() const { return model_.groupIndex(true); }
    QModelIndex offlineGroup() const { return model_.groupIndex(false); }
    // The first row of group with id; invalid if there is none.
    QModelIndex findBuddyNode(const QModelIndex& group, ContactId id) const;
    // The first selected row of group, in the group's order; invalid if there is none.
    QModelIndex findSelectedBuddy(const QModelIndex& group) const;
    // Selects node (alone) and asks for its conversation.
    void openChatWithNode(const QModelIndex& node);
    // A clicked notice: opens the conversation with id if id is in the Online group.
    void openChatWith(quillo::ContactId id);

    // The selected rows in the order they were selected, groups included.
    QModelIndexList selectedNodes() const;
    // The friends among the first `most` selected rows, in the order they were selected; the
    // groups among them are deselected (and still count).
    QList<SelectedBuddy> takeSelectedBuddies(qsizetype most);
    void selectNode(const QModelIndex& node, bool selected = true);

    static bool isBuddyNode(const QModelIndex& node) { return RosterModel::isFriend(node); }
    static ContactId buddyIdOf(const QModelIndex& node) { return RosterModel::idOf(node); }
    // The row's picture in ImageList1 (BuddyIcon), kIconNone for none.
    int iconOf(const QModelIndex& node) const;
    // What the row's tooltip says: the whole name of a friend whose name is cut, else nothing.
    QString toolTipOf(const QModelIndex& node) const;

    // PopupMenu1 and its items Sendmessage1, RecommendQuilloForFaceBook1, Writetouserswall1 and
    // Sendmail1, found by those object names.
    QMenu* popupMenu() const { return menu_; }
    // What opening the menu at p (viewport coordinates) does before it shows, as desktops do: a
    // node that is not selected becomes the selection (with addToSelection, as with Ctrl, it
    // joins it); a selected one keeps the selection as it is. Then the items are enabled for
    // the node at p and the selection.
    void prepareContextMenu(const QPoint& p, bool addToSelection = false);
    // The selection holds at least one buddy (the bulk commands and their links act on it).
    bool selectionHoldsBuddy() const;

signals:
    // The roster's loaded list is in the tree, whole.
    void treeBuilt();
    // A conversation with the buddy is to be opened and brought to the front.
    void openChatRequested(quillo::ContactId id, const QString& name);
    // The product is to be recommended to the buddy by chat message.
    void recommendRequested(quillo::ContactId id, const QString& name);
    // The bulk-send dialog is to be opened for the selected buddies, for wall posts or private
    // messages (the menu's commands: no text filled in).
    void wallPostRequested();
    void privateMessageRequested();
    // lbSendMail and lbSendWall of the recommendation panel: enabled while the selection holds
    // a buddy (selectionHoldsBuddy), emitted whenever the selection changes.
    void buddyLinksEnabled(bool enabled);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter on an online buddy opens the conversation, as a double click does.
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void paintEvent(QPaintEvent* event) override;

private:
    // What the user had chosen before a report of moves: entries, not rows.
    struct ChosenRow {
        bool group = false; // a group's row (online tells which) or an entry's
        bool online = false;
        qsizetype entry = -1;
    };
    struct Chosen {
        QList<ChosenRow> selected; // in the order they were selected
        std::optional<ChosenRow> current;
        int scroll = 0;
        bool updates = true;
        bool autoScroll = true;
    };

    ChosenRow chosenRowOf(const QModelIndex& node) const;
    // Where the row is now; invalid when it is gone or has moved to the other group.
    QModelIndex findChosen(const ChosenRow& row) const;

    void listLoaded();
    void groupsChanging();
    void groupsChanged();
    void createMenu();
    void releaseHeapWhenIdle();
    void setGroupIcon(const QModelIndex& group, int icon);
    void nodeExpanded(const QModelIndex& node);
    void nodeCollapsed(const QModelIndex& node);
    // The entry the context menu was opened on, wherever a report has moved it since.
    QModelIndex menuNode() const;
    void sendMessageCommand();
    void recommendCommand();

    RosterModel model_;
    BuddyTreeDelegate* delegate_;
    QMenu* menu_ = nullptr;
    QAction* sendMessage_ = nullptr;
    QAction* recommend_ = nullptr;
    QAction* writeWall_ = nullptr;
    QAction* sendMail_ = nullptr;

    // The groups' pictures ([0] Online, [1] Offline): they follow opening and closing, and
    // HideOffline.
    int groupIcons_[2];
    Chosen chosen_;
    bool hideOffline_ = false;
    qsizetype menuEntry_ = -1; // RosterModel::EntryRole of the menu's friend, -1 for none
    // Gives the heap's free pages back after a long list was taken in (GiveBackFreeHeapPages).
    WorkerPool heapRelease_{QStringLiteral("heap release"), 1};
    bool heapReleaseDue_ = false;
};

} // namespace quillo
