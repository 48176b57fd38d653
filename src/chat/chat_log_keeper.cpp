/*
 * Chooses which conversation lines go into a chat log and appends them as blocks built by block(),
 * so arrived and sent lines look alike in the viewer. keepArrived groups a batch by log path and
 * writes each file once, while keepSent writes a single line. Both report the files that failed
 * rather than stopping. Writing is skipped while enabled_ is false, but remove ignores that flag.
 */
#include "chat/chat_log_keeper.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "conversation/received_text.h"

namespace quillo {

ChatLogKeeper::ChatLogKeeper(QString emoticonFolderUrl)
    : emoticonFolderUrl_(std::move(emoticonFolderUrl)) {}

QString ChatLogKeeper::block(quint32 colour, const QString& escapedName, const QString& text,
                             const QString& time) const {
    // The body becomes HTML that points at the emoticon folder, and each block carries the date of
    // the day it is written, not the line's time.
    return MessageLogBlock(colour, escapedName, time, MessageBodyHtml(text, emoticonFolderUrl_),
                           QDate::currentDate());
}

QList<ChatLogFailure> ChatLogKeeper::keepArrived(ContactId account,
                                                 const QList<ChatMessage>& lines) const {
    if (!enabled_)
        return {};
    // Files in the order their first line came, each with its blocks in order.
    QList<QString> paths;
    // The hash gathers each file's blocks, while paths keeps the first-seen order, which a QHash
    // does not preserve.
    QHash<QString, QStringList> blocks;
    for (const ChatMessage& line : lines) {
        if (line.own || line.replayed)
            continue; // the history's lines are not new
        const QString path = ChatLogPath(account, line.conversation);
        if (path.isEmpty())
            continue; // no account signed in: there is no pair to keep a log for
        auto file = blocks.find(path);
        if (file == blocks.end()) {
            paths.append(path);
            file = blocks.insert(path, {});
        }
        // Arrived text is decoded before formatting; keepSent passes its text on as given.
        file->append(
            block(kOtherPartyColor, line.fromName, DecodeReceivedText(line.text), line.time));
    }
    QList<ChatLogFailure> failures;
    for (const QString& path : std::as_const(paths)) {
        // One file's blocks are joined with CRLF into a single append, so three lines to one
        // friend cost one write.
        const ChatLogWrite written = AppendLogLine(path, blocks.value(path).join(u"\r\n"));
        if (!written.ok)
            failures.append({path, written});
    }
    return failures;
}

std::optional<ChatLogFailure> ChatLogKeeper::keepSent(ContactId account, ContactId to,
                                                      const QString& escapedName,
                                                      const QString& text,
                                                      const QString& time) const {
    // With logging disabled the path is empty, which takes the same early return as having no
    // account signed in.
    const QString path = enabled_ ? ChatLogPath(account, to) : QString();
    if (path.isEmpty())
        return std::nullopt;
    const ChatLogWrite written =
        AppendLogLine(path, block(kOwnMessageColor, escapedName, text, time));
    if (written.ok)
        return std::nullopt;
    return ChatLogFailure{path, written};
}

bool ChatLogKeeper::remove(ContactId account, ContactId with) const {
    const QString path = ChatLogPath(account, with);
    // True when there was nothing to remove, either no path or no file, so only a failed removal
    // gives false.
    return path.isEmpty() || !QFile::exists(path) || QFile::remove(path);
}

} // namespace quillo
