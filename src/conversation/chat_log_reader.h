#pragma once
// ChatLogReader: a chat log read from its end, a few blocks at a time, so that a log of any size
// shows its newest lines at once and the older ones only as they are asked for. Nothing is read
// ahead and nothing is indexed: each call opens the file, reads backwards from the place asked
// for in chunks until it has the blocks, and closes it again.
//
// A block is a line of the file (the log writes one block and a line end per message); lines
// end at a carriage return, a line feed or the pair, as ReadChatLog reads them, and a line with
// nothing but spaces is no block. Each block is named by its offset: where its line starts, in
// bytes from the start of the file. A log with a byte-order mark in UTF-16 or UTF-32 is read by
// its code units, the others (UTF-8 with its mark, the older Windows-1252 logs) byte by byte.
//
// The reader keeps the log as it was when it was made: blocks written after that are not read
// (they are there the next time the log is shown), and a log that has since become shorter or
// changed its encoding (deleted and written anew, or turned from Windows-1252 into UTF-8) gives
// no more blocks, never pieces of others.
//
// A value type; its calls read the file, so they belong on the thread that may wait for the
// disk (a viewer reads a screenful at a time on the user-interface thread, a search reads whole
// logs on a worker). Any thread, one at a time per reader.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <optional>

namespace quillo {

// One block of a log: where its line starts in the file, and its HTML.
struct LogBlock {
    qint64 offset = 0;
    QString html;

    friend bool operator==(const LogBlock&, const LogBlock&) = default;
};

class ChatLogReader {
public:
    // Bytes read per step backwards; a block longer than this takes several.
    static constexpr qint64 kChunkBytes = 64 * 1024;

    ChatLogReader() = default;
    // Looks at the log at path (its size and encoding); reads none of its blocks yet.
    explicit ChatLogReader(const QString& path);

    const QString& path() const { return path_; }
    // False when there is no log at path (the viewer shows an empty page).
    bool exists() const { return exists_; }
    // The log exists but cannot be read: a sentence naming it, and the system's reason alone.
    const QString& error() const { return error_; }
    const QString& reason() const { return reason_; }
    // The log could be read when the reader was made but has changed since in a way that its
    // offsets no longer hold (see above): no more blocks come.
    bool changed() const { return changed_; }

    // Where the first block starts (after the byte-order mark) and where the log ended when the
    // reader was made: every offset lies in [start(), end()].
    qint64 start() const { return start_; }
    qint64 end() const { return end_; }

    // Up to count blocks that lie wholly before offset `before` (end() for the newest), oldest
    // first. Fewer when the start of the log comes first; none when count < 1, when before is at
    // the start, or when the file cannot be read (error() and changed() say why).
    QList<LogBlock> blocksBefore(qint64 before, int count);
    QList<LogBlock> lastBlocks(int count) { return blocksBefore(end_, count); }

private:
    bool isLineEnd(const char* unit) const;
    QString decode(QByteArrayView bytes) const;
    void fail(const QString& reason);

    QString path_;
    bool exists_ = false;
    bool changed_ = false;
    QString error_;
    QString reason_;
    QByteArray mark_; // the byte-order mark, as the file began
    // How the bytes after the mark are read: no encoding for Windows-1252.
    std::optional<QStringConverter::Encoding> encoding_;
    int unitBytes_ = 1;
    bool bigEndian_ = false;
    qint64 start_ = 0;
    qint64 end_ = 0;
};

} // namespace quillo
