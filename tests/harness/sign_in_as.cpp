/*
 * Signs in on the calling thread with a throwaway sink, and succeeds only when that sink got
 * exactly one event, (1, 1). It then loads /home.php through the same HTTP layer.
 */
#include "harness/sign_in_as.h"

#include "harness/recording_sink.h"
#include "session/http_layer.h"
#include "session/session_state.h"
#include "session/sign_in.h"

namespace quillo::test {

bool SignInAs(SessionState& state, HttpLayer& http, const QString& email, const QString& password) {
    state.Email.set(email);
    state.Password.set(password);
    RecordingSink sink;
    SignInThread(state, http, &sink, {});
    state.EventSink = nullptr; // the sign-in kept its sink, which ends here
    // Any other event, or a second one, counts as failure.
    if (sink.events() != QList<std::pair<int, int>>{{1, 1}})
        return false;
    http.serviceGet(QStringLiteral("/home.php"), QString());
    return true;
}

} // namespace quillo::test
