/*
 * Builds the send form with a random message id and the session's tokens, posts it, and reduces
 * the answer to Sent, Offline or NotSent. sendWithRetry makes one immediate second attempt after
 * NotSent unless the session is stopping. ChatSender::send counts failed pairs across calls and
 * ends the session as a lost connection at the third in a row, while RecommendToBuddy ends it
 * after a single failed pair. A session that is stopping is never sent to and never counted
 * against.
 */
#include "chat/send_message.h"

#include <QRandomGenerator>

#include "session/ajax_client.h"
#include "session/http_layer.h"
#include "session/session_state.h"
#include "session/sign_out.h"

namespace quillo {

SendOutcome SendOutcomeOf(const QString& answer) {
    // A successful ajax answer wins before the offline text is looked for; anything else, an empty
    // answer included, is NotSent.
    if (AjaxSucceeded(answer))
        return SendOutcome::Sent;
    if (answer.contains(u"no longer online"))
        return SendOutcome::Offline;
    return SendOutcome::NotSent;
}

SendOutcome SendChatMessage(HttpLayer& http, const SessionTokens& tokens, const QString& to,
                            const QString& text) {
    // bounded excludes its upper end, so msg_id lies between 1000000000 and 2147483645 and always
    // has ten digits.
    const quint32 messageId = QRandomGenerator::global()->bounded(1000000000u, 2147483646u);
    const FormFields fields =
        FormFields{
            {QStringLiteral("msg_text"), text},
            {QStringLiteral("msg_id"), QString::number(messageId)},
            {QStringLiteral("client_time"), NowUnixMillis()},
            {QStringLiteral("to"), to},
            {QStringLiteral("popped_out"), QStringLiteral("true")},
            {QStringLiteral("num_tabs"), QStringLiteral("1")},
        } +
        ajax_tokens::all(tokens);
    const std::optional<QString> answer =
        http.ajaxPost(QStringLiteral("/ajax/chat/send.php"), fields);
    // No answer at all from ajaxPost counts the same as an error answer.
    return answer ? SendOutcomeOf(*answer) : SendOutcome::NotSent;
}

namespace {

// A message that is not sent is sent once more at once.
SendOutcome sendWithRetry(HttpLayer& http, const SessionState& state, const SessionTokens& tokens,
                          const QString& to, const QString& text) {
    const SendOutcome outcome = SendChatMessage(http, tokens, to, text);
    // Sent and Offline are final; once sign-out has begun the first NotSent is returned without a
    // retry.
    if (outcome != SendOutcome::NotSent || state.Stopping)
        return outcome;
    return SendChatMessage(http, tokens, to, text);
}

} // namespace

SendOutcome ChatSender::send(const SessionTokens& tokens, const QString& to, const QString& text) {
    // A session that is ending has no service to send to; that is not the service failing.
    if (state_.Stopping)
        return SendOutcome::NotSent;
    const SendOutcome outcome = sendWithRetry(http_, state_, tokens, to, text);
    if (outcome != SendOutcome::NotSent) {
        // Offline resets the count too: the service did answer.
        failuresInRow_ = 0;
        return outcome;
    }
    if (state_.Stopping)
        return outcome; // ended under way by sign-out
    // Three calls each ending NotSent after their retry count 1, 2, 3; the third gives up and puts
    // the count back to 0 so the next session starts from nothing.
    if (++failuresInRow_ >= kFailuresBeforeGivingUp) {
        failuresInRow_ = 0;
        GiveUpSession(state_, http_, SessionEventName::ConnectionLost);
    }
    return outcome;
}

SendOutcome RecommendToBuddy(HttpLayer& http, SessionState& state, const SessionTokens& tokens,
                             const QString& to, const QString& text) {
    if (state.Stopping)
        return SendOutcome::NotSent;
    const SendOutcome outcome = sendWithRetry(http, state, tokens, to, text);
    if (outcome == SendOutcome::NotSent && !state.Stopping)
        GiveUpSession(state, http, SessionEventName::ConnectionLost);
    return outcome;
}

} // namespace quillo
