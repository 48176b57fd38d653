// The chat log read from its end: every block comes back once, whole and in order, whatever the
// batch size, the chunk boundaries, the line ends and the encoding; a damaged end, a log that
// changes under the reader and a log that cannot be read give no pieces of blocks.
#include <gtest/gtest.h>

#include "conversation/chat_log.h"
#include "conversation/chat_log_reader.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>

using namespace quillo;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A log being written: its bytes, and the blocks a reader must find in it.
class LogBytes {
public:
    // encoding: none for an older Windows-1252 log (no byte-order mark).
    explicit LogBytes(std::optional<QStringConverter::Encoding> encoding = QStringConverter::Utf8)
        : encoding_(encoding) {
        if (encoding_)
            bytes_ = encode(QStringLiteral("\uFEFF"));
    }
    // One line: text and the line end. Lines of spaces only are no blocks.
    LogBytes& line(const QString& text, const char* end = "\r\n") {
        if (!text.trimmed().isEmpty())
            blocks_.append({bytes_.size(), text});
        bytes_ += encode(text) + encode(QString::fromLatin1(end));
        return *this;
    }
    const QByteArray& bytes() const { return bytes_; }
    const QList<LogBlock>& blocks() const { return blocks_; }

private:
    QByteArray encode(const QString& text) const {
        if (!encoding_)
            return text.toLatin1(); // the cases keep to Windows-1252's Latin-1 part
        QStringEncoder encoder(*encoding_, QStringEncoder::Flag::Stateless);
        return encoder.encode(text);
    }

    std::optional<QStringConverter::Encoding> encoding_;
    QByteArray bytes_;
    QList<LogBlock> blocks_;
};

// Every block of the reader's log, read backwards batch blocks at a time.
QList<LogBlock> ReadAllBackwards(ChatLogReader& reader, int batch) {
    QList<LogBlock> all;
    qint64 before = reader.end();
    while (true) {
        QList<LogBlock> blocks = reader.blocksBefore(before, batch);
        if (blocks.isEmpty())
            break;
        EXPECT_LE(blocks.size(), batch);
        before = blocks.constFirst().offset;
        blocks.append(all);
        all = std::move(blocks);
    }
    return all;
}

QString Block(int i, int length = 0) {
    QString text = QStringLiteral("<font color=\"#0000FF\">Zoë (Tuesday, March 05, 2024):<br />"
                                  "</font>line %1 ")
                       .arg(i);
    while (text.size() < length)
        text += QStringLiteral("ab ");
    return text + QStringLiteral("<br />");
}

} // namespace

TEST(ChatLogReader, GivesEveryBlockOnceInOrderWhateverTheBatch) {
    struct Case {
        const char* name;
        LogBytes log;
    };
    LogBytes longLines;
    // Blocks longer than a chunk, and many short ones, so that chunk boundaries fall inside
    // blocks, inside line ends and between them.
    for (int i = 0; i < 400; ++i)
        longLines.line(Block(i, i % 50 == 7 ? int(ChatLogReader::kChunkBytes) + 1234 : 150 + i));
    LogBytes crossing;
    // One block from well before the last chunk's start to well after it.
    crossing.line(Block(0, 1000)).line(Block(1, int(ChatLogReader::kChunkBytes))).line(Block(2));
    Case cases[] = {
        {"one block", std::move(LogBytes().line(Block(1)))},
        {"no line end at the end", std::move(LogBytes().line(Block(1)).line(Block(2), ""))},
        {"line feeds, carriage returns and pairs mixed",
         std::move(LogBytes().line(Block(1), "\n").line(Block(2), "\r").line(Block(3), "\r\n"))},
        {"empty lines and lines of spaces between blocks",
         std::move(LogBytes()
                       .line(QString(), "\r\n")
                       .line(Block(1))
                       .line(QStringLiteral("   \t"))
                       .line(QString(), "\n\n")
                       .line(Block(2))
                       .line(QString()))},
        {"non-ASCII text",
         std::move(LogBytes()
                       .line(QStringLiteral("<font color=\"#800000\">Søren (x):<br /></font>"
                                            "ça va 😀 Ελληνικά 中文<br />"))
                       .line(QStringLiteral("\u00E9\u0301 \u2028 \uFFFD")))},
        {"blocks across chunk boundaries", std::move(longLines)},
        {"a block across the last chunk's start", std::move(crossing)},
        {"older Windows-1252 log",
         std::move(LogBytes(std::nullopt).line(QStringLiteral("caf\u00E9")).line(Block(2)))},
        {"UTF-16LE",
         std::move(LogBytes(QStringConverter::Utf16LE)
                       .line(Block(1))
                       .line(QStringLiteral("\u6F22 \u0A0D\u0D0A\u010A are no line ends"), "\n"))},
        {"UTF-16BE", std::move(LogBytes(QStringConverter::Utf16BE).line(Block(1)).line(Block(2)))},
        {"UTF-32LE", std::move(LogBytes(QStringConverter::Utf32LE).line(Block(1)).line(Block(2)))},
    };
    const QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("1_2.htm"));
        WriteBytes(path, c.log.bytes());
        for (const int batch : {1, 2, 7, 1000}) {
            SCOPED_TRACE(batch);
            ChatLogReader reader(path);
            ASSERT_TRUE(reader.exists());
            ASSERT_TRUE(reader.error().isEmpty());
            EXPECT_EQ(reader.end(), c.log.bytes().size());
            const QList<LogBlock> read = ReadAllBackwards(reader, batch);
            ASSERT_EQ(read.size(), c.log.blocks().size());
            for (qsizetype i = 0; i < read.size(); ++i) {
                EXPECT_EQ(read[i].offset, c.log.blocks()[i].offset) << i;
                EXPECT_EQ(read[i].html, c.log.blocks()[i].html) << i;
            }
            EXPECT_FALSE(reader.changed());
        }
        // The whole log as the viewer read it before: the same blocks, line by line.
        const ChatLogText whole = ReadChatLog(path);
        QStringList lines = whole.text.split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        QStringList blocks;
        for (const LogBlock& block : c.log.blocks())
            blocks.append(block.html);
        EXPECT_EQ(lines, blocks);
    }
}

TEST(ChatLogReader, ReadsBackFromAnyBlockAndNothingBeforeTheFirst) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_2.htm"));
    LogBytes log;
    for (int i = 0; i < 10; ++i)
        log.line(Block(i));
    WriteBytes(path, log.bytes());
    ChatLogReader reader(path);

    const QList<LogBlock> last = reader.lastBlocks(3);
    ASSERT_EQ(last.size(), 3);
    EXPECT_EQ(last, log.blocks().mid(7));
    const QList<LogBlock> before = reader.blocksBefore(last.constFirst().offset, 4);
    EXPECT_EQ(before, log.blocks().mid(3, 4));
    // From the middle of a block: that block is not whole before the offset.
    EXPECT_EQ(reader.blocksBefore(log.blocks()[5].offset + 10, 2), log.blocks().mid(3, 2));
    EXPECT_EQ(reader.blocksBefore(log.blocks()[2].offset, 100), log.blocks().mid(0, 2));
    EXPECT_TRUE(reader.blocksBefore(reader.start(), 5).isEmpty());
    EXPECT_TRUE(reader.blocksBefore(log.blocks()[5].offset, 0).isEmpty());
    EXPECT_EQ(reader.start(), 3) << "after the byte-order mark";
}

TEST(ChatLogReader, EmptyMissingAndUnreadableLogs) {
    const QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("1_2.htm"));
    WriteBytes(empty, QByteArray());
    const QString onlyMark = dir.filePath(QStringLiteral("1_3.htm"));
    WriteBytes(onlyMark, QByteArrayLiteral("\xEF\xBB\xBF"));
    const QString blank = dir.filePath(QStringLiteral("1_4.htm"));
    WriteBytes(blank, QByteArrayLiteral("\xEF\xBB\xBF\r\n  \r\n\r\n"));
    for (const QString& path : {empty, onlyMark, blank}) {
        SCOPED_TRACE(path.toStdString());
        ChatLogReader reader(path);
        EXPECT_TRUE(reader.exists());
        EXPECT_TRUE(reader.error().isEmpty());
        EXPECT_TRUE(reader.lastBlocks(10).isEmpty());
    }

    ChatLogReader missing(dir.filePath(QStringLiteral("1_5.htm")));
    EXPECT_FALSE(missing.exists());
    EXPECT_TRUE(missing.lastBlocks(10).isEmpty());
    EXPECT_FALSE(ChatLogReader(QString()).exists());

    // A folder where the log should be: there, but not readable as a log.
    const QString folder = dir.filePath(QStringLiteral("1_6.htm"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ChatLogReader unreadable(folder);
    EXPECT_TRUE(unreadable.exists());
    EXPECT_FALSE(unreadable.error().isEmpty());
    EXPECT_TRUE(unreadable.error().contains(QDir::toNativeSeparators(folder)));
    EXPECT_TRUE(unreadable.lastBlocks(10).isEmpty());
}

TEST(ChatLogReader, ADamagedEndIsShownAsItIsNeverJoinedToTheBlockBefore) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_2.htm"));
    // The last block cut short by a failed write, inside a character of two bytes.
    QByteArray bytes = LogBytes().line(Block(1)).bytes();
    const qint64 lastStart = bytes.size();
    bytes += QStringLiteral("<font color=\"#0000FF\">Zoë (Tue").toUtf8() + "\xC3";
    WriteBytes(path, bytes);
    ChatLogReader reader(path);
    const QList<LogBlock> blocks = reader.lastBlocks(5);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].html, Block(1));
    EXPECT_EQ(blocks[1].offset, lastStart);
    EXPECT_EQ(blocks[1].html, QStringLiteral("<font color=\"#0000FF\">Zoë (Tue\uFFFD"));

    // A UTF-16 log whose last unit lost a byte: the whole units only.
    QByteArray wide = LogBytes(QStringConverter::Utf16LE).line(Block(1)).line(Block(2), "").bytes();
    wide.chop(1);
    WriteBytes(path, wide);
    ChatLogReader wideReader(path);
    const QList<LogBlock> wideBlocks = wideReader.lastBlocks(5);
    ASSERT_EQ(wideBlocks.size(), 2);
    EXPECT_EQ(wideBlocks[0].html, Block(1));
    EXPECT_EQ(wideBlocks[1].html, Block(2).chopped(1));
}

TEST(ChatLogReader, KeepsTheLogAsItWasAndStopsWhenItChanged) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_2.htm"));
    LogBytes log;
    for (int i = 0; i < 5; ++i)
        log.line(Block(i));
    WriteBytes(path, log.bytes());

    // Written since: not read until the log is shown again.
    ChatLogReader reader(path);
    ASSERT_TRUE(AppendLogLine(path, Block(99)).ok);
    EXPECT_EQ(reader.lastBlocks(100), log.blocks());
    EXPECT_EQ(ChatLogReader(path).lastBlocks(1).constFirst().html, Block(99));

    // Deleted and begun anew, shorter: no block of the new file passes for one of the old.
    ChatLogReader shrunk(path);
    WriteBytes(path, LogBytes().line(Block(7)).bytes());
    EXPECT_TRUE(shrunk.lastBlocks(100).isEmpty());
    EXPECT_TRUE(shrunk.changed());

    // An older Windows-1252 log turned into UTF-8 by the next message: its offsets are void.
    WriteBytes(path, LogBytes(std::nullopt).line(QStringLiteral("caf\u00E9")).bytes());
    ChatLogReader older(path);
    ASSERT_EQ(older.lastBlocks(1).constFirst().html, QStringLiteral("caf\u00E9"));
    ASSERT_TRUE(AppendLogLine(path, Block(1)).ok);
    EXPECT_TRUE(older.lastBlocks(1).isEmpty());
    EXPECT_TRUE(older.changed());
}
