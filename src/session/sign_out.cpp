#include "session/sign_out.h"

#include <QStringList>

#include "session/form_extract.h"
#include "session/http_layer.h"
#include "session/markers.h"
#include "session/session_event.h"
#include "session/session_state.h"

namespace quillo {

void LogOut(SessionState& state, HttpLayer& http) {
    const HttpLayer::OutlastStopping signOutRequest;
    state.Email.clear();
    state.Password.clear();
    QStringList controls;
    ExtractForm(state.LogoutTarget.get(), QString(), controls); // a link gives no controls
    FormFields fields;
    for (auto it = controls.crbegin(); it != controls.crend(); ++it)
        fields.append({NthField(*it, kControlSeparator, 1), NthField(*it, kControlSeparator, 2)});
    state.LogoutTarget.set(http.servicePost(QStringLiteral("/logout.php"), QString(), fields));
}

void InterruptSessionWork(HttpLayer& http) {
    http.dropChannelConnection();
    http.cancelSessionRequests();
}

void GiveUpSession(SessionState& state, HttpLayer& http, SessionEventName why) {
    // The first to end a session ends it: a second worker giving up at the same moment, or one
    // that finds the user already signing out, must not report a second end (which could
    // arrive as the outcome of the next sign-in).
    if (state.Stopping.exchange(true))
        return;
    // Every worker of the session sees the end now, not when its hold or pause runs out: the
    // sign-out waits for them.
    InterruptSessionWork(http);
    if (SessionEventSink* eventSink = state.EventSink.load())
        eventSink->postSessionGivenUp(why);
}

} // namespace quillo
