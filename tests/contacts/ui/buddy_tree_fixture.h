#pragma once
// Shared by the contact tree's tests: a tree on a visible window of its own showing a roster the
// test feeds, its groups read back as "id:text" lines, and every signal of the tree and every
// roster move recorded as one line of text.

#include <QApplication>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "contacts/buddy_entry.h"
#include "contacts/roster.h"
#include "contacts/ui/buddy_tree.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"

namespace quillo::testing {

// The row'th row under group (a group's row, or the tree's top level for an invalid one).
inline QModelIndex Child(const QModelIndex& group, int row) {
    return group.isValid() ? group.model()->index(row, 0, group) : QModelIndex();
}

inline int Count(const QModelIndex& group) {
    return group.isValid() ? group.model()->rowCount(group) : 0;
}

inline QString Text(const QModelIndex& node) {
    return node.data().toString();
}

// "id:text" for every child of group, in order.
inline QStringList Members(const QModelIndex& group) {
    QStringList lines;
    for (int i = 0; i < Count(group); ++i)
        lines.append(BuddyTree::buddyIdOf(Child(group, i)).toText() + u':' + Text(Child(group, i)));
    return lines;
}

inline QList<ContactId> Ids(std::initializer_list<qint64> values) {
    QList<ContactId> ids;
    for (const qint64 value : values)
        ids.append(ContactId(value));
    return ids;
}

class BuddyTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<BuddyTree>(roster, strings);
        tree->resize(300, 400);
        tree->show();
        roster.setNameLookup([this](ContactId id) { return names.value(id.value()); });
        // What the program makes of each move: the tab's presence, then the notice.
        QObject::connect(&roster, &Roster::moved, [this](const QList<PresenceMove>& moves) {
            for (const PresenceMove& move : moves) {
                const QChar sign = move.online ? QChar(u'+') : QChar(u'-');
                events.append(QStringLiteral("tab %1 %2").arg(sign).arg(move.id.toText()));
                events.append(
                    QStringLiteral("notice %1 %2 %3").arg(sign).arg(move.name, move.id.toText()));
            }
        });
        QObject::connect(tree.get(), &BuddyTree::openChatRequested,
                         [this](ContactId id, const QString& name) {
                             events.append(QStringLiteral("chat %1 %2").arg(id.toText(), name));
                         });
        QObject::connect(
            tree.get(), &BuddyTree::recommendRequested, [this](ContactId id, const QString& name) {
                events.append(QStringLiteral("recommend %1 %2").arg(id.toText(), name));
            });
        QObject::connect(tree.get(), &BuddyTree::wallPostRequested,
                         [this] { events.append(QStringLiteral("wall post")); });
        QObject::connect(tree.get(), &BuddyTree::privateMessageRequested,
                         [this] { events.append(QStringLiteral("private message")); });
        QObject::connect(tree.get(), &BuddyTree::buddyLinksEnabled, [this](bool enabled) {
            events.append(enabled ? QStringLiteral("links on") : QStringLiteral("links off"));
        });
    }

    // Builds from full-form lines, as the engine reads them.
    void build(const QStringList& lines) {
        roster.load(ParseBuddyLines(lines));
        events.clear();
    }

    // Only the notices among the recorded events.
    QStringList notices() const { return events.filter(QStringLiteral("notice ")); }

    QModelIndex online() const { return tree->onlineGroup(); }
    QModelIndex offline() const { return tree->offlineGroup(); }
    int topLevelCount() const { return tree->model()->rowCount(); }
    bool selected(const QModelIndex& node) const {
        return tree->selectionModel()->isSelected(node);
    }
    bool enabled(const QModelIndex& node) const { return node.flags() & Qt::ItemIsEnabled; }

    LanguageStrings strings;
    QHash<qint64, QString> names; // what the name lookup knows (service-escaped)
    Roster roster;
    std::unique_ptr<BuddyTree> tree;
    QStringList events;
};

} // namespace quillo::testing
