/*
 * Reads a chat log backwards from a given offset, returning its lines as blocks, oldest first. The
 * constructor opens the file once to note its size and byte-order mark, which fix start_,
 * unitBytes_ and bigEndian_. Each blocksBefore call reopens the file, checks that it is no shorter
 * and still marked the same, then walks back unit by unit to line ends, prepending chunks as
 * needed, and decodes each line with decode. A read failure goes through fail and a mismatch sets
 * changed_; either way every later call returns no blocks.
 */
#include "conversation/chat_log_reader.h"

#include "conversation/chat_log.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <utility>

namespace quillo {

namespace {

// The encoding a log's first bytes name with a byte-order mark; none for an older
// Windows-1252 log.
std::optional<QStringConverter::Encoding> markedEncoding(const QByteArray& head) {
    return QStringConverter::encodingForData(head);
}

// Only called with an encoding that encodingForData found, so the default covers the UTF-16 marks,
// which are two bytes long.
int markBytes(QStringConverter::Encoding encoding) {
    switch (encoding) {
    case QStringConverter::Utf8:
        return 3;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 2;
    }
}

int unitBytesOf(QStringConverter::Encoding encoding) {
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

bool isBigEndian(QStringConverter::Encoding encoding) {
    return encoding == QStringConverter::Utf16BE || encoding == QStringConverter::Utf32BE;
}

bool isLineEndByte(char c) {
    return c == '\r' || c == '\n';
}

bool isBlank(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

ChatLogReader::ChatLogReader(const QString& path)
    : path_(path) {
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return;
    exists_ = true;
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return;
    }
    end_ = file.size();
    // Four bytes are enough for the longest mark, UTF-32's.
    encoding_ = markedEncoding(file.peek(4));
    if (encoding_) {
        start_ = markBytes(*encoding_);
        unitBytes_ = unitBytesOf(*encoding_);
        bigEndian_ = isBigEndian(*encoding_);
        // A last unit cut short by a failed write is no unit.
        end_ = start_ + (std::max(end_, qint64(start_)) - start_) / unitBytes_ * unitBytes_;
    }
}

void ChatLogReader::fail(const QString& reason) {
    reason_ = reason;
    error_ = QStringLiteral("Could not read the chat log %1: %2")
                 .arg(QDir::toNativeSeparators(path_), reason);
}

bool ChatLogReader::isLineEnd(const char* unit) const {
    switch (unitBytes_) {
    case 1:
        return isLineEndByte(unit[0]);
    case 2:
        // A unit ends a line only when its other bytes are zero: in UTF-16LE a carriage return is
        // 0D 00, in UTF-16BE it is 00 0D.
        return bigEndian_ ? unit[0] == 0 && isLineEndByte(unit[1])
                          : unit[1] == 0 && isLineEndByte(unit[0]);
    default:
        return bigEndian_ ? unit[0] == 0 && unit[1] == 0 && unit[2] == 0 && isLineEndByte(unit[3])
                          : unit[3] == 0 && unit[2] == 0 && unit[1] == 0 && isLineEndByte(unit[0]);
    }
}

QString ChatLogReader::decode(QByteArrayView bytes) const {
    if (!encoding_)
        return FromWindows1252(bytes);
    if (*encoding_ == QStringConverter::Utf8)
        return QString::fromUtf8(bytes);
    // Stateless, so each line's slice decodes on its own, with no state left from an earlier call.
    QStringDecoder decoder(*encoding_, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QList<LogBlock> ChatLogReader::blocksBefore(qint64 before, int count) {
    QList<LogBlock> blocks;
    if (!exists_ || !error_.isEmpty() || changed_ || count < 1)
        return blocks;
    // Clamped into the log as it was, then rounded down to a whole unit: with a UTF-16 start of 2,
    // a before of 7 becomes 2 + 5 / 2 * 2 = 6.
    before = std::clamp(before, start_, end_);
    before = start_ + (before - start_) / unitBytes_ * unitBytes_;
    if (before <= start_)
        return blocks;

    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(file.errorString());
        return blocks;
    }
    // A shorter file or a different mark means the saved offsets no longer hold.
    if (file.size() < end_ || markedEncoding(file.peek(4)) != encoding_) {
        changed_ = true;
        return blocks;
    }

    // An offset inside a line: that line does not lie wholly before it.
    bool partLine = false;
    if (before < end_) {
        QByteArray unit;
        if (file.seek(before - unitBytes_))
            unit = file.read(unitBytes_);
        if (unit.size() != unitBytes_) {
            fail(file.errorString());
            return blocks;
        }
        // If the unit just before `before` is not a line end, the first line gathered is cut off
        // and take drops it.
        partLine = !isLineEnd(unit.constData());
    }

    // buffer holds the bytes [bufferStart, before); what lies before `at` is yet to be looked
    // at, and the line being gathered ends at lineEnd (its line end not included).
    QByteArray buffer;
    qint64 bufferStart = before;
    qint64 at = before;
    qint64 lineEnd = before;
    const auto take = [&](qint64 lineStart) {
        // Clears partLine after one use; an empty span, such as the one between the two units of a
        // CR LF pair, gives no block.
        if (std::exchange(partLine, false) || lineEnd <= lineStart)
            return;
        QString html =
            decode(QByteArrayView(buffer).sliced(lineStart - bufferStart, lineEnd - lineStart));
        if (!isBlank(html))
            blocks.append({lineStart, std::move(html)});
    };
    while (blocks.size() < count) {
        // Back to the line end before `at`, or to the start of what was read.
        const char* data = buffer.constData();
        qint64 i = at - bufferStart;
        if (unitBytes_ == 1) {
            while (i > 0 && !isLineEndByte(data[i - 1]))
                --i;
        } else {
            while (i > 0 && !isLineEnd(data + i - unitBytes_))
                i -= unitBytes_;
        }
        at = bufferStart + i;
        if (at == bufferStart) {
            // At the start of the log, the rest is the first line.
            if (bufferStart == start_) {
                take(start_);
                break;
            }
            // Chunks are a multiple of every unit's size, so units stay whole.
            const qint64 from = std::max(start_, bufferStart - kChunkBytes);
            QByteArray chunk;
            if (file.seek(from))
                chunk = file.read(bufferStart - from);
            if (chunk.size() != bufferStart - from) {
                fail(file.errorString());
                // Returns nothing, not even the blocks already gathered.
                return {};
            }
            buffer.prepend(chunk);
            bufferStart = from;
            continue;
        }
        take(at);
        // The line end's unit is left out of the next, earlier line.
        lineEnd = at - unitBytes_;
        at -= unitBytes_;
    }
    // Lines were gathered newest first.
    std::reverse(blocks.begin(), blocks.end());
    return blocks;
}

} // namespace quillo
