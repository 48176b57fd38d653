/*
 * Keeps the roster's entries in one list indexed by slot, each group as an ordered map from a
 * growing place number to slot, and a hash from each id to all of its slots. Moving an entry
 * erases its place from one group and gives it a fresh, larger place in the other, so it lands at
 * that group's end. Each change collects PresenceMove records and emits them together in one
 * signal.
 */
#include "contacts/roster.h"

#include <QSet>

#include "contacts/buddy_list.h"
#include "conversation/display_text.h"

namespace quillo {

Roster::Roster(QObject* parent)
    : QObject(parent) {}

Roster::~Roster() = default;

void Roster::load(const QList<BuddyEntry>& entries, QByteArray pictures) {
    pictures_ = std::move(pictures);
    entries_.clear();
    groups_[0].clear();
    groups_[1].clear();
    slotsOf_.clear();
    entries_.reserve(entries.size());
    slotsOf_.reserve(entries.size());
    for (const BuddyEntry& entry : entries) {
        // The slot is the entry's index in entries_ and also its RosterFriend::entry number, so
        // that number stays fixed while the entry moves between groups.
        const qsizetype slot = entries_.size();
        entries_.append({{entry.id, DisplayName(entry.name), entry.online, slot}, 0});
        slotsOf_[entry.id].append(slot);
        append(slot, entry.online);
    }
    emit loaded(friends());
}

void Roster::append(qsizetype slot, bool online) {
    Entry& entry = entries_[slot];
    entry.person.online = online;
    // nextPlace_ is reset by neither load nor clear, so a new place is larger than any place
    // already in the maps and the hint at the end is exact.
    entry.place = nextPlace_++;
    groups_[online ? 1 : 0].emplace_hint(groups_[online ? 1 : 0].end(), entry.place, slot);
}

void Roster::moveTo(qsizetype slot, bool online, QList<PresenceMove>& moves) {
    // Precondition: the slot sits in the other group; its old place is removed there before append
    // gives it a new one.
    groups_[online ? 0 : 1].erase(entries_.at(slot).place);
    append(slot, online);
    const RosterFriend& person = entries_.at(slot).person;
    moves.append({person.id, person.name, online, false, slot});
}

qsizetype Roster::first(ContactId id, bool online) const {
    const auto it = slotsOf_.constFind(id);
    if (it == slotsOf_.constEnd())
        return -1;
    qsizetype found = -1;
    for (const qsizetype slot : *it) {
        const Entry& entry = entries_.at(slot);
        // The earliest place wins, not the lowest slot: an id with Offline slots 3 (place 10) and
        // 7 (place 4) yields slot 7.
        if (entry.person.online == online && (found < 0 || entry.place < entries_.at(found).place))
            found = slot;
    }
    return found;
}

void Roster::applyOnlineSet(const QList<ContactId>& online) {
    const QSet<ContactId> listed(online.cbegin(), online.cend());
    QList<PresenceMove> moves;

    // Gone offline, in the Online group's order.
    QList<qsizetype> leaving;
    for (const auto& [place, slot] : groups_[1]) {
        if (!listed.contains(entries_.at(slot).person.id))
            leaving.append(slot);
    }
    for (const qsizetype slot : std::as_const(leaving))
        moveTo(slot, false, moves);

    // Come online, in the snapshot's order.
    for (const ContactId id : online) {
        // An id whose entries are all online already, for instance listed twice with one entry,
        // finds none here and, being in slotsOf_, is skipped.
        if (const qsizetype slot = first(id, false); slot >= 0) {
            moveTo(slot, true, moves);
        } else if (!slotsOf_.contains(id)) {
            const QString name = nameLookup_ ? DisplayName(nameLookup_(id)) : QString();
            if (name.isEmpty())
                continue; // nobody to show
            const qsizetype added = entries_.size();
            entries_.append({{id, name, true, added}, 0});
            slotsOf_[id].append(added);
            append(added, true);
            moves.append({id, name, true, true, added});
        }
    }
    // A snapshot that changes nothing emits nothing.
    if (!moves.isEmpty())
        emit moved(moves);
}

void Roster::setPresence(ContactId id, bool online) {
    const qsizetype slot = first(id, !online);
    // Nothing is moved or emitted when the id has no entry in the group it would leave.
    if (slot < 0)
        return;
    QList<PresenceMove> moves;
    moveTo(slot, online, moves);
    emit moved(moves);
}

void Roster::clear() {
    // nextPlace_ and the name lookup survive clear; only the entries, the groups, the id index and
    // the pictures go.
    pictures_ = {};
    entries_.clear();
    groups_[0].clear();
    groups_[1].clear();
    slotsOf_.clear();
    emit cleared();
}

QList<RosterFriend> Roster::friends() const {
    QList<RosterFriend> all;
    all.reserve(entries_.size());
    for (const int group : {1, 0}) {
        for (const auto& [place, slot] : groups_[group])
            all.append(entries_.at(slot).person);
    }
    return all;
}

std::optional<RosterFriend> Roster::find(ContactId id) const {
    qsizetype slot = first(id, true);
    if (slot < 0)
        slot = first(id, false);
    if (slot < 0)
        return std::nullopt;
    return entries_.at(slot).person;
}

QString Roster::pictureOf(ContactId id) const {
    // The address is looked up by the id's text in the packed picture lines kept from load.
    return FriendPictureUrl(id.toText(), pictures_);
}

FriendStatus Roster::statusOf(ContactId id) const {
    const std::optional<RosterFriend> person = find(id);
    return person ? FriendStatus{person->name, person->online} : FriendStatus{};
}

} // namespace quillo
