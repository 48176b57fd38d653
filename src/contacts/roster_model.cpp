/*
 * Presents the roster as a two-level Qt item model: two group rows at the root, row 0 Online and
 * row 1 Offline, each with its members as children. It mirrors a Roster through its loaded, moved
 * and cleared signals, rebuilding both groups on load and only the rows of each group on a report
 * of moves. Friend indexes carry their group's slot plus one as internal id, which parent, data
 * and flags read to find the group. firstRow_ and entryRow_ map ids and entry numbers back to
 * rows, and are rebuilt whenever a group's rows are.
 */
#include "contacts/roster_model.h"

#include "conversation/shown_text.h"

namespace quillo {

RosterModel::RosterModel(const Roster& roster, QObject* parent)
    : QAbstractItemModel(parent) {
    connect(&roster, &Roster::loaded, this, &RosterModel::load);
    connect(&roster, &Roster::moved, this, &RosterModel::applyMoves);
    connect(&roster, &Roster::cleared, this, &RosterModel::clear);
    // A model made after the roster was filled catches up here; later changes arrive through the
    // connections above.
    if (!roster.isEmpty())
        load(roster.friends());
}

RosterModel::~RosterModel() = default;

void RosterModel::setGroupWords(std::function<QString(bool online)> words) {
    groupWords_ = std::move(words);
    // Only the captions depend on the words, so both group rows are reported changed; with no
    // groups there is nothing to refresh.
    if (hasGroups_)
        emit dataChanged(index(0, 0), index(1, 0));
}

void RosterModel::setOfflineGroupEnabled(bool enabled) {
    if (enabled == offlineEnabled_)
        return;
    offlineEnabled_ = enabled;
    if (!hasGroups_)
        return;
    const QModelIndex group = groupIndex(false);
    emit dataChanged(group, group);
    // The offline members' flags depend on this setting, so their rows are reported changed as
    // well as the group row.
    if (!members_[1].isEmpty())
        emit dataChanged(index(0, 0, group), index(int(members_[1].size()) - 1, 0, group));
}

QString RosterModel::groupWord(int slot) const {
    const bool online = slot == 0;
    if (groupWords_)
        return groupWords_(online);
    return online ? QStringLiteral("Online") : QStringLiteral("Offline");
}

QString RosterModel::caption(int slot) const {
    // For example, three members in slot 0 with no words function give "Online (3)".
    return groupWord(slot) + QStringLiteral(" (") + QString::number(members_[slot].size()) + u')';
}

void RosterModel::indexGroup(int slot) {
    QHash<ContactId, int>& first = firstRow_[slot];
    QHash<qsizetype, int>& entries = entryRow_[slot];
    first.clear();
    entries.clear();
    first.reserve(members_[slot].size());
    entries.reserve(members_[slot].size());
    for (int row = 0; row < members_[slot].size(); ++row) {
        const Member& member = members_[slot].at(row);
        // With several entries of one id in a group, the earliest row is kept, matching the
        // roster's rule that a move takes the first entry.
        if (!first.contains(member.id))
            first.insert(member.id, row);
        entries.insert(member.entry, row);
    }
}

void RosterModel::load(const QList<RosterFriend>& friends) {
    beginResetModel();
    hasGroups_ = true;
    for (QList<Member>& group : members_)
        group = {};
    // friends() lists Online before Offline, each in place order, so the rows keep the roster's
    // order within each group.
    for (const RosterFriend& person : friends)
        members_[slotOf(person.online)].append({person.id, person.name, person.entry});
    indexGroup(0);
    indexGroup(1);
    endResetModel();
    emit loadedWhole();
}

void RosterModel::clear() {
    beginResetModel();
    // Without groups the root has no rows, and the next report of moves adds the two group rows
    // back through ensureGroups.
    hasGroups_ = false;
    for (int slot = 0; slot < 2; ++slot) {
        members_[slot] = {};
        firstRow_[slot] = {};
        entryRow_[slot] = {};
    }
    endResetModel();
}

void RosterModel::ensureGroups() {
    if (hasGroups_)
        return;
    // Only a report of moves without a loaded list before it gets here: the groups start bare.
    beginInsertRows({}, 0, 1);
    hasGroups_ = true;
    endInsertRows();
}

void RosterModel::applyMoves(const QList<PresenceMove>& moves) {
    ensureGroups();
    emit groupsAboutToChange();
    // Which entries leave each group, and what each group takes at its end, in order. An entry
    // may move more than once in one report; only where it ends counts, and it ends at the end
    // of that group in the order of its last move.
    QHash<qsizetype, int> lastMove; // entry to the index of its last move
    // A later move of the same entry overwrites its index, so lastMove keeps only the final move
    // of each entry.
    for (int i = 0; i < moves.size(); ++i)
        lastMove.insert(moves.at(i).entry, i);
    QList<Member> arrivals[2];
    for (int i = 0; i < moves.size(); ++i) {
        const PresenceMove& move = moves.at(i);
        // An entry that goes offline and then online again in one report arrives once, at the end
        // of Online, in the order of that last move.
        if (lastMove.value(move.entry) == i)
            arrivals[slotOf(move.online)].append({move.id, move.name, move.entry});
    }

    for (int slot = 0; slot < 2; ++slot) {
        QList<Member> kept;
        kept.reserve(members_[slot].size() + arrivals[slot].size());
        for (const Member& member : std::as_const(members_[slot])) {
            // Every entry that moves leaves its group, even one that ends in the same group,
            // because the roster put it at that group's end.
            if (!lastMove.contains(member.entry))
                kept.append(member);
        }
        kept += arrivals[slot];

        // The whole group goes and comes back: two changes for the views, not two per move.
        const QModelIndex group = index(slot, 0);
        // Removal and insertion are each skipped for an empty range, because Qt's begin calls need
        // a first row no greater than the last.
        if (!members_[slot].isEmpty()) {
            beginRemoveRows(group, 0, int(members_[slot].size()) - 1);
            members_[slot] = {};
            // The row maps are emptied with the rows, so firstIndexOf and indexOfEntry find
            // nothing for rows that are gone.
            entryRow_[slot] = {};
            firstRow_[slot] = {};
            endRemoveRows();
        }
        if (!kept.isEmpty()) {
            beginInsertRows(group, 0, int(kept.size()) - 1);
            members_[slot] = std::move(kept);
            indexGroup(slot);
            endInsertRows();
        }
    }
    emit dataChanged(index(0, 0), index(1, 0)); // the captions count the members
    emit groupsChanged();
}

QModelIndex RosterModel::groupIndex(bool online) const {
    return hasGroups_ ? createIndex(slotOf(online), 0, kGroupId) : QModelIndex();
}

QModelIndex RosterModel::firstIndexOf(bool online, ContactId id) const {
    const int slot = slotOf(online);
    const auto it = firstRow_[slot].constFind(id);
    if (it == firstRow_[slot].constEnd())
        return {};
    // Internal id 1 marks an Online friend and 2 an Offline one; parent subtracts the one to get
    // the group's row back.
    return createIndex(*it, 0, quintptr(slot + 1));
}

QModelIndex RosterModel::indexOfEntry(qsizetype entry) const {
    for (int slot = 0; slot < 2; ++slot) {
        const auto it = entryRow_[slot].constFind(entry);
        if (it != entryRow_[slot].constEnd())
            return createIndex(*it, 0, quintptr(slot + 1));
    }
    return {};
}

ContactId RosterModel::idOf(const QModelIndex& index) {
    // Reads through data, so the id comes from IdRole; anything isFriend rejects gives a default
    // ContactId.
    return isFriend(index) ? ContactId(index.data(IdRole).toLongLong()) : ContactId();
}

bool RosterModel::isOnlineRow(const QModelIndex& index) {
    return index.isValid() && index.data(OnlineRole).toBool();
}

QModelIndex RosterModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return hasGroups_ && row < 2 ? createIndex(row, 0, kGroupId) : QModelIndex();
    // A parent from another model, or a row past the group's end, gives an invalid index.
    if (!isGroup(parent) || parent.model() != this || row >= members_[parent.row()].size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex RosterModel::parent(const QModelIndex& child) const {
    if (!isFriend(child))
        return {};
    // The internal id minus one is the group's slot, which is also its row at the root.
    return createIndex(int(child.internalId() - 1), 0, kGroupId);
}

int RosterModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return hasGroups_ ? 2 : 0;
    if (isGroup(parent))
        return int(members_[parent.row()].size());
    return 0;
}

int RosterModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant RosterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return {};
    if (isGroup(index)) {
        const int slot = index.row();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return caption(slot);
        case OnlineRole:
            return slot == 0;
        default:
            return {};
        }
    }
    const int slot = int(index.internalId() - 1);
    const QList<Member>& group = members_[slot];
    // Guards against an index kept from before a report of moves shortened the group.
    if (index.row() >= group.size())
        return {};
    const Member& member = group.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ShownName(member.name);
    case Qt::AccessibleTextRole:
        // The dot that shows the presence is not read aloud: the group's word follows the name.
        return ShownName(member.name) + QStringLiteral(", ") + groupWord(slot);
    case IdRole:
        return member.id.value();
    case OnlineRole:
        return slot == 0;
    case EntryRole:
        return member.entry;
    case WholeNameRole:
        return member.name;
    default:
        return {};
    }
}

Qt::ItemFlags RosterModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    // Offline means group row 1, or a friend whose internal id is 2, that is slot 1 plus one.
    const bool offline = isGroup(index) ? index.row() == 1 : index.internalId() == 2;
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    // Offline rows stay selectable while disabled; only ItemIsEnabled depends on the setting.
    if (!offline || offlineEnabled_)
        flags |= Qt::ItemIsEnabled;
    if (isFriend(index))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

} // namespace quillo
