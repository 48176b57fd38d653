/*
 * Implements the chat window's ChatSession interface by forwarding to a SessionEngine it holds by
 * reference. It does not own the engine, so the engine must outlive every EngineChatSession built
 * on it.
 */
#pragma once
// EngineChatSession: the chat window's view of the session engine.
//
// Thread: the user-interface thread (the engine's).

#include "conversation/ui/chat_session.h"

namespace quillo {

class SessionEngine;

class EngineChatSession final : public ChatSession {
public:
    explicit EngineChatSession(SessionEngine& engine)
        : engine_(engine) {}

    QString ownEscapedName() const override;
    ContactId ownId() const override;
    bool historyLoading() const override;
    bool sessionEnding() const override;
    void sendMessage(ContactId to, const QString& markup) override;
    void postChattingStatus(int tabCount) override;
    void clearHistory(ContactId with) override;
    QString chatLogPath(ContactId with) const override;
    void fetchFriendPicture(ContactId id, QSize shownSize, QObject* context,
                            std::function<void(QImage)> done) override;

private:
    // A reference, so the session cannot be reseated or left without an engine.
    SessionEngine& engine_;
};

} // namespace quillo
