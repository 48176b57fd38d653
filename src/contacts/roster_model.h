#pragma once
// RosterModel: the roster as a Qt item model, for a view such as the contact tree. Two top-level
// rows, the groups, once the roster has reported anything: the Online group first, the Offline
// group second, each captioned with its word and its member count ("Online (12)"). Under each,
// one row per roster entry of that group, in the roster's order.
//
// It follows the roster's reports and decides nothing: a load replaces everything (a model
// reset), a report of moves takes each moved entry (by its entry number, so duplicates of one id
// stay apart) out of its group and adds it to the end of the other, and a clearing leaves no
// rows. One report of moves reaches the views as one removal and one insertion per group, what
// ever the number of moves; a view that wants its selection back reads the entry numbers before
// and finds them again after (indexOfEntry).
//
// Thread: the thread of the roster it follows.

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <functional>

#include "contacts/roster.h"
#include "session/contact_id.h"

namespace quillo {

class RosterModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role : int {
        IdRole = Qt::UserRole, // qint64: the friend's id; groups have none
        OnlineRole,            // bool: the group, or the group the friend is in
        EntryRole,             // qsizetype: RosterFriend::entry; groups have none
        WholeNameRole,         // the decoded name, not cut for showing
    };

    // Shows roster, as it is and from now on; the roster must outlive the model.
    explicit RosterModel(const Roster& roster, QObject* parent = nullptr);
    ~RosterModel() override;

    // The words of the groups' captions, which a buddy's accessible text ends with too
    // ("Ann, Online"); asked whenever a caption is read, so a new language shows at once.
    void setGroupWords(std::function<QString(bool online)> words);
    // Whether the Offline group and its friends can be chosen (the view may hide it).
    void setOfflineGroupEnabled(bool enabled);

    bool hasGroups() const { return hasGroups_; }
    // The group's row, invalid while there are no groups.
    QModelIndex groupIndex(bool online) const;
    // The first row of the group with id, invalid for none.
    QModelIndex firstIndexOf(bool online, ContactId id) const;
    // Where the entry is now, invalid when the model holds no such entry.
    QModelIndex indexOfEntry(qsizetype entry) const;
    qsizetype memberCount(bool online) const { return members_[slotOf(online)].size(); }

    static bool isFriend(const QModelIndex& index) {
        return index.isValid() && index.internalId() != kGroupId;
    }
    static bool isGroup(const QModelIndex& index) {
        return index.isValid() && index.internalId() == kGroupId;
    }
    static ContactId idOf(const QModelIndex& index);
    static bool isOnlineRow(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The roster's loaded list is in the model, whole.
    void loadedWhole();
    // Around the rows' changes of one report of moves.
    void groupsAboutToChange();
    void groupsChanged();

private:
    // internalId of a group's index; a friend's index carries its group's slot plus one.
    static constexpr quintptr kGroupId = 0;

    struct Member {
        ContactId id;
        QString name;
        qsizetype entry;
    };

    // members_[0] is the Online group (row 0), members_[1] the Offline group (row 1).
    static int slotOf(bool online) { return online ? 0 : 1; }

    void load(const QList<RosterFriend>& friends);
    void applyMoves(const QList<PresenceMove>& moves);
    void clear();
    void ensureGroups();
    void indexGroup(int slot);
    QString caption(int slot) const;
    QString groupWord(int slot) const;

    bool hasGroups_ = false;
    bool offlineEnabled_ = true;
    QList<Member> members_[2];
    // Per group: the first row of each id, and each entry's row.
    QHash<ContactId, int> firstRow_[2];
    QHash<qsizetype, int> entryRow_[2];
    std::function<QString(bool)> groupWords_;
};

} // namespace quillo
