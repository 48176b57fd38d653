#pragma once
// LogViewLoader: a chat log in a conversation view, read in as it is read. The view starts with
// the newest blocks, enough to fill it a few times over, at its bottom; when the reader scrolls
// up near the top, the blocks before are put in above, while what the view shows stays where it
// is. Each block is a paragraph of its own (as in a chat tab), so a damaged block spoils no other
// and the view lays out a paragraph at a time, never one long paragraph of the whole log.
//
// Thread: the user-interface thread. The view must outlive the loader; the loader is the only
// one to put text into it while a log is open.

#include <QObject>
#include <QTextBlock>

#include "conversation/chat_log_reader.h"

namespace quillo {

class ConversationView;

class LogViewLoader final : public QObject {
    Q_OBJECT
public:
    // Blocks read at a time: at the start and each time the reader comes near the top.
    static constexpr int kBlocksPerRead = 60;
    // At the start, blocks are read until the view could be filled this many times over.
    static constexpr int kScreensAtStart = 2;

    explicit LogViewLoader(ConversationView* view, QObject* parent = nullptr);

    // Empties the view and shows the newest blocks of the log at path, scrolled to the bottom.
    // The reader tells whether the log exists and could be read; the view stays empty when not.
    const ChatLogReader& open(const QString& path);
    // Forgets the log (the view was given other text).
    void close();

    const ChatLogReader& reader() const { return reader_; }
    const QString& path() const { return reader_.path(); }
    // Where the oldest block in the view starts; the log's end when none is.
    qint64 top() const { return top_; }
    // Whether blocks before top() remain to be read.
    bool hasOlder() const;
    int blocksShown() const { return blocksShown_; }

    // Puts the next blocks before the view's text in above it, keeping what shows in place.
    // False when none remain.
    bool loadOlder();
    // Reads the blocks in down to the one that holds offset (the first from there when none
    // does, the log's first at the latest).
    void loadBackTo(qint64 offset);
    // The first paragraph of the block in the view that holds offset, that is the last block that
    // starts at or before it; invalid when the view holds none.
    QTextBlock paragraphOf(qint64 offset) const;
    // Where the block's message starts in the view (after the header's line), or the paragraph's
    // start when it has no header.
    static int messagePosition(const QTextBlock& paragraph);

signals:
    // Blocks went in above the view's text; top() moved.
    void olderLoaded();
    // A log was opened (or closed): what was known of the one before is void.
    void reset();

private:
    void insertAtTop(const QList<LogBlock>& blocks);
    void scrolled(int value);

    ConversationView* view_;
    ChatLogReader reader_;
    qint64 top_ = 0;
    int blocksShown_ = 0;
    bool loadQueued_ = false;
};

} // namespace quillo
