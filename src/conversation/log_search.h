#pragma once
// LogSearch: finding words in chat logs on a worker thread, so that a window never waits for the
// disk. Two searches:
//   - every log of an account (Search chat logs): each line of each message that holds the
//     words, with its friend, its date and where the words are in it;
//   - the older part of one log that a viewer has not read in yet: how many matches each of its
//     blocks holds, counted as the viewer's find bar counts them in the page (header and
//     message), so that finding goes through the whole log.
// Words match as the find bar matches them (TextMatcher: regardless of case and accents). The
// logs are read from their ends (ChatLogReader), so the newest lines come first; the logs of an
// account go newest first too (the one written last first).
//
// Results arrive in batches while the search runs: the first as soon as there is one, then at
// most every kBatchMs. A new search, cancel() or the end of the object stops the one under way;
// nothing of a stopped search is reported after that, not even its end.
//
// Thread and ownership: made, used and destroyed on one thread with an event loop (the
// user-interface thread), where the signals come; owns its worker thread and joins it when
// destroyed (a search under way stops at its next block).

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "conversation/text_find.h"
#include "session/contact_id.h"

namespace quillo {

class TaskThread;

// One line of a message that holds the words.
struct LogHit {
    QString path;           // the log
    ContactId contact;      // the friend the log is kept with (from its file name)
    QString friendName;     // as the friend's messages in the log name them; the id without one
    QString when;           // the date and time of the message, as the log writes it
    QString line;           // the line holding the words, as text (emoticons as their codes)
    QList<TextRange> marks; // where the words are in line
    qint64 blockOffset = 0; // where the message's block starts in the log (see ChatLogReader)
    bool own = false;       // the user's own message
};

// How many matches one block of a log holds.
struct LogBlockMatches {
    qint64 offset = 0;
    int count = 0;

    friend bool operator==(const LogBlockMatches&, const LogBlockMatches&) = default;
};

// How a search ended.
struct LogSearchOutcome {
    int logs = 0;       // logs looked through
    int unreadable = 0; // logs that could not be read, or changed under the search
    QString firstError; // the sentence of the first of those, naming its file
    int hits = 0;       // hits (lines) or matching blocks reported
    bool cut = false;   // stopped at kMostHits
};

class LogSearch final : public QObject {
    Q_OBJECT
public:
    // A search of all logs stops after this many hits: a list longer than this is read by no
    // one, and asks for more words instead.
    static constexpr int kMostHits = 10000;
    static constexpr int kBatchMs = 50;

    explicit LogSearch(QObject* parent = nullptr);
    ~LogSearch() override;

    // Every log "<account>_<friend>.htm" in folder, or every log there when account is invalid.
    // Reports through hitsFound, then finished.
    void searchLogs(const QString& folder, ContactId account, const QString& words);
    // The blocks of the log at path that lie before offset `before`. Reports through
    // blocksFound (each block with at least one match), then finished.
    void countInLog(const QString& path, qint64 before, const QString& words);
    // Stops the search under way, if any; nothing more of it is reported.
    void cancel();
    bool running() const { return running_; }

signals:
    void hitsFound(const QList<quillo::LogHit>& hits);
    void blocksFound(const QList<quillo::LogBlockMatches>& blocks);
    void finished(const quillo::LogSearchOutcome& outcome);

private:
    // Starts a new search; its reports carry the returned number.
    quint64 begin();

    // The search whose reports are wanted; the worker checks it between blocks.
    std::shared_ptr<std::atomic<quint64>> current_;
    bool running_ = false;
    std::unique_ptr<TaskThread> worker_;
};

} // namespace quillo
