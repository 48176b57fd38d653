#pragma once
// ChatLogKeeper: which lines of a conversation go into its chat log, and writing them, for every
// front end alike. A log keeps a friend's line that arrives and each line the user sends, not
// the lines replayed from the service's history at sign-in (they are earlier ones, in the
// service's keeping). Each block is written as the log viewer reads it back (MessageLogBlock),
// headed with the day it was written.
//
// Thread: the session engine's; the files are small appends (one write per file per batch).

#include <QList>
#include <QString>
#include <optional>

#include "chat/chat_message.h"
#include "conversation/chat_log.h"
#include "session/contact_id.h"

namespace quillo {

// A log that could not be written: the line is lost to it, never to the conversation.
struct ChatLogFailure {
    QString path;
    ChatLogWrite write;
};

class ChatLogKeeper {
public:
    // emoticonFolderUrl: where the emoticon pictures a log block names are (EmoticonFolderUrl).
    explicit ChatLogKeeper(QString emoticonFolderUrl);

    // DisableChatLog off: logs are kept. While off, nothing is written.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    // The lines of account's conversations that belong in their logs, in order, one write per
    // file.
    QList<ChatLogFailure> keepArrived(ContactId account, const QList<ChatMessage>& lines) const;
    // A line the user sent to a friend: escapedName is the user's as the service writes it,
    // text as sent, time in decimal milliseconds since 1970.
    std::optional<ChatLogFailure> keepSent(ContactId account, ContactId to,
                                           const QString& escapedName, const QString& text,
                                           const QString& time) const;
    // The conversation's log goes (its history was cleared); false when it was there and could
    // not be removed.
    bool remove(ContactId account, ContactId with) const;

private:
    QString block(quint32 colour, const QString& escapedName, const QString& text,
                  const QString& time) const;

    QString emoticonFolderUrl_;
    bool enabled_ = true;
};

} // namespace quillo
