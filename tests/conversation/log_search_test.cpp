// Searching the chat logs on a worker: the lines that hold the words (regardless of case and
// accents), with their friend and date, from every log of the account and no other file; hits
// in batches while the search runs; a new search or cancel() silences the one before; a folder
// without logs, a log that cannot be read and a log of garbage end the search with a clear
// outcome. And the count of a log's older part, for the viewer's find bar.
#include <gtest/gtest.h>

#include "conversation/chat_log.h"
#include "conversation/chat_log_reader.h"
#include "conversation/log_block_text.h"
#include "conversation/log_search.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "support/qt_printers.h"

#include "support/wait_until.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

using quillo::test::WaitUntil;

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until done() or the time is up; whether done() came true.

// What a search reported.
struct Reports {
    explicit Reports(LogSearch& search) {
        QObject::connect(&search, &LogSearch::hitsFound, &search,
                         [this, &search](const QList<LogHit>& h) {
                             if (batches.isEmpty())
                                 runningAtFirstBatch = search.running();
                             batches.append(int(h.size()));
                             hits.append(h);
                         });
        QObject::connect(&search, &LogSearch::blocksFound, &search,
                         [this](const QList<LogBlockMatches>& b) {
                             batches.append(int(b.size()));
                             blocks.append(b);
                         });
        QObject::connect(&search, &LogSearch::finished, &search, [this](const LogSearchOutcome& o) {
            outcome = o;
            ++ends;
        });
    }
    bool wait() {
        return WaitUntil([this] { return outcome.has_value(); });
    }
    QStringList lines() const {
        QStringList all;
        for (const LogHit& hit : hits)
            all.append(hit.line);
        return all;
    }

    QList<LogHit> hits;
    QList<LogBlockMatches> blocks;
    QList<int> batches;
    bool runningAtFirstBatch = false;
    std::optional<LogSearchOutcome> outcome;
    int ends = 0;
};

class LogSearchTest : public ::testing::Test {
protected:
    QString logOf(qint64 account, qint64 contact) const {
        return dir_.filePath(QString::number(account) + u'_' + QString::number(contact) +
                             u".htm"_s);
    }
    // A message of the friend (own: of the user) in the log, as the chat window writes it.
    void write(const QString& path, const QString& sender, const QString& text, bool own = false) {
        const QString block = MessageLogBlock(own ? kOwnMessageColor : kOtherPartyColor, sender,
                                              QString(), MessageBodyHtml(text, u"file:///e"_s),
                                              QDate(2024, 3, 5), QLocale(QLocale::English));
        ASSERT_TRUE(AppendLogLine(path, block).ok);
    }
    // Gives the log a time of writing, for the order logs are searched in.
    void age(const QString& path, int minutesAgo) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir_;
    LogSearch search_;
};

} // namespace

TEST_F(LogSearchTest, FindsTheLinesThatHoldTheWordsInEveryLogOfTheAccount) {
    const QString zoe = logOf(1, 2);
    write(zoe, u"Zoë"_s, u"Café at eight?"_s);
    write(zoe, u"Me"_s, u"the CAFE is closed\nlet us try the other cafe"_s, true);
    write(zoe, u"Zoë"_s, u"nothing here"_s);
    age(zoe, 10);
    // Only the user's own messages: the friend is named by the id.
    const QString quiet = logOf(1, 3);
    write(quiet, u"Me"_s, u"any cafés near you?"_s, true);
    age(quiet, 5);
    // Another account's log, a log-like name of no account and a file of another kind.
    write(logOf(7, 2), u"Zoë"_s, u"cafe of another account"_s);
    write(dir_.filePath(u"1_x.htm"_s), u"Zoë"_s, u"cafe"_s);
    write(dir_.filePath(u"1_2.txt"_s), u"Zoë"_s, u"cafe"_s);

    Reports reports(search_);
    search_.searchLogs(dir_.path(), ContactId(1), u"CAFÉ"_s);
    EXPECT_TRUE(search_.running());
    ASSERT_TRUE(reports.wait());
    EXPECT_FALSE(search_.running());

    // The log written last first; in a log the newest line first.
    EXPECT_EQ(reports.lines(),
              (QStringList{u"any cafés near you? "_s, u"the CAFE is closed"_s,
                           u"let us try the other cafe "_s, u"Café at eight? "_s}));
    ASSERT_EQ(reports.hits.size(), 4);
    const LogHit& first = reports.hits[0];
    EXPECT_EQ(first.path, quiet);
    EXPECT_EQ(first.contact, ContactId(3));
    EXPECT_EQ(first.friendName, u"3"_s);
    EXPECT_TRUE(first.own);
    EXPECT_EQ(first.marks, (QList<TextRange>{{4, 4}}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(reports.hits[i].friendName, u"Zoë"_s) << "from the friend's message";
        EXPECT_EQ(reports.hits[i].when, u"Tuesday, March 05, 2024"_s);
        EXPECT_EQ(reports.hits[i].contact, ContactId(2));
    }
    EXPECT_EQ(reports.hits[1].marks, (QList<TextRange>{{4, 4}}));
    EXPECT_EQ(reports.hits[2].marks, (QList<TextRange>{{21, 4}}));
    // Two lines of one message: one block.
    EXPECT_EQ(reports.hits[1].blockOffset, reports.hits[2].blockOffset);
    // The block named is the message's.
    ChatLogReader reader(zoe);
    const QList<LogBlock> blocks = reader.lastBlocks(10);
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(reports.hits[1].blockOffset, blocks[1].offset);
    EXPECT_EQ(reports.hits[3].blockOffset, blocks[0].offset);

    EXPECT_EQ(reports.ends, 1);
    EXPECT_EQ(reports.outcome->logs, 2);
    EXPECT_EQ(reports.outcome->hits, 4);
    EXPECT_EQ(reports.outcome->unreadable, 0);
    EXPECT_FALSE(reports.outcome->cut);

    // Without an account (before anyone signed in): every log of the folder.
    Reports all(search_);
    search_.searchLogs(dir_.path(), ContactId(), u"cafe"_s);
    ASSERT_TRUE(all.wait());
    EXPECT_EQ(all.outcome->logs, 3);
    EXPECT_EQ(all.hits.size(), 5);
}

TEST_F(LogSearchTest, HitsArriveInBatchesWhileTheSearchRuns) {
    // Enough logs and lines that the search takes several batch times even on a fast machine.
    for (int log = 0; log < 40; ++log) {
        QFile file(logOf(1, 100 + log));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = "\xEF\xBB\xBF";
        for (int i = 0; i < 240; ++i) {
            bytes += MessageLogBlock(
                         kOtherPartyColor, u"F"_s + QString::number(log), QString(),
                         MessageBodyHtml(u"line %1 of log %2 with a needle in it"_s.arg(i).arg(log),
                                         u"file:///e"_s),
                         QDate(2024, 3, 5))
                         .toUtf8() +
                     "\r\n";
        }
        file.write(bytes);
    }
    Reports reports(search_);
    QElapsedTimer clock;
    clock.start();
    search_.searchLogs(dir_.path(), ContactId(1), u"NEEDLE"_s);
    ASSERT_TRUE(reports.wait());
    EXPECT_EQ(reports.hits.size(), 40 * 240);
    EXPECT_EQ(reports.outcome->hits, 40 * 240);
    EXPECT_GE(reports.batches.size(), 2) << "took " << clock.elapsed() << " ms";
    EXPECT_EQ(reports.batches.constFirst(), 1) << "the first hit goes out at once";
    EXPECT_TRUE(reports.runningAtFirstBatch) << "before the search ended";
    // Each line once.
    QSet<QString> seen;
    for (const LogHit& hit : reports.hits)
        seen.insert(hit.path + u'|' + hit.line);
    EXPECT_EQ(seen.size(), reports.hits.size());
}

TEST_F(LogSearchTest, ANewSearchOrCancelSilencesTheOneBefore) {
    QByteArray bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < 20000; ++i)
        bytes += QStringLiteral("<font color=\"#0000FF\">Zoë (x):<br /></font>apple %1<br />\r\n")
                     .arg(i)
                     .toUtf8();
    for (int log = 0; log < 5; ++log) {
        QFile file(logOf(1, 10 + log));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    write(logOf(1, 2), u"Zoë"_s, u"a pear"_s);

    Reports reports(search_);
    search_.searchLogs(dir_.path(), ContactId(1), u"apple"_s);
    search_.searchLogs(dir_.path(), ContactId(1), u"pear"_s);
    ASSERT_TRUE(reports.wait());
    EXPECT_EQ(reports.lines(), QStringList{u"a pear "_s});
    EXPECT_EQ(reports.ends, 1);

    Reports cancelled(search_);
    search_.searchLogs(dir_.path(), ContactId(1), u"apple"_s);
    search_.cancel();
    EXPECT_FALSE(search_.running());
    EXPECT_FALSE(WaitUntil([&] { return cancelled.ends > 0 || !cancelled.hits.isEmpty(); }, 300));

    // Destroyed while it runs: the worker stops and is joined.
    {
        LogSearch running;
        running.searchLogs(dir_.path(), ContactId(1), u"apple"_s);
    }
}

TEST_F(LogSearchTest, NoLogsAndNoWordsEndAtOnce) {
    const struct Case {
        const char* what;
        QString folder;
        QString words;
        int logs;
    } cases[] = {
        {"empty folder", dir_.path(), u"x"_s, 0},
        {"no folder", dir_.filePath(u"missing"_s), u"x"_s, 0},
        {"words that fold to nothing", dir_.path(), u"\u0301"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reports reports(search_);
        search_.searchLogs(c.folder, ContactId(1), c.words);
        ASSERT_TRUE(reports.wait());
        EXPECT_TRUE(reports.hits.isEmpty());
        EXPECT_EQ(reports.outcome->logs, c.logs);
        EXPECT_EQ(reports.outcome->unreadable, 0);
    }
}

TEST_F(LogSearchTest, UnreadableAndDamagedLogsEndTheSearchWithACount) {
    write(logOf(1, 2), u"Zoë"_s, u"a good line"_s);
    // A folder named as a log: there, but it cannot be read.
    const QString folder = logOf(1, 3);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Garbage: random bytes with NULs, broken UTF-8 and tags cut in two, and one line far
    // longer than a chunk.
    QByteArray garbage = "\xEF\xBB\xBF<font color=\"#0000FF\">G (d):<br /></font>good \xC3\x28 <b";
    QRandomGenerator random(7);
    for (int i = 0; i < 200000; ++i)
        garbage += char(random.bounded(256));
    garbage += "\r\n<img src=\"\r\n&#x110000; &#; good line";
    QFile file(logOf(1, 4));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    Reports reports(search_);
    search_.searchLogs(dir_.path(), ContactId(1), u"good"_s);
    ASSERT_TRUE(reports.wait());
    EXPECT_EQ(reports.outcome->unreadable, 1);
    EXPECT_TRUE(reports.outcome->firstError.contains(QDir::toNativeSeparators(folder)))
        << reports.outcome->firstError.toStdString();
    EXPECT_EQ(reports.outcome->logs, 3);
    EXPECT_TRUE(reports.lines().contains(u"a good line "_s));
    EXPECT_GE(reports.hits.size(), 2);
}

TEST_F(LogSearchTest, StopsAfterTheMostHits) {
    QByteArray bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < LogSearch::kMostHits + 50; ++i)
        bytes += "<font color=\"#0000FF\">Z (x):<br /></font>same<br />\r\n";
    QFile file(logOf(1, 2));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Reports reports(search_);
    search_.searchLogs(dir_.path(), ContactId(1), u"same"_s);
    ASSERT_TRUE(reports.wait());
    EXPECT_TRUE(reports.outcome->cut);
    EXPECT_EQ(reports.hits.size(), LogSearch::kMostHits);
}

TEST_F(LogSearchTest, CountsTheMatchesOfALogsOlderBlocksAsTheViewerShowsThem) {
    const QString path = logOf(1, 2);
    for (int i = 0; i < 300; ++i)
        write(path, i % 3 ? u"Zoë"_s : u"Me"_s,
              i % 7 == 0 ? u"ZOE and zoë, twice"_s : u"line %1"_s.arg(i), i % 3 == 0);
    ChatLogReader reader(path);
    QList<LogBlock> blocks = reader.lastBlocks(1000);
    ASSERT_EQ(blocks.size(), 300);
    const qint64 before = blocks[250].offset;

    Reports reports(search_);
    search_.countInLog(path, before, u"zoe"_s);
    ASSERT_TRUE(reports.wait());
    // Every block before the offset that matches, the nearest first, counted in the page's text
    // (the header's name included).
    QList<LogBlockMatches> expected;
    for (int i = 249; i >= 0; --i) {
        const int count = int(FindAll(ReadLogBlock(blocks[i].html).text, u"zoe"_s).size());
        if (count > 0)
            expected.append({blocks[i].offset, count});
    }
    EXPECT_EQ(reports.blocks, expected);
    EXPECT_EQ(reports.outcome->hits, expected.size());
    // Block 249 is the user's and says nothing of her; 248 names her in its header; 245 in the
    // header and twice in the message.
    EXPECT_EQ(reports.blocks.constFirst(), (LogBlockMatches{blocks[248].offset, 1}));
    EXPECT_TRUE(reports.blocks.contains(LogBlockMatches{blocks[245].offset, 3}));
}
