#pragma once
// The buddy-list worker: fetches the friend list and the online set right after sign-in, hands
// the front end the full list, then the online set every three minutes until the session ends.
// Each report carries its own copy of the list and of what the answer told besides (the user
// information, the friends' picture addresses), so the next fetch never changes what the engine
// is reading and the worker keeps nothing in the shared session record.
//
// Thread: BuddyThread is the body of its own worker, one per session. BuddyRefreshRunning is set
// for its whole life. The three-minute pause ends the moment Stopping is set.

#include <QStringList>
#include <chrono>

#include "contacts/buddy_list.h"
#include "session/session_event.h"

namespace quillo {

class HttpLayer;
class SessionEventSink;
struct SessionState;

struct BuddyThreadTiming {
    std::chrono::milliseconds firstWait{1000};
    std::chrono::milliseconds refreshEvery{180000};
};

// Fills report: with friends the full form and the friends' pictures, otherwise the online
// form; the user information when the answer had it. False when the buddy-list endpoint gave no
// answer (after four tries the session is given up) or the friend list stayed empty four times
// (NoContacts is posted).
bool FetchBuddyList(SessionState& state, HttpLayer& http, BuddyListReport& report,
                    bool withFriends);

// Appends the "X" lines of every friend, page by page, and gives their pictures' lines, packed.
void FetchFriendList(SessionState& state, HttpLayer& http, BuddyList& list, QByteArray& pictures);

// Reports the lists to sink: the full form (BuddyListLoaded), then the online form
// (PresenceChanged) at every refresh.
void BuddyThread(SessionState& state, HttpLayer& http, SessionEventSink& sink,
                 BuddyThreadTiming timing = {});

} // namespace quillo
