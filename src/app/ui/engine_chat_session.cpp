/*
 * Adapts the chat window's ChatSession interface onto a SessionEngine. Every call is forwarded to
 * the engine. Two calls add a little work of their own: clearing history throws its result away,
 * and fetching a friend's picture first looks up the picture's address in the roster.
 */
#include "app/ui/engine_chat_session.h"

#include <QImage>

#include "app/session_engine.h"

namespace quillo {

QString EngineChatSession::ownEscapedName() const {
    return engine_.ownEscapedName();
}

ContactId EngineChatSession::ownId() const {
    return engine_.ownId();
}

bool EngineChatSession::historyLoading() const {
    return engine_.historyLoading();
}

bool EngineChatSession::sessionEnding() const {
    return engine_.sessionEnding();
}

void EngineChatSession::sendMessage(ContactId to, const QString& markup) {
    engine_.sendMessage(to, markup);
}

void EngineChatSession::postChattingStatus(int tabCount) {
    engine_.postChattingStatus(tabCount);
}

QString EngineChatSession::chatLogPath(ContactId with) const {
    return engine_.chatLogPath(with);
}

void EngineChatSession::clearHistory(ContactId with) {
    // The engine itself is the callback's context, and the empty callback drops the success flag,
    // so the chat window learns nothing of the outcome.
    engine_.clearHistory(with, &engine_, [](bool) {});
}

void EngineChatSession::fetchFriendPicture(ContactId id, QSize shownSize, QObject* context,
                                           std::function<void(QImage)> done) {
    const QString url = engine_.roster().pictureOf(id);
    // A friend with no picture address gets no fetch, and done is then never called.
    if (url.isEmpty())
        return;
    // The program's picture decoder (Messenger) makes QImages.
    engine_.fetchPicture(
        url, shownSize, context,
        [done = std::move(done)](const QVariant& picture) { done(picture.value<QImage>()); });
}

} // namespace quillo
