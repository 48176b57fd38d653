// The contact tree with 5,000 friends, on a shown window of the offscreen platform.
//
//  - BuddyTree/Build: the roster loads the full list, nobody online, and the tree shows it.
//  - BuddyTree/Reconcile/Indexed: the roster applies a snapshot of all 5,000 ids in another
//    order, so that every friend moves to the Online group, and the tree follows its model,
//    which takes the moves by the roster's entry numbers.
//  - BuddyTree/Reconcile/LinearSearch: the same snapshot on a plain QTreeWidget holding the same
//    two groups, done the straightforward way: for each Online node a scan of the snapshot, for
//    each id a walk over the group comparing each node's id in decimal, each move one node taken
//    and one added.
// Both reconciles start from a freshly built tree (not timed) and end once the window has
// handled the events they left. Main checks that both give the same groups, then prints the
// figures and their ratio.
#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "contacts/buddy_entry.h"
#include "contacts/roster.h"
#include "contacts/ui/buddy_tree.h"
#include "conversation/display_text.h"
#include "prefs/language_strings.h"
#include "ratio_reporter.h"

namespace {

using quillo::BuddyTree;
using quillo::ContactId;

constexpr int kFriends = 5000;

struct Account {
    QList<quillo::BuddyEntry> contacts; // everyone offline
    QList<ContactId> snapshot;          // everyone online, shuffled
};

const Account& account() {
    static const Account built = [] {
        Account a;
        QStringList lines;
        for (int i = 0; i < kFriends; ++i) {
            const qint64 id = Q_INT64_C(100000000000000) + qint64(i) * 7919;
            lines.append(QStringLiteral("X%1:Friend \\u00e9 %2").arg(id).arg(i));
            a.snapshot.append(ContactId(id));
        }
        a.contacts = quillo::ParseBuddyLines(lines);
        std::shuffle(a.snapshot.begin(), a.snapshot.end(), std::mt19937(2009));
        return a;
    }();
    return built;
}

const quillo::LanguageStrings& strings() {
    static const quillo::LanguageStrings texts;
    return texts;
}

// A tree shown on screen and the roster it shows.
struct ShownTree {
    quillo::Roster roster;
    std::unique_ptr<BuddyTree> tree;
    BuddyTree* operator->() const { return tree.get(); }
    BuddyTree& operator*() const { return *tree; }
};

std::unique_ptr<ShownTree> shownTree() {
    auto shown = std::make_unique<ShownTree>();
    shown->tree = std::make_unique<BuddyTree>(shown->roster, strings());
    shown->tree->resize(260, 600);
    shown->tree->show();
    QCoreApplication::processEvents();
    return shown;
}

// The straightforward tree: a QTreeWidget whose nodes carry the id as data.
std::unique_ptr<QTreeWidget> plainTree(const QList<quillo::BuddyEntry>& contacts) {
    auto tree = std::make_unique<QTreeWidget>();
    tree->setHeaderHidden(true);
    auto* online = new QTreeWidgetItem(QStringList{QStringLiteral("Online")});
    auto* offline = new QTreeWidgetItem(QStringList{QStringLiteral("Offline")});
    for (const quillo::BuddyEntry& entry : contacts) {
        auto* node = new QTreeWidgetItem(QStringList{quillo::DisplayName(entry.name)});
        node->setData(0, Qt::UserRole, entry.id.value());
        (entry.online ? online : offline)->addChild(node);
    }
    tree->addTopLevelItems({online, offline});
    online->setExpanded(true);
    offline->setExpanded(true);
    tree->resize(260, 600);
    tree->show();
    QCoreApplication::processEvents();
    return tree;
}

QTreeWidgetItem* findLinear(QTreeWidgetItem* group, const QString& idText) {
    for (int i = 0; i < group->childCount(); ++i) {
        if (QString::number(group->child(i)->data(0, Qt::UserRole).toLongLong()) == idText)
            return group->child(i);
    }
    return nullptr;
}

void moveLinear(QTreeWidgetItem* node, QTreeWidgetItem* to) {
    QTreeWidgetItem* from = node->parent();
    from->takeChild(from->indexOfChild(node));
    to->addChild(node);
}

// The snapshot reconciled by walking the groups; ids compared as decimal text.
void reconcileLinear(QTreeWidget& tree, const QList<ContactId>& snapshot) {
    QStringList list;
    for (const ContactId id : snapshot)
        list.append(id.toText());
    tree.setUpdatesEnabled(false);
    QTreeWidgetItem* online = tree.topLevelItem(0);
    QTreeWidgetItem* offline = tree.topLevelItem(1);
    for (int i = 0; i < online->childCount();) {
        QTreeWidgetItem* node = online->child(i);
        if (list.contains(QString::number(node->data(0, Qt::UserRole).toLongLong())))
            ++i;
        else
            moveLinear(node, offline);
    }
    for (const QString& idText : std::as_const(list)) {
        if (QTreeWidgetItem* node = findLinear(offline, idText))
            moveLinear(node, online);
    }
    online->setText(0, QStringLiteral("Online (%1)").arg(online->childCount()));
    offline->setText(0, QStringLiteral("Offline (%1)").arg(offline->childCount()));
    tree.setUpdatesEnabled(true);
}

void Build(benchmark::State& state) {
    const Account& a = account();
    const std::unique_ptr<ShownTree> tree = shownTree();
    for (auto _ : state) {
        tree->roster.load(a.contacts);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Build)->Name("BuddyTree/Build")->Unit(benchmark::kMillisecond);

void Indexed(benchmark::State& state) {
    const Account& a = account();
    const std::unique_ptr<ShownTree> tree = shownTree();
    for (auto _ : state) {
        state.PauseTiming();
        tree->roster.load(a.contacts);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        tree->roster.applyOnlineSet(a.snapshot);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(Indexed)->Name("BuddyTree/Reconcile/Indexed")->Unit(benchmark::kMillisecond);

void LinearSearch(benchmark::State& state) {
    const Account& a = account();
    // Made before and freed after the timed loop: only the reconcile counts.
    std::vector<std::unique_ptr<QTreeWidget>> trees;
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i)
        trees.push_back(plainTree(a.contacts));
    std::size_t next = 0;
    for (auto _ : state) {
        reconcileLinear(*trees.at(next++), a.snapshot);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(LinearSearch)
    ->Name("BuddyTree/Reconcile/LinearSearch")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

QStringList members(const QAbstractItemModel& model, const QModelIndex& group) {
    QStringList lines;
    for (int i = 0; i < model.rowCount(group); ++i) {
        const QModelIndex node = model.index(i, 0, group);
        lines.append(QString::number(node.data(Qt::UserRole).toLongLong()) + u':' +
                     node.data().toString());
    }
    return lines;
}

bool sameResult() {
    const Account& a = account();
    const std::unique_ptr<ShownTree> fast = shownTree();
    fast->roster.load(a.contacts);
    const std::unique_ptr<QTreeWidget> slow = plainTree(a.contacts);
    fast->roster.applyOnlineSet(a.snapshot);
    reconcileLinear(*slow, a.snapshot);
    const QAbstractItemModel& model = *(*fast)->model();
    const QStringList online = members(model, (*fast)->onlineGroup());
    return online.size() == kFriends &&
           online == members(*slow->model(), slow->model()->index(0, 0)) &&
           (*fast)->onlineGroup().data().toString() == slow->topLevelItem(0)->text(0) &&
           model.rowCount((*fast)->offlineGroup()) == 0 && slow->topLevelItem(1)->childCount() == 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!sameResult()) {
        std::fprintf(stderr, "the indexed and the linear reconcile disagree\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto build = reporter.seconds.find("BuddyTree/Build");
    const auto indexed = reporter.seconds.find("BuddyTree/Reconcile/Indexed");
    const auto linear = reporter.seconds.find("BuddyTree/Reconcile/LinearSearch/iterations:2");
    if (build != reporter.seconds.end())
        std::printf("BuddyTree, %d friends: build %.2f ms\n", kFriends, build->second);
    if (indexed != reporter.seconds.end() && linear != reporter.seconds.end() &&
        indexed->second > 0)
        std::printf("BuddyTree, %d-id snapshot, every friend moving: %.2f ms indexed, %.1f ms "
                    "linear search, %.0fx faster\n",
                    kFriends, indexed->second, linear->second, linear->second / indexed->second);
    benchmark::Shutdown();
    return 0;
}
