#pragma once
// What the roster (contacts/roster.h) says of a friend at one moment, as a line that arrives
// carries it to the views.

#include <QString>

namespace quillo {

struct FriendStatus {
    QString name;        // decoded for showing; empty when the roster lacks the friend
    bool online = false; // in the Online group

    friend bool operator==(const FriendStatus&, const FriendStatus&) = default;
};

} // namespace quillo
