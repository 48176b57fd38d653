#pragma once
// The end of a session: signing out of the service the way its page did (submitting the
// page's logout form), and what a worker does when it gives up on the session. What follows
// either end (the sign-out, telling the user) is the session engine's (app/session_engine.h).
//
// Thread: both run on the calling worker's thread.

#include "session/session_event.h"

namespace quillo {

class HttpLayer;
struct SessionState;

// Signs out of the service and forgets the typed credentials. LogoutTarget then holds the
// service's answer. Its request is not ended by Stopping, which is set by then.
void LogOut(SessionState& state, HttpLayer& http);

// After Stopping is set: drops the pending long poll and ends every other request of the
// session in flight, so the workers see the end at once instead of after their answers.
void InterruptSessionWork(HttpLayer& http);

// A worker gives up on the session: Stopping is set, the session's requests are ended, and why
// (ConnectionLost or SessionExpired) is reported to the session's sink, whose owner signs out.
// Only when Stopping was not set already: a session ends once, and one the user is signing out
// of ends that way.
void GiveUpSession(SessionState& state, HttpLayer& http, SessionEventName why);

} // namespace quillo
