#pragma once
// Roster: the session's one record of the user's friends, which every front end reads (the
// contact tree, the chat window, the console). It holds each friend's id, name (decoded once,
// here, the same way for every view), presence and picture address, in two ordered groups as
// the contact tree shows them: Online first, Offline second. (The service tells nothing of a
// friend being idle, so neither does the roster.)
//
// The engine feeds it: the first buddy list of a session (load), every presence snapshot
// (applyOnlineSet), a friend's live line (online) and a send the service refused because the
// friend is offline (offline). Every change is reported as a list of moves, one per friend that
// changes group, in the order they happened; a view that applies them in order with the same
// rule ("the first entry of the id in the other group goes to the end of this one") stays the
// roster's mirror. The list is not de-duplicated, as the service sends it: one id may have
// several entries, and a move takes the first of the group it leaves.
//
// Thread: the thread it lives on (the engine's); not shared.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "contacts/buddy_entry.h"
#include "contacts/friend_status.h"
#include "session/contact_id.h"

namespace quillo {

// One entry of the roster.
struct RosterFriend {
    ContactId id;
    QString name; // decoded for showing (DisplayName)
    bool online = false;
    // The entry's number, the same while it moves between the groups: a view tells the entries
    // of one id apart by it.
    qsizetype entry = -1;

    friend bool operator==(const RosterFriend&, const RosterFriend&) = default;
};

// One friend changing group.
struct PresenceMove {
    ContactId id;
    QString name;    // decoded
    bool online;     // the group it goes to
    bool added;      // new to the roster (an online friend the buddy list lacked)
    qsizetype entry; // RosterFriend::entry of the entry that moves

    friend bool operator==(const PresenceMove&, const PresenceMove&) = default;
};

class Roster final : public QObject {
    Q_OBJECT
public:
    explicit Roster(QObject* parent = nullptr);
    ~Roster() override;

    // Where the name of an online id that is new to the roster comes from: the user information
    // of the last buddy-list answer, still service-escaped. Without it, or when it gives empty
    // text, such an id is left out.
    void setNameLookup(std::function<QString(ContactId)> lookup) {
        nameLookup_ = std::move(lookup);
    }

    // Replaces the whole roster by entries (names service-escaped), in their order, and the
    // friends' picture addresses by pictures (PackFriendPictures' lines): loaded.
    void load(const QList<BuddyEntry>& entries, QByteArray pictures = {});
    // Reconciles the groups with the ids online now: Online entries not listed go to the end of
    // Offline, in the Online group's order; then for each listed id in order its first Offline
    // entry goes to the end of Online, or, when the roster has none of the id, an entry is added
    // there under the name the lookup gives. Repeated ids move further entries, if any.
    void applyOnlineSet(const QList<ContactId>& online);
    // The first entry of id in the other group goes to the end of the group online names. A
    // friend in neither group is not added.
    void setPresence(ContactId id, bool online);
    // Empty again (a new sign-in starts): cleared.
    void clear();

    bool isEmpty() const { return entries_.isEmpty(); }
    // Every entry: the Online group's in order, then the Offline group's.
    QList<RosterFriend> friends() const;
    qsizetype onlineCount() const { return qsizetype(groups_[1].size()); }
    qsizetype offlineCount() const { return qsizetype(groups_[0].size()); }
    // The friend's first entry in the Online group, else in the Offline group.
    std::optional<RosterFriend> find(ContactId id) const;
    // What the roster says of the friend now (empty name when it lacks them).
    FriendStatus statusOf(ContactId id) const;
    bool isOnline(ContactId id) const { return first(id, true) >= 0; }
    // The address of the friend's picture that the friend list gave, empty for none.
    QString pictureOf(ContactId id) const;

signals:
    void loaded(const QList<quillo::RosterFriend>& friends);
    void moved(const QList<quillo::PresenceMove>& moves);
    void cleared();

private:
    struct Entry {
        RosterFriend person;
        quint64 place; // its position in its group: the group's entries sorted by place
    };

    // The slot of id's first entry in the group, -1 for none.
    qsizetype first(ContactId id, bool online) const;
    void append(qsizetype slot, bool online);
    void moveTo(qsizetype slot, bool online, QList<PresenceMove>& moves);

    QList<Entry> entries_;
    std::map<quint64, qsizetype> groups_[2]; // place to slot; [0] Offline, [1] Online
    QHash<ContactId, QList<qsizetype>> slotsOf_;
    quint64 nextPlace_ = 0;
    std::function<QString(ContactId)> nameLookup_;
    // Packed: a long friend list's addresses are most of its size.
    QByteArray pictures_;
};

} // namespace quillo

Q_DECLARE_METATYPE(quillo::RosterFriend)
Q_DECLARE_METATYPE(quillo::PresenceMove)
