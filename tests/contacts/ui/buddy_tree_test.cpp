// The contact tree's groups: building from the full list, reconciling presence snapshots,
// single moves, HideOffline, and the id index against a plain walk over the groups.
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <random>

#include "buddy_tree_fixture.h"
#include "contacts/ui/buddy_tree_delegate.h"
#include "contacts/ui/buddy_tree_images.h"
#include "conversation/shown_text.h"
#include "conversation/text_codecs.h"
#include "platform/ui/plain_text.h"

namespace quillo::testing {
namespace {

using namespace Qt::StringLiterals;

// ---- Building ----------------------------------------------------------------------------

struct BuildCase {
    // Input lines in the engine's full form and the groups expected from them, as "id:text" in row
    // order.
    const char* name;
    QStringList lines;
    QStringList online;
    QStringList offline;
    friend void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
};

class BuildTest : public BuddyTreeTest, public ::testing::WithParamInterface<BuildCase> {};

// Calls roster.load directly instead of build, so that any event from building stays recorded and
// the final check can prove there were none.
TEST_P(BuildTest, GroupsHoldTheListInItsOrder) {
    const BuildCase& c = GetParam();
    roster.load(ParseBuddyLines(c.lines));

    // There are always two groups, even for an empty list.
    ASSERT_EQ(topLevelCount(), 2);
    EXPECT_EQ(Members(online()), c.online);
    EXPECT_EQ(Members(offline()), c.offline);
    // Each caption ends with its group's member count in parentheses.
    EXPECT_EQ(Text(online()), QStringLiteral("Online (%1)").arg(c.online.size()));
    EXPECT_EQ(Text(offline()), QStringLiteral("Offline (%1)").arg(c.offline.size()));
    for (int i = 0; i < Count(online()); ++i)
        EXPECT_EQ(tree->iconOf(Child(online(), i)), kIconOnline);
    for (int i = 0; i < Count(offline()); ++i)
        EXPECT_EQ(tree->iconOf(Child(offline(), i)), kIconOffline);
    EXPECT_TRUE(tree->isExpanded(online()));
    EXPECT_TRUE(tree->isExpanded(offline()));
    EXPECT_EQ(tree->iconOf(online()), kIconExpanded);
    EXPECT_EQ(tree->iconOf(offline()), kIconExpanded);
    // After a build the online group is current and nothing is selected.
    EXPECT_EQ(tree->currentIndex(), online());
    EXPECT_TRUE(tree->selectedNodes().isEmpty());
    EXPECT_TRUE(events.isEmpty()) << events.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BuildTest,
    ::testing::Values(
        BuildCase{"AnnOnlineBobOffline", {"O1:Ann", "X2: Bob"}, {"1:Ann"}, {"2:Bob"}},
        BuildCase{"NeverSorted",
                  {"X30:Zed", "O20:Yan", "X10:Abe", "O5:Bea"},
                  {"20:Yan", "5:Bea"},
                  {"30:Zed", "10:Abe"}},
        BuildCase{"NamesDecoded",
                  {"O7:Caf\\u00e9 \\u4e2d", "X8:\\u0041nn\\u00"},
                  {u"7:Café 中"_s},
                  {"8:Ann\\u00"}},
        BuildCase{"OnlyOneLeadingBlankGoes",
                  {"X8:  Two", "X9: ", "O10:Tail "},
                  {"10:Tail "},
                  {"8: Two", "9:"}},
        BuildCase{"UnreadableLinesSkipped",
                  {"no colon", ":5", "O:x", "Oabc:Name", "O4:Kept"},
                  {"4:Kept"},
                  {}},
        BuildCase{"AnyOtherLetterIsOffline", {"Z4:Zoe", "o5:Lower"}, {}, {"4:Zoe", "5:Lower"}},
        BuildCase{"DuplicatesBothShown",
                  {"O3:Dup", "O3:Dup again", "X3:Dup offline"},
                  {"3:Dup", "3:Dup again"},
                  {"3:Dup offline"}},
        BuildCase{"LargeIds", {"O100000123456789:Big"}, {"100000123456789:Big"}, {}},
        BuildCase{"Empty", {}, {}, {}}),
    [](const ::testing::TestParamInfo<BuildCase>& row) { return row.param.name; });

// The rows answer through the roster's model what the view, the delegate, the screen reader and
// the other windows read; a report of moves reaches the view as two changes per group, however
// many friends move.
TEST_F(BuddyTreeTest, RowsAnswerThroughTheRostersModel) {
    // Twenty characters longer than kLongestShownName, so the row shows a shortened name and the
    // tooltip has to carry the full one.
    const QString longName(kLongestShownName + 20, u'n');
    // Ann online, then offline a name that is too long with a large id, and a name that looks like
    // markup.
    build({"O7:Ann", "X100000123456789:" + longName, "X8:<b>Bo</b>"});
    const QAbstractItemModel* model = tree->model();
    // Row 0 under top-level row 0 (the online group) is Ann; row 0 under top-level row 1 (the
    // offline group) is the long name.
    const QModelIndex ann = model->index(0, 0, model->index(0, 0));
    const QModelIndex far = model->index(0, 0, model->index(1, 0));
    EXPECT_EQ(ann.data(Qt::DisplayRole).toString(), u"Ann"_s);
    EXPECT_EQ(ann.data(Qt::AccessibleTextRole).toString(), u"Ann, Online"_s);
    EXPECT_EQ(ann.data(RosterModel::IdRole).toLongLong(), 7);
    EXPECT_EQ(tree->iconOf(ann), kIconOnline);
    // A name short enough to show whole gets no tooltip.
    EXPECT_TRUE(tree->toolTipOf(ann).isEmpty());
    // Buddy rows never have children; group rows can, so they lack ItemNeverHasChildren.
    EXPECT_EQ(model->flags(ann),
              Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    EXPECT_EQ(model->flags(online()), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(far.data(RosterModel::IdRole).toLongLong(), 100000123456789);
    EXPECT_EQ(tree->iconOf(far), kIconOffline);
    EXPECT_EQ(far.data(Qt::DisplayRole).toString(), ShownName(longName));
    EXPECT_EQ(tree->toolTipOf(far), plainToolTip(longName));
    // The markup reaches the row as literal text.
    EXPECT_EQ(Text(Child(offline(), 1)), u"<b>Bo</b>"_s) << "text, never markup";
    // A buddy has no children, a row past the group's end is invalid, and a buddy's parent is its
    // group.
    EXPECT_FALSE(model->index(0, 0, ann).isValid());
    EXPECT_FALSE(model->index(3, 0, online()).isValid());
    EXPECT_EQ(ann.parent(), online());

    // Records each removal and insertion as "- group first..last" or "+ group first..last", with
    // group being the group's top-level row.
    QStringList changes;
    QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex& group, int first, int last) {
                         changes.append(
                             QStringLiteral("- %1 %2..%3").arg(group.row()).arg(first).arg(last));
                     });
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& group, int first, int last) {
                         changes.append(
                             QStringLiteral("+ %1 %2..%3").arg(group.row()).arg(first).arg(last));
                     });
    // Ann leaves and both offline entries arrive. Online loses rows 0..0 and gains 0..1; offline
    // loses 0..1 and gains Ann at 0..0. Each group is emptied and refilled in one step.
    roster.applyOnlineSet(Ids({8, 100000123456789}));
    EXPECT_EQ(changes, (QStringList{"- 0 0..0", "+ 0 0..1", "- 1 0..1", "+ 1 0..0"}));
    // Arrivals keep snapshot order: id 8 first, then the large id.
    EXPECT_EQ(Members(online()),
              (QStringList{"8:<b>Bo</b>", "100000123456789:" + ShownName(longName)}));
}

// A second load replaces both groups; Ann's id can no longer be found in the online group.
TEST_F(BuddyTreeTest, BuildingAgainReplacesTheTree) {
    build({"O1:Ann", "X2:Bob"});
    roster.load(ParseBuddyLines({"X3:Cid"}));
    ASSERT_EQ(topLevelCount(), 2);
    EXPECT_EQ(Members(online()), QStringList());
    EXPECT_EQ(Members(offline()), QStringList{"3:Cid"});
    EXPECT_FALSE(tree->findBuddyNode(online(), ContactId(1)).isValid());
}

// ---- A long list -------------------------------------------------------------------------

// 2,500 friends, every tenth online.
QList<BuddyEntry> longList() {
    QStringList lines;
    for (int i = 1; i <= 2500; ++i)
        lines.append((i % 10 == 0 ? u"O"_s : u"X"_s) + QString::number(i) + u":N\\u00e9"_s +
                     QString::number(i));
    return ParseBuddyLines(lines);
}

// The model holds no node per friend to make: a long list is in the view whole as soon as the
// roster has it, and a new list or a clearing replaces it whole.
TEST_F(BuddyTreeTest, ALongListIsInTheViewWholeAtOnce) {
    int built = 0;
    // treeBuilt is counted to check that one load builds the tree once.
    QObject::connect(tree.get(), &BuddyTree::treeBuilt, [&built] { ++built; });
    roster.load(longList());
    EXPECT_EQ(built, 1);
    ASSERT_EQ(topLevelCount(), 2);
    EXPECT_EQ(Text(online()), u"Online (250)"_s);
    EXPECT_EQ(Count(offline()), 2250);
    // The first online entry is id 10, the first multiple of ten; the first offline entry is id 1.
    EXPECT_EQ(Members(online()).first(), u"10:Né10"_s);
    EXPECT_EQ(Members(offline()).first(), u"1:Né1"_s);
    EXPECT_TRUE(tree->isExpanded(online()));
    EXPECT_EQ(tree->currentIndex(), online());
    EXPECT_TRUE(events.isEmpty()) << events.join(u'|').toStdString();

    // A new load replaces the 2500 entries whole. A clear removes even the two groups, leaving no
    // top-level row, whereas an empty load gives two empty groups.
    roster.load(ParseBuddyLines({"O1:Ann"}));
    EXPECT_EQ(Members(online()), QStringList{"1:Ann"});
    EXPECT_EQ(Count(offline()), 0);
    roster.clear();
    EXPECT_EQ(topLevelCount(), 0);
}

// The captions come from strings, and a change made after the build shows at once. The accessible
// text of a buddy also uses the offline caption.
TEST_F(BuddyTreeTest, CaptionsFollowTheLanguage) {
    strings.setText(LanguageKey::OnlineCaption, QStringLiteral("En ligne"));
    strings.setText(LanguageKey::OfflineCaption, QStringLiteral("Hors ligne"));
    build({"O1:Ann", "O2:Bob", "X3:Cid"});
    EXPECT_EQ(Text(online()), QStringLiteral("En ligne (2)"));
    EXPECT_EQ(Text(offline()), QStringLiteral("Hors ligne (1)"));
    strings.setText(LanguageKey::OnlineCaption, QStringLiteral("Online"));
    EXPECT_EQ(Text(online()), QStringLiteral("Online (2)")) << "a new language shows at once";
    EXPECT_EQ(Child(offline(), 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Cid, Hors ligne"));
}

// ---- Presence snapshots ------------------------------------------------------------------

struct SnapshotCase {
    const char* name;
    QStringList lines;
    QList<ContactId> snapshot;
    // What the name lookup answers for ids that are not yet in the tree.
    QHash<qint64, QString> names;
    QStringList online;
    QStringList offline;
    QStringList notices;
    friend void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.name; }
};

class SnapshotTest : public BuddyTreeTest, public ::testing::WithParamInterface<SnapshotCase> {};

// Applies one snapshot to a built tree and checks the groups, captions, icons and notices.
TEST_P(SnapshotTest, MovesAndNotices) {
    const SnapshotCase& c = GetParam();
    // Set before the snapshot so that the fixture's name lookup finds these entries.
    names = c.names;
    build(c.lines);
    roster.applyOnlineSet(c.snapshot);

    EXPECT_EQ(Members(online()), c.online);
    EXPECT_EQ(Members(offline()), c.offline);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(Text(online()), QStringLiteral("Online (%1)").arg(c.online.size()));
    EXPECT_EQ(Text(offline()), QStringLiteral("Offline (%1)").arg(c.offline.size()));
    for (int i = 0; i < Count(online()); ++i)
        EXPECT_EQ(tree->iconOf(Child(online(), i)), kIconOnline);
    for (int i = 0; i < Count(offline()); ++i)
        EXPECT_EQ(tree->iconOf(Child(offline(), i)), kIconOffline);
    // Every notice comes right after the matching change of the conversation's presence.
    for (qsizetype i = 0; i < events.size(); i += 2) {
        ASSERT_LT(i + 1, events.size());
        EXPECT_TRUE(events[i].startsWith(u"tab ")) << events[i].toStdString();
        EXPECT_TRUE(events[i + 1].startsWith(u"notice ")) << events[i + 1].toStdString();
        EXPECT_EQ(events[i].mid(4, 1), events[i + 1].mid(7, 1));
        EXPECT_TRUE(events[i + 1].endsWith(u' ' + events[i].mid(6)));
    }
}

// Readings: leavers go to the end of offline in group order before any arrival, and arrivals join
// online in snapshot order (6, 2, 4 gives 2, 6, 4 online and 5, 1, 3 offline). An unknown id joins
// only if the lookup has a name, decoded. A repeated id moves one more offline duplicate per
// repeat, but adds an unknown id once. An offline duplicate moves even when an online one exists.
// A listed name wins over the lookup.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, SnapshotTest,
    ::testing::Values(
        SnapshotCase{"AnnLeavesBobComes",
                     {"O1:Ann", "X2: Bob"},
                     Ids({2}),
                     {},
                     {"2:Bob"},
                     {"1:Ann"},
                     {"notice - Ann 1", "notice + Bob 2"}},
        SnapshotCase{"LeaversInGroupOrderArrivalsInSnapshotOrder",
                     {"O1:A", "O2:B", "O3:C", "X4:D", "X5:E", "X6:F"},
                     Ids({6, 2, 4}),
                     {},
                     {"2:B", "6:F", "4:D"},
                     {"5:E", "1:A", "3:C"},
                     {"notice - A 1", "notice - C 3", "notice + F 6", "notice + D 4"}},
        SnapshotCase{"NothingChanges", {"O1:A", "X2:B"}, Ids({1}), {}, {"1:A"}, {"2:B"}, {}},
        SnapshotCase{"EmptySnapshotTakesEveryoneOffline",
                     {"O1:A", "X2:B", "O3:C"},
                     {},
                     {},
                     {},
                     {"2:B", "1:A", "3:C"},
                     {"notice - A 1", "notice - C 3"}},
        SnapshotCase{"UnknownIdWithANameJoins",
                     {"O1:A"},
                     Ids({1, 99}),
                     {{99, "New \\u00e9"}},
                     {"1:A", u"99:New é"_s},
                     {},
                     {u"notice + New é 99"_s}},
        SnapshotCase{"UnknownIdWithoutANameIgnored",
                     {"O1:A"},
                     Ids({98, 1}),
                     {{99, "Other"}},
                     {"1:A"},
                     {},
                     {}},
        SnapshotCase{"RepeatedIdMovesOnce",
                     {"X2:B", "O1:A"},
                     Ids({2, 1, 2}),
                     {},
                     {"1:A", "2:B"},
                     {},
                     {"notice + B 2"}},
        SnapshotCase{"RepeatedIdMovesEachDuplicate",
                     {"X2:B", "X2:B again", "X2:B third"},
                     Ids({2, 2}),
                     {},
                     {"2:B", "2:B again"},
                     {"2:B third"},
                     {"notice + B 2", "notice + B again 2"}},
        SnapshotCase{"RepeatedUnknownIdAddedOnce",
                     {},
                     Ids({7, 7}),
                     {{7, "Seven"}},
                     {"7:Seven"},
                     {},
                     {"notice + Seven 7"}},
        SnapshotCase{"DuplicatesLeaveTogether",
                     {"O3:C", "O4:D", "O3:C2"},
                     Ids({4}),
                     {},
                     {"4:D"},
                     {"3:C", "3:C2"},
                     {"notice - C 3", "notice - C2 3"}},
        SnapshotCase{"OnlineAndOfflineDuplicateOnlyOfflineOneMoves",
                     {"O3:On", "X3:Off"},
                     Ids({3}),
                     {},
                     {"3:On", "3:Off"},
                     {},
                     {"notice + Off 3"}},
        SnapshotCase{"KnownNameWinsOverLookup",
                     {"X5:Listed"},
                     Ids({5}),
                     {{5, "From tail"}},
                     {"5:Listed"},
                     {},
                     {"notice + Listed 5"}}),
    [](const ::testing::TestParamInfo<SnapshotCase>& row) { return row.param.name; });

// A snapshot with no list yet creates both groups. Id 8 has no name, so it is left out, and Seven
// joins an open online group.
TEST_F(BuddyTreeTest, SnapshotBeforeAnyListMakesOpenGroups) {
    names = {{7, "Seven"}};
    roster.applyOnlineSet(Ids({7, 8}));
    ASSERT_EQ(topLevelCount(), 2);
    EXPECT_EQ(Text(online()), QStringLiteral("Online (1)"));
    EXPECT_EQ(Text(offline()), QStringLiteral("Offline (0)"));
    EXPECT_EQ(Members(online()), QStringList{"7:Seven"});
    EXPECT_EQ(notices(), QStringList{"notice + Seven 7"});
    EXPECT_TRUE(tree->isExpanded(online())) << "the friend who came is shown";
}

// After clearing, neither group is valid and nothing can be found. A later setPresence adds
// nothing and sends no notice, and a new build works as usual.
TEST_F(BuddyTreeTest, ClearingForgetsTheIndex) {
    build({"O1:Ann", "X2:Bob"});
    roster.clear();
    EXPECT_EQ(topLevelCount(), 0);
    EXPECT_FALSE(tree->onlineGroup().isValid());
    EXPECT_FALSE(tree->findBuddyNode(tree->offlineGroup(), ContactId(2)).isValid());
    roster.setPresence(ContactId(2), true); // the roster forgot Bob too
    EXPECT_EQ(Members(online()), QStringList());
    EXPECT_TRUE(notices().isEmpty());

    build({"O1:Ann", "X2:Bob"});
    EXPECT_EQ(Members(offline()), QStringList{"2:Bob"});
}

// ---- One buddy ---------------------------------------------------------------------------

struct MarkCase {
    const char* name;
    QStringList lines;
    qint64 id;
    bool online;
    QStringList onlineAfter;
    QStringList offlineAfter;
    QStringList notices;
    friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

class MarkTest : public BuddyTreeTest, public ::testing::WithParamInterface<MarkCase> {};

// setPresence moves the first entry of the id from the other group to the end of the target group.
// The lookup name "Never used" shows that it never adds an unknown id.
TEST_P(MarkTest, MovesTheFirstNodeOfTheOtherGroup) {
    const MarkCase& c = GetParam();
    names = {{c.id, "Never used"}};
    build(c.lines);
    roster.setPresence(ContactId(c.id), c.online);
    EXPECT_EQ(Members(online()), c.onlineAfter);
    EXPECT_EQ(Members(offline()), c.offlineAfter);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_EQ(Text(online()), QStringLiteral("Online (%1)").arg(c.onlineAfter.size()));
    EXPECT_EQ(Text(offline()), QStringLiteral("Offline (%1)").arg(c.offlineAfter.size()));
}

// Readings: an entry already in the target group, or an id in no group, changes nothing. Of two
// offline entries of id 2, only the first (B) moves.
INSTANTIATE_TEST_SUITE_P(
    Marks, MarkTest,
    ::testing::Values(MarkCase{"MessageFromOfflineBuddy",
                               {"O1:A", "X2:B", "X3:C"},
                               2,
                               true,
                               {"1:A", "2:B"},
                               {"3:C"},
                               {"notice + B 2"}},
                      MarkCase{"AlreadyOnline", {"O1:A", "X2:B"}, 1, true, {"1:A"}, {"2:B"}, {}},
                      MarkCase{"NotInTheTree", {"O1:A"}, 5, true, {"1:A"}, {}, {}},
                      MarkCase{"SendFoundBuddyOffline",
                               {"O1:A", "O2:B", "X3:C"},
                               1,
                               false,
                               {"2:B"},
                               {"3:C", "1:A"},
                               {"notice - A 1"}},
                      MarkCase{"AlreadyOffline", {"X3:C"}, 3, false, {}, {"3:C"}, {}},
                      MarkCase{"FirstOfTwoDuplicates",
                               {"X2:B", "X2:B2", "O1:A"},
                               2,
                               true,
                               {"1:A", "2:B"},
                               {"2:B2"},
                               {"notice + B 2"}}),
    [](const ::testing::TestParamInfo<MarkCase>& row) { return row.param.name; });

// findBuddyNode searches only the direct children of the group it is given and returns the first
// match, so id 1 finds A at row 0, not A2 at row 2. An invalid group or a buddy node as the group
// yields an invalid index.
TEST_F(BuddyTreeTest, FindsByIdAndSelection) {
    build({"O1:A", "X2:B", "O3:C", "O1:A2"});
    EXPECT_EQ(tree->findBuddyNode(online(), ContactId(1)), Child(online(), 0));
    EXPECT_FALSE(tree->findBuddyNode(online(), ContactId(2)).isValid());
    EXPECT_EQ(tree->findBuddyNode(offline(), ContactId(2)), Child(offline(), 0));
    EXPECT_FALSE(tree->findBuddyNode(QModelIndex(), ContactId(2)).isValid());
    EXPECT_FALSE(tree->findBuddyNode(Child(online(), 0), ContactId(1)).isValid());
    EXPECT_FALSE(tree->findSelectedBuddy(online()).isValid());
    tree->selectNode(Child(online(), 2));
    // Online rows are A 0, C 1, A2 2; with rows 2 and 1 selected, findSelectedBuddy answers row 1.
    tree->selectNode(Child(online(), 1));
    EXPECT_EQ(tree->findSelectedBuddy(online()), Child(online(), 1));
    EXPECT_FALSE(tree->findSelectedBuddy(offline()).isValid());
}

TEST_F(BuddyTreeTest, ReconcilingKeepsSelectionCurrentExpansionAndScroll) {
    // Odd ids are online and even ids offline, 100 of each.
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(
            QStringLiteral("%1%2:Friend %2").arg(i % 2 ? QChar(u'O') : QChar(u'X')).arg(i));
    build(lines);
    // Id 51 stays online. Id 150 is not a multiple of 4, so it stays offline. Id 53 will leave.
    QModelIndex stays = tree->findBuddyNode(online(), ContactId(51));
    QModelIndex staysOffline = tree->findBuddyNode(offline(), ContactId(150));
    QModelIndex leaves = tree->findBuddyNode(online(), ContactId(53));
    tree->selectionModel()->select(staysOffline,
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->select(leaves, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->select(stays, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes 51 current without changing the selection.
    tree->selectionModel()->setCurrentIndex(stays, QItemSelectionModel::NoUpdate);
    // Lets the view lay out its rows so the scroll bar has a range before it is moved.
    QCoreApplication::processEvents();
    tree->verticalScrollBar()->setValue(40);
    const int scroll = tree->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    QList<ContactId> snapshot;
    // Every odd id except 53, plus every multiple of 4: for example 52 comes online, while 150 and
    // 53 end up offline.
    for (int i = 1; i <= 200; ++i) {
        if ((i % 2 && i != 53) || i % 4 == 0) // 53 leaves; every fourth id comes online
            snapshot.append(ContactId(i));
    }
    roster.applyOnlineSet(snapshot);

    // The rows moved: the friends are found again where they are now.
    stays = tree->findBuddyNode(online(), ContactId(51));
    staysOffline = tree->findBuddyNode(offline(), ContactId(150));
    leaves = tree->findBuddyNode(offline(), ContactId(53));
    ASSERT_TRUE(leaves.isValid());
    // Id 53, now offline, has lost its selection, while the two that stayed in their groups keep
    // theirs.
    EXPECT_EQ(tree->selectedNodes(), (QModelIndexList{staysOffline, stays}));
    EXPECT_FALSE(selected(leaves));
    EXPECT_EQ(tree->currentIndex(), stays);
    EXPECT_TRUE(tree->isExpanded(online()));
    EXPECT_TRUE(tree->isExpanded(offline()));
    EXPECT_EQ(tree->verticalScrollBar()->value(), scroll);
}

// A report while the window is in the tray: shown again, the tree is where the user left it,
// not at the current row.
TEST_F(BuddyTreeTest, AHiddenTreeKeepsItsScrollAcrossAReport) {
    QStringList lines;
    // All 200 online, so the list is long enough to scroll.
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("O%1:Friend %1").arg(i));
    build(lines);
    tree->setCurrentIndex(Child(online(), 0));
    QCoreApplication::processEvents();
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    const int scroll = tree->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    // The move of id 150 happens while the tree is hidden, and the test checks the state once it
    // is shown again.
    tree->hide();
    roster.setPresence(ContactId(150), false);
    tree->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->currentIndex(), Child(online(), 0));
    EXPECT_EQ(tree->verticalScrollBar()->value(), scroll);
}

// With HideOffline on, offline buddies are disabled. Bob coming online is enabled at the end of
// the online group (row 1), and Ann going offline is disabled again.
TEST_F(BuddyTreeTest, BuddyLeavingADisabledGroupIsEnabled) {
    build({"O1:A", "X2:B"});
    tree->applyHideOffline(true);
    ASSERT_FALSE(enabled(Child(offline(), 0)));
    roster.setPresence(ContactId(2), true);
    EXPECT_TRUE(enabled(Child(online(), 1)));
    roster.setPresence(ContactId(1), false);
    EXPECT_FALSE(enabled(Child(offline(), 0)));
}

// ---- HideOffline -------------------------------------------------------------------------

TEST_F(BuddyTreeTest, HiddenOfflineGroupRefusesToOpen) {
    // Applied while no groups exist; the setting takes effect on the next build.
    tree->applyHideOffline(true); // before any list: kept for the next build
    build({"O1:A", "X2:B"});
    EXPECT_FALSE(tree->isExpanded(offline()));
    EXPECT_EQ(tree->iconOf(offline()), kIconHidden);
    EXPECT_TRUE(tree->isExpanded(online()));
    EXPECT_EQ(tree->iconOf(online()), kIconExpanded);

    // Neither setExpanded nor the keys below can open the hidden offline group.
    tree->setExpanded(offline(), true);
    EXPECT_FALSE(tree->isExpanded(offline()));
    EXPECT_EQ(tree->iconOf(offline()), kIconHidden);
    // By the keyboard: "+", the right arrow and "*" (the group with everything under it).
    tree->setCurrentIndex(offline());
    // Sent as raw key presses with the offline group current, the way the view receives them from
    // the keyboard.
    for (const int key : {int(Qt::Key_Plus), int(Qt::Key_Right), int(Qt::Key_Asterisk)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(tree.get(), &press);
        EXPECT_FALSE(tree->isExpanded(offline())) << key;
        EXPECT_EQ(tree->iconOf(offline()), kIconHidden) << key;
    }
    EXPECT_TRUE(tree->isExpanded(online()));
}

TEST_F(BuddyTreeTest, ApplyingHideOfflineKeepsTheOnlineSelection) {
    build({"O1:A", "O3:C", "X2:B"});
    tree->selectNode(Child(online(), 1));
    // Both an online and an offline buddy are selected before HideOffline is applied.
    tree->selectNode(Child(offline(), 0));

    tree->applyHideOffline(true);
    EXPECT_FALSE(tree->isExpanded(offline()));
    EXPECT_EQ(tree->iconOf(offline()), kIconHidden);
    EXPECT_TRUE(!enabled(offline()));
    // The offline buddy leaves the selection, and turning HideOffline off again does not bring it
    // back.
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 1)});

    tree->applyHideOffline(false);
    EXPECT_TRUE(tree->isExpanded(offline()));
    EXPECT_EQ(tree->iconOf(offline()), kIconExpanded);
    EXPECT_FALSE(!enabled(offline()));
    EXPECT_FALSE(!enabled(Child(offline(), 0)));
    EXPECT_EQ(tree->selectedNodes(), QModelIndexList{Child(online(), 1)});
}

// A group already closed when hidden gets kIconNone, not the kIconHidden of a group hidden while
// open.
TEST_F(BuddyTreeTest, HidingAClosedOfflineGroupLeavesItWithoutPicture) {
    build({"O1:A", "X2:B"});
    tree->setExpanded(offline(), false);
    EXPECT_EQ(tree->iconOf(offline()), kIconCollapsed);
    tree->applyHideOffline(true);
    EXPECT_EQ(tree->iconOf(offline()), kIconNone);
    EXPECT_FALSE(tree->isExpanded(offline()));
}

// ---- The index against the plain walk ----------------------------------------------------

// The groups as plain lists, changed by walking them for the id in decimal, step by step.
struct ReferenceTree {
    // One entry of a group: its numeric id and the decoded text it shows.
    struct Node {
        qint64 id;
        QString text;
    };
    QList<Node> online, offline;
    QStringList notices;

    // Index of the first entry whose decimal id equals idText, or -1 when there is none.
    static qsizetype find(const QList<Node>& group, const QString& idText) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            if (QString::number(group[i].id) == idText)
                return i;
        }
        return -1;
    }
    void note(const Node& node, bool on) {
        notices.append(QStringLiteral("notice %1 %2 %3")
                           .arg(on ? QChar(u'+') : QChar(u'-'))
                           .arg(node.text, QString::number(node.id)));
    }
    // Expected effect of a snapshot. First, every online entry whose id is not listed moves to the
    // end of offline, in group order. Then, for each listed id in order, the first offline entry
    // with it moves online; failing that, and if no online entry has it, a name from the lookup
    // adds a new entry.
    void update(const QStringList& list, const QHash<qint64, QString>& names) {
        // The index advances only when an entry stays, because takeAt shifts the following entries
        // down.
        for (qsizetype i = 0; i < online.size();) {
            if (list.contains(QString::number(online[i].id))) {
                ++i;
                continue;
            }
            const Node node = online.takeAt(i);
            offline.append(node);
            note(node, false);
        }
        for (const QString& idText : list) {
            const qsizetype off = find(offline, idText);
            if (off >= 0) {
                const Node node = offline.takeAt(off);
                online.append(node);
                note(node, true);
            } else if (find(online, idText) < 0) {
                const QString name = names.value(idText.toLongLong());
                // No name in the lookup: the id is ignored, as the tree does for an unknown id.
                if (name.isEmpty())
                    continue;
                online.append({idText.toLongLong(), DecodeUnicodeEscapes(name)});
                note(online.constLast(), true);
            }
        }
    }
    // Expected effect of a single setPresence: the first entry of the id in the opposite group
    // moves to the end of the target group. An id in no group changes nothing and adds nothing,
    // whatever the lookup knows.
    void mark(const QString& idText, bool on) {
        QList<Node>& from = on ? offline : online;
        const qsizetype at = find(from, idText);
        if (at < 0)
            return;
        const Node node = from.takeAt(at);
        (on ? online : offline).append(node);
        note(node, on);
    }
    static QStringList lines(const QList<Node>& group) {
        QStringList out;
        for (const Node& node : group)
            out.append(QString::number(node.id) + u':' + node.text);
        return out;
    }
};

TEST_F(BuddyTreeTest, IndexGivesTheSameTreeAsWalkingTheGroups) {
    // A fixed seed, so a failing round and step come back on every run.
    std::mt19937 random(20091104);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    constexpr int kIds = 60; // few ids, so that duplicates and repeats are common

    for (int round = 0; round < 20; ++round) {
        QStringList lines;
        ReferenceTree reference;
        // From 0 to 79 entries over 60 ids, so one list often has several entries of an id.
        const int count = pick(80);
        for (int i = 0; i < count; ++i) {
            const qint64 id = 1000 + pick(kIds);
            const bool on = pick(2);
            // The name holds an escape, so the tree has to decode it; the reference stores the
            // decoded text.
            const QString name = QStringLiteral("N%1 \\u00e9%2").arg(id).arg(i);
            lines.append((on ? u'O' : u'X') + QString::number(id) + u':' + name);
            (on ? reference.online : reference.offline).append({id, DecodeUnicodeEscapes(name)});
        }
        names.clear();
        // The lookup covers ten ids beyond those the lists use, each with a two-in-three chance of
        // a name, so snapshots can bring both known and unknown newcomers.
        for (int id = 1000; id < 1000 + kIds + 10; ++id) {
            if (pick(3))
                names.insert(id, QStringLiteral("Tail %1").arg(id));
        }
        build(lines);

        for (int step = 0; step < 15; ++step) {
            // One step in four is a single setPresence; the rest are snapshots of up to 59 ids,
            // repeats allowed, drawn from all 70 ids.
            if (pick(4) == 0) {
                const qint64 id = 1000 + pick(kIds + 10);
                const bool on = pick(2);
                roster.setPresence(ContactId(id), on);
                reference.mark(QString::number(id), on);
            } else {
                QList<ContactId> snapshot;
                QStringList list;
                const int size = pick(kIds);
                for (int i = 0; i < size; ++i) {
                    const qint64 id = 1000 + pick(kIds + 10);
                    snapshot.append(ContactId(id));
                    list.append(QString::number(id));
                }
                roster.applyOnlineSet(snapshot);
                reference.update(list, names);
            }
            ASSERT_EQ(Members(online()), ReferenceTree::lines(reference.online))
                << "round " << round << " step " << step;
            ASSERT_EQ(Members(offline()), ReferenceTree::lines(reference.offline))
                << "round " << round << " step " << step;
            ASSERT_EQ(notices(), reference.notices) << "round " << round << " step " << step;
            // For every id and both groups, the row findBuddyNode returns matches the reference's
            // first entry, or both find nothing.
            for (qint64 id = 1000; id < 1000 + kIds + 10; ++id) {
                for (const bool on : {true, false}) {
                    const qsizetype row = ReferenceTree::find(
                        on ? reference.online : reference.offline, QString::number(id));
                    const QModelIndex found =
                        tree->findBuddyNode(on ? online() : offline(), ContactId(id));
                    ASSERT_EQ(found.isValid() ? found.row() : -1, row)
                        << "id " << id << " round " << round << " step " << step;
                }
            }
            QStringList inRoster; // the roster and its view agree entry by entry
            for (const RosterFriend& person : roster.friends())
                inRoster.append(person.id.toText() + u':' + person.name);
            // The roster lists its friends online first, then offline, each in the order of its
            // group's rows.
            ASSERT_EQ(inRoster, Members(online()) + Members(offline()));
            // The roster's online count agrees with the row count of the online group.
            ASSERT_EQ(roster.onlineCount(), Count(online()));
            ASSERT_EQ(Text(online()), QStringLiteral("Online (%1)").arg(reference.online.size()));
            ASSERT_EQ(Text(offline()),
                      QStringLiteral("Offline (%1)").arg(reference.offline.size()));
        }
    }
}

} // namespace
} // namespace quillo::testing
