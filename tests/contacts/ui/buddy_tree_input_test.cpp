// What the user does with the contact tree: the context menu and its enabling rules, clicks,
// double clicks and selecting with Ctrl.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "buddy_tree_fixture.h"

namespace quillo::testing {
namespace {

class BuddyTreeInputTest : public BuddyTreeTest {
protected:
    // Centre of the node's row in viewport coordinates, which is what the synthesized mouse events
    // below take as their position.
    QPoint pointOf(const QModelIndex& node) const { return tree->visualRect(node).center(); }
    // A point 40 pixels in from the left and 3 above the viewport's bottom; with the few rows
    // these tests build, no row reaches down there, so a click at it lands on no node.
    QPoint emptyPoint() const { return QPoint(40, tree->viewport()->height() - 3); }

    // Builds one mouse event and sends it straight to the viewport, where the view handles its
    // mouse input, so the tree reacts before this returns.
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // On a release the button is no longer down, so the held buttons are NoButton; a press or
        // double click reports its own button as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        // The global position is mapped from the viewport, since pos is in the viewport's
        // coordinates.
        QMouseEvent event(type, QPointF(pos), tree->viewport()->mapToGlobal(QPointF(pos)), button,
                          held, modifiers);
        QApplication::sendEvent(tree->viewport(), &event);
    }
    void click(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton, modifiers);
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton, modifiers);
    }
    // Press, release, double click, release: the first click selects the node, and the
    // double-click event is what the tree opens a conversation on.
    void doubleClick(QPoint pos) {
        click(pos);
        mouse(QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton);
    }
    // Press, then the context menu event that arrives between press and release, then release. The
    // menu is hidden at once; the enabled states it was opened with stay on its actions for the
    // tests to read.
    void rightClick(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, pos, Qt::RightButton, modifiers);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos),
                                modifiers);
        QApplication::sendEvent(tree->viewport(), &event);
        mouse(QEvent::MouseButtonRelease, pos, Qt::RightButton);
        tree->popupMenu()->hide();
    }
    // Finds a menu action by object name; enabledItems dereferences the result, so each name it
    // asks for must exist.
    QAction* item(const char* name) const {
        return tree->popupMenu()->findChild<QAction*>(QLatin1String(name));
    }
    // Which of Sendmessage1, RecommendQuilloForFaceBook1, Writetouserswall1, Sendmail1 are on.
    QString enabledItems() const {
        // One character per action in the fixed order below, '1' if enabled; for example "0011"
        // means only the wall post and the mail are on.
        QString flags;
        for (const char* name :
             {"Sendmessage1", "RecommendQuilloForFaceBook1", "Writetouserswall1", "Sendmail1"})
            flags += item(name)->isEnabled() ? u'1' : u'0';
        return flags;
    }
};

// The object names and the action order are checked as well as the captions.
TEST_F(BuddyTreeInputTest, TreeAndMenuCarryTheirNames) {
    EXPECT_EQ(tree->objectName(), QStringLiteral("TreeView1"));
    EXPECT_EQ(tree->popupMenu()->objectName(), QStringLiteral("PopupMenu1"));
    QStringList menu;
    for (const QAction* action : tree->popupMenu()->actions())
        menu.append(action->objectName() + u'=' + action->text());
    // Each with a letter of its own in the open menu.
    EXPECT_EQ(menu,
              (QStringList{"Sendmessage1=&Send message",
                           "RecommendQuilloForFaceBook1=&Recommend Quillo For FaceBook",
                           "Writetouserswall1=&Write to user's wall", "Sendmail1=Send &mail"}));
}

// Where the menu is opened: a buddy of a group (by row; row 1 is among those selected before
// when any is), a group, or below every node.
enum class Target {
    OnlineBuddy,
    SelectedOnlineBuddy,
    OfflineBuddy,
    OnlineGroup,
    OfflineGroup,
    // Opens the menu at emptyPoint rather than on a node.
    Nothing
};

// One row of the menu table: what is selected first, where the menu opens, and what must hold once
// it has opened.
struct MenuCase {
    const char* name;
    int selectedBefore; // online buddies selected with Ctrl first (rows 1, 2, ...)
    Target target;
    // Same order as enabledItems, one '0' or '1' each.
    const char* enabled; // Sendmessage1, RecommendQuilloForFaceBook1, Writetouserswall1, Sendmail1
    bool links;          // the recommendation links, which follow the selection
    // How many nodes selectedNodes reports after the right-click.
    int selectedAfter;
    bool ctrl = false; // the right-click with Ctrl held
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class MenuTest : public BuddyTreeInputTest, public ::testing::WithParamInterface<MenuCase> {};

// Checks the menu's enabled items, the links signal and the selection together for each place the
// menu can be opened.
TEST_P(MenuTest, ItemsFollowTheNodeAndTheSelection) {
    const MenuCase& c = GetParam();
    // Online rows are Ann 0, Bea 1, Cid 2; the offline group holds only Dan.
    build({"O1:Ann", "O2:Bea", "O3:Cid", "X4:Dan"});
    // With selectedBefore 2 this Ctrl-clicks Bea and Cid; Ann, row 0, is never selected
    // beforehand.
    for (int row = 1; row <= c.selectedBefore; ++row)
        click(pointOf(Child(online(), row)), Qt::ControlModifier);
    QModelIndex node;
    switch (c.target) {
    case Target::OnlineBuddy:
        node = Child(online(), 0);
        break;
    case Target::SelectedOnlineBuddy:
        // Bea, who is in the earlier selection whenever selectedBefore is at least 1.
        node = Child(online(), 1);
        break;
    case Target::OfflineBuddy:
        node = Child(offline(), 0);
        break;
    case Target::OnlineGroup:
        node = online();
        break;
    case Target::OfflineGroup:
        node = offline();
        break;
    case Target::Nothing:
        break;
    }
    // Dropped so that only what the right-click itself signals is checked.
    events.clear();

    rightClick(node.isValid() ? pointOf(node) : emptyPoint(),
               c.ctrl ? Qt::ControlModifier : Qt::NoModifier);

    EXPECT_EQ(enabledItems(), QString::fromLatin1(c.enabled));
    EXPECT_EQ(tree->selectionHoldsBuddy(), c.links);
    // The links signal may not fire when its state does not change; when it does, its last word
    // must agree with selectionHoldsBuddy.
    if (!events.isEmpty()) {
        EXPECT_EQ(events.last(), c.links ? "links on" : "links off");
    }
    EXPECT_EQ(tree->selectedNodes().size(), c.selectedAfter);
    // The node the menu opened on is always selected and current; for Nothing there is no node to
    // check.
    if (node.isValid()) {
        EXPECT_TRUE(selected(node));
        EXPECT_EQ(tree->currentIndex(), node);
    }
}

// Readings: with two selected, right-clicking Bea keeps both (2) and leaves only wall post and
// mail on; Ctrl on Ann adds her to Bea, giving 2 and "0011"; a group takes every item off and the
// links with it; below the nodes the earlier single selection and its links remain.
INSTANTIATE_TEST_SUITE_P(
    Points, MenuTest,
    ::testing::Values(
        MenuCase{"OnlineBuddy", 0, Target::OnlineBuddy, "1111", true, 1},
        // An unselected buddy becomes the selection: nothing of an earlier one lingers.
        MenuCase{"OnlineBuddyWithOneOtherSelected", 1, Target::OnlineBuddy, "1111", true, 1},
        MenuCase{"OnlineBuddyWithTwoSelected", 2, Target::OnlineBuddy, "1111", true, 1},
        // A selected one keeps the selection, for the bulk commands.
        MenuCase{"SelectedBuddyKeepsTheSelection", 2, Target::SelectedOnlineBuddy, "0011", true, 2},
        MenuCase{"CtrlAddsToTheSelection", 1, Target::OnlineBuddy, "0011", true, 2, true},
        MenuCase{"OfflineBuddy", 0, Target::OfflineBuddy, "0011", true, 1},
        MenuCase{"OnlineGroup", 0, Target::OnlineGroup, "0000", false, 1},
        MenuCase{"OfflineGroup", 1, Target::OfflineGroup, "0000", false, 1},
        MenuCase{"BelowTheNodes", 1, Target::Nothing, "0000", true, 1}),
    [](const ::testing::TestParamInfo<MenuCase>& row) { return row.param.name; });

// The commands name the buddy the menu was opened on even after a snapshot has moved the rows
// beneath the open menu.
TEST_F(BuddyTreeInputTest, MenuCommandsActOnTheBuddyTheMenuWasOpenedOn) {
    build({"O1:Ann", "O2:Bea", "X3:Cid"});
    // Opens on Bea, online row 1.
    rightClick(pointOf(Child(online(), 1)));
    // A snapshot while the menu is open puts Cid where Bea was.
    roster.applyOnlineSet(Ids({2, 3}));
    events.clear();

    item("Sendmessage1")->trigger();
    item("RecommendQuilloForFaceBook1")->trigger();
    item("Writetouserswall1")->trigger();
    item("Sendmail1")->trigger();
    // Chat and recommend carry Bea's id and name; the wall post and private message signals carry
    // neither.
    EXPECT_EQ(events,
              (QStringList{"chat 2 Bea", "recommend 2 Bea", "wall post", "private message"}));
    // The selection followed Bea to her new row, row 0.
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 0)});
}

// Of two entries of one id, the menu's commands name the one it was opened on.
TEST_F(BuddyTreeInputTest, MenuCommandsActOnTheEntryClickedAmongDuplicates) {
    // Two online entries share id 1; row 1 is "Ann at work".
    build({"O1:Ann", "O1:Ann at work"});
    rightClick(pointOf(Child(online(), 1)));
    events.clear();
    item("RecommendQuilloForFaceBook1")->trigger();
    EXPECT_EQ(events, QStringList{"recommend 1 Ann at work"});
}

// A new list or a clearing takes the selection with the old rows: the links that act on it
// go off with it.
TEST_F(BuddyTreeInputTest, TheLinksGoOffWhenTheListGoes) {
    // Runs once with roster.clear and once with a new list, both from the same starting state.
    for (const bool reload : {false, true}) {
        build({"O1:Ann", "X2:Bob"});
        click(pointOf(Child(online(), 0)));
        // Asserted, so that "links off" at the end shows a change caused by the list going and not
        // a leftover state.
        ASSERT_EQ(events.last(), QStringLiteral("links on"));
        if (reload)
            roster.load(ParseBuddyLines({"O3:Cid"}));
        else
            roster.clear();
        EXPECT_EQ(events.last(), QStringLiteral("links off")) << "reload " << reload;
        EXPECT_TRUE(tree->selectedNodes().isEmpty());
        EXPECT_FALSE(tree->selectionHoldsBuddy());
    }
}

TEST_F(BuddyTreeInputTest, MenuCommandsOnAGroupDoNothing) {
    build({"O1:Ann"});
    // The menu is opened on the online group itself, not on a buddy.
    rightClick(pointOf(online()));
    events.clear();
    item("Sendmessage1")->trigger();
    item("RecommendQuilloForFaceBook1")->trigger();
    // The joined events are printed on failure to show what was emitted.
    EXPECT_TRUE(events.isEmpty()) << events.join(u'|').toStdString();
}

// A keyboard context menu event ignores its position and opens the menu on the current node, here
// Bob offline, so the items match a right-click on an offline buddy.
TEST_F(BuddyTreeInputTest, KeyboardMenuOpensOnTheCurrentNode) {
    build({"O1:Ann", "X2:Bob"});
    tree->setCurrentIndex(Child(offline(), 0));
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                            tree->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(tree->viewport(), &event);
    tree->popupMenu()->hide();
    EXPECT_EQ(enabledItems(), QStringLiteral("0011"));
}

// events holds the expected "chat" lines; an empty list means no conversation opens.
struct DoubleClickCase {
    const char* name;
    Target target;
    QStringList events;
    friend void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }
};

class DoubleClickTest : public BuddyTreeInputTest,
                        public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, OnlyOnlineBuddiesOpenAConversation) {
    const DoubleClickCase& c = GetParam();
    build({"O1:Ann", "X2:Bob"});
    // Any target other than the two buddy ones falls to the online group.
    QModelIndex node = c.target == Target::OnlineBuddy    ? Child(online(), 0)
                       : c.target == Target::OfflineBuddy ? Child(offline(), 0)
                                                          : online();
    // The point is taken before events is cleared, so only the double click's own events are
    // compared.
    const QPoint at = pointOf(node);
    events.clear();
    doubleClick(at);
    // Only chat lines are compared; the links signals the first click sends do not matter here.
    EXPECT_EQ(events.filter(QStringLiteral("chat ")), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, DoubleClickTest,
    ::testing::Values(DoubleClickCase{"OnlineBuddy", Target::OnlineBuddy, {"chat 1 Ann"}},
                      DoubleClickCase{"OfflineBuddy", Target::OfflineBuddy, {}},
                      DoubleClickCase{"Group", Target::OnlineGroup, {}}),
    [](const ::testing::TestParamInfo<DoubleClickCase>& row) { return row.param.name; });

// A sequence of four left clicks: an offline buddy turns the links on, a group turns them off, an
// online buddy on again, and empty space off. Unlike a right-click below the nodes, a left click
// there clears the selection.
TEST_F(BuddyTreeInputTest, ClickSwitchesTheRecommendationLinks) {
    build({"O1:Ann", "X2:Bob"});
    click(pointOf(Child(offline(), 0)));
    click(pointOf(online()));
    click(pointOf(Child(online(), 0)));
    click(emptyPoint());
    EXPECT_EQ(events, (QStringList{"links on", "links off", "links on", "links off"}));
}

// Ctrl adds each clicked node to the selection, in click order. Shift does not extend a range: it
// acts as a plain click, leaving only Cid selected.
TEST_F(BuddyTreeInputTest, SeveralNodesAreSelectedWithCtrlOnly) {
    build({"O1:Ann", "O2:Bea", "O3:Cid", "X4:Dan"});
    click(pointOf(Child(online(), 0)));
    click(pointOf(Child(offline(), 0)), Qt::ControlModifier);
    click(pointOf(Child(online(), 1)), Qt::ControlModifier);
    EXPECT_EQ(tree->selectedNodes(),
              (QModelIndexList{Child(online(), 0), Child(offline(), 0), Child(online(), 1)}));
    click(pointOf(Child(online(), 2)), Qt::ShiftModifier);
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 2)});
}

// A right press and release with no context menu event leaves the earlier selection alone; any
// change of selection on a right-click comes from the menu.
TEST_F(BuddyTreeInputTest, RightPressLeavesTheSelectionToTheMenu) {
    build({"O1:Ann", "O2:Bea"});
    click(pointOf(Child(online(), 0)));
    mouse(QEvent::MouseButtonPress, pointOf(Child(online(), 1)), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, pointOf(Child(online(), 1)), Qt::RightButton);
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 0)});
}

// Clicks 6 and 8 pixels into the group's row from its top-left corner. The group starts open, so
// the first click closes it and the second opens it again, the group's icon changing each time.
TEST_F(BuddyTreeInputTest, ClickOnTheTriangleOpensAndClosesAGroup) {
    build({"O1:Ann"});
    const QPoint triangle = tree->visualRect(online()).topLeft() + QPoint(6, 8);
    click(triangle);
    EXPECT_FALSE(tree->isExpanded(online()));
    EXPECT_EQ(tree->iconOf(online()), 2);
    click(triangle);
    EXPECT_TRUE(tree->isExpanded(online()));
    EXPECT_EQ(tree->iconOf(online()), 3);
}

// Collapsing the offline group takes Bob out of the selection and keeps Ann.
TEST_F(BuddyTreeInputTest, ClosingAGroupDeselectsItsBuddies) {
    build({"O1:Ann", "X2:Bob"});
    click(pointOf(Child(online(), 0)));
    click(pointOf(Child(offline(), 0)), Qt::ControlModifier);
    tree->setExpanded(offline(), false);
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 0)});
}

// Bob (2) is offline and 9 is in no group, so neither opens anything; only Ann opens a chat, and
// she becomes the single selected node.
TEST_F(BuddyTreeInputTest, NoticeClickOpensOnlyOnlineBuddies) {
    build({"O1:Ann", "X2:Bob"});
    tree->openChatWith(ContactId(2));
    tree->openChatWith(ContactId(9));
    tree->openChatWith(ContactId(1));
    EXPECT_EQ(events.filter(QStringLiteral("chat ")), QStringList{"chat 1 Ann"});
    EXPECT_TRUE(events.contains(QStringLiteral("links on"))) << "the links follow the selection";
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 0)});
}

} // namespace
} // namespace quillo::testing
