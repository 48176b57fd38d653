/*
 * Fetches the user's friend list and the online set from the service and hands them to the engine
 * from a worker thread. BuddyThread waits briefly, calls FetchBuddyList once with friends for the
 * full form and posts it, then calls it without friends at each refresh until Stopping is set.
 * FetchBuddyList rebuilds the report from empty on every call. It resends on empty answers under
 * one attempt budget, and ends the session or posts NoContacts when that budget runs out.
 */
#include "contacts/buddy_thread.h"

#include <exception>

#include "session/ajax_client.h"
#include "session/http_layer.h"
#include "session/session_event.h"
#include "session/session_state.h"
#include "session/sign_out.h"

namespace quillo {

namespace {

constexpr int kMaxAttempts = 3; // three retries: four answers in all

} // namespace

void FetchFriendList(SessionState& state, HttpLayer& http, BuddyList& list,
                     QByteArray& packedPictures) {
    QStringList pictures;
    // Each page asks for up to 100 friends; ReadFriendList is handed this page fetcher and a
    // predicate that reads Stopping, and the number of pages is its choice.
    const auto fetchPage = [&state, &http](int page) {
        const FormFields fields =
            FormFields{{QStringLiteral("edge_type"), QStringLiteral("everyone")},
                       {QStringLiteral("page"), QString::number(page)},
                       {QStringLiteral("limit"), QStringLiteral("100")},
                       {QStringLiteral("class"), QStringLiteral("FriendManager")},
                       {QStringLiteral("node_id"), state.UserId.get()}} +
            ajax_tokens::all(state);
        return http.servicePost(QStringLiteral("/ajax/social_graph/fetch.php"), QString(), fields);
    };
    ReadFriendList(
        fetchPage, [&state] { return bool(state.Stopping); }, list, pictures);
    packedPictures = PackFriendPictures(pictures);
}

bool FetchBuddyList(SessionState& state, HttpLayer& http, BuddyListReport& report,
                    bool withFriends) {
    // Starting from an empty report makes a report moved out in the previous round usable again
    // and drops a tail an earlier answer left.
    report = {};
    report.form = withFriends ? BuddyListForm::Full : BuddyListForm::Online;
    BuddyList& list = report.lines;
    // One counter serves both the friend-list retries and the buddy-list retries: after two empty
    // friend lists before a good one, only one empty buddy-list answer is resent before the
    // session is given up.
    int attempts = 0;
    QString answer;
    for (;;) {
        // A resend after an empty buddy-list answer fetches the friend list again too, so the list
        // is emptied first.
        list.clear();
        if (withFriends) {
            FetchFriendList(state, http, list, report.pictures);
            if (list.isEmpty()) {
                if (attempts >= kMaxAttempts) {
                    if (SessionEventSink* eventSink = state.EventSink.load())
                        eventSink->postEvent(SessionEventName::NoContacts);
                    return false;
                }
                ++attempts;
                continue;
            }
        }
        FormFields fields{{QStringLiteral("user"), state.UserId.get()},
                          {QStringLiteral("popped_out"), QStringLiteral("false")},
                          {QStringLiteral("force_render"), QStringLiteral("true")},
                          {QStringLiteral("buddy_list"), QStringLiteral("1")}};
        fields.append(ajax_tokens::all(state));
        answer = http.servicePost(QStringLiteral("/ajax/chat/buddy_list.php"), QString(), fields);
        if (!answer.isEmpty())
            break;
        if (state.Stopping)
            return false;
        if (attempts >= kMaxAttempts) {
            GiveUpSession(state, http, SessionEventName::ConnectionLost);
            return false;
        }
        ++attempts;
    }

    const OnlineSet online = OnlineSetOf(answer);
    // An answer without an online set still counts as success: the full form keeps the friends as
    // fetched, unmarked, and the online form stays empty.
    if (!online.found)
        return true;
    report.tail = online.tail;
    if (withFriends)
        MarkOnline(list, online.ids, online.tail);
    else
        list = online.ids;
    return true;
}

void BuddyThread(SessionState& state, HttpLayer& http, SessionEventSink& sink,
                 BuddyThreadTiming timing) {
    state.BuddyRefreshRunning = true;
    try {
        BuddyListReport report;
        // A stop during the first wait, a failed first fetch or an empty friend list ends the
        // worker without any refresh.
        if (!state.Stopping.waitFor(timing.firstWait) &&
            FetchBuddyList(state, http, report, true) && !state.Stopping &&
            !report.lines.isEmpty()) {
            // Handed over, not copied: the next fetch starts from an empty report anyway, and
            // the worker would otherwise keep every friend's line until then.
            sink.postBuddyList(std::move(report));
            while (!state.Stopping.waitFor(timing.refreshEvery)) {
                // A failed refresh posts nothing and the loop waits for the next round;
                // FetchBuddyList refills the report that was moved out.
                if (FetchBuddyList(state, http, report, false))
                    sink.postBuddyList(std::move(report));
            }
        }
    } catch (const std::exception&) {
        // the worker ends; the engine sees its thread end
    }
    // Cleared after a normal end and after a caught std::exception alike.
    state.BuddyRefreshRunning = false;
}

} // namespace quillo
