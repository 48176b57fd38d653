#include "conversation/log_search.h"

#include "conversation/chat_log_reader.h"
#include "conversation/log_block_text.h"
#include "session/handover.h"
#include "session/task_thread.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <utility>

namespace quillo {

namespace {

// Blocks read from a log at a time; the search looks whether it is still wanted between them.
constexpr int kBlocksPerRead = 1024;

// Gathers results and hands them on: the first at once, later ones when kBatchMs have passed.
template <typename T>
class Batches {
public:
    explicit Batches(std::function<void(QList<T>)> send)
        : send_(std::move(send)) {
        clock_.start();
    }
    void add(T item) {
        batch_.append(std::move(item));
        if (!sentAny_)
            flush();
    }
    // Sends what waits, once the time for it has come.
    void tick() {
        if (clock_.hasExpired(LogSearch::kBatchMs))
            flush();
    }
    void flush() {
        if (batch_.isEmpty())
            return;
        send_(std::exchange(batch_, {}));
        sentAny_ = true;
        clock_.restart();
    }

private:
    std::function<void(QList<T>)> send_;
    QList<T> batch_;
    QElapsedTimer clock_;
    bool sentAny_ = false;
};

// Whether the search is still the one wanted.
class Wanted {
public:
    Wanted(std::shared_ptr<std::atomic<quint64>> current, quint64 search)
        : current_(std::move(current))
        , search_(search) {}
    bool operator()() const { return current_->load(std::memory_order_relaxed) == search_; }

private:
    std::shared_ptr<std::atomic<quint64>> current_;
    quint64 search_;
};

// A log of the folder and the friend its file name gives.
struct LogFile {
    QString path;
    ContactId contact;
    QDateTime written;
};

// "<account>_<friend>.htm": the friend, when the name is a log's (of account, when valid).
ContactId friendOfLogName(const QString& name, ContactId account) {
    if (!name.endsWith(QStringLiteral(".htm")))
        return {};
    const QStringView stem = QStringView(name).chopped(4);
    const qsizetype separator = stem.indexOf(u'_');
    if (separator < 0)
        return {};
    const ContactId owner = ContactId::fromText(stem.first(separator));
    const ContactId contact = ContactId::fromText(stem.sliced(separator + 1));
    if (!owner.isValid() || !contact.isValid() || stem.first(separator) != owner.toText() ||
        stem.sliced(separator + 1) != contact.toText())
        return {};
    if (account.isValid() && owner != account)
        return {};
    return contact;
}

// The logs in folder, the one written last first. Anything but a folder of its own counts: a
// log the search cannot open is reported, not passed over.
QList<LogFile> logsIn(const QString& folder, ContactId account) {
    QList<LogFile> logs;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const ContactId contact = friendOfLogName(entry.fileName(), account);
        if (contact.isValid())
            logs.append({entry.filePath(), contact, entry.lastModified()});
    }
    std::stable_sort(logs.begin(), logs.end(), [](const LogFile& a, const LogFile& b) {
        return a.written != b.written ? a.written > b.written : a.path < b.path;
    });
    return logs;
}

void noteUnreadable(LogSearchOutcome& outcome, const ChatLogReader& reader) {
    ++outcome.unreadable;
    if (outcome.firstError.isEmpty())
        outcome.firstError = reader.changed()
                                 ? QStringLiteral("The chat log %1 changed while it was searched")
                                       .arg(QDir::toNativeSeparators(reader.path()))
                                 : reader.error();
}

// The lines of one log that hold the words, newest first, into hits; false once the search is
// no longer wanted or has enough.
bool searchLog(const LogFile& log, const TextMatcher& words, const Wanted& wanted,
               Batches<LogHit>& hits, LogSearchOutcome& outcome) {
    ChatLogReader reader(log.path);
    if (!reader.exists())
        return true; // gone since the folder was read
    ++outcome.logs;
    // The friend's name comes from their newest message; lines found before it wait for it.
    QString friendName;
    QList<LogHit> waiting;
    const auto found = [&](LogHit hit) {
        if (friendName.isEmpty()) {
            waiting.append(std::move(hit));
            return;
        }
        hit.friendName = friendName;
        hits.add(std::move(hit));
    };
    const auto nameKnown = [&](const QString& name) {
        friendName = name;
        for (LogHit& hit : waiting) {
            hit.friendName = friendName;
            hits.add(std::move(hit));
        }
        waiting.clear();
    };
    qint64 before = reader.end();
    bool more = true;
    while (more) {
        const QList<LogBlock> blocks = reader.blocksBefore(before, kBlocksPerRead);
        if (blocks.isEmpty())
            break;
        before = blocks.constFirst().offset;
        for (auto block = blocks.crbegin(); block != blocks.crend(); ++block) {
            if (!wanted())
                return false;
            hits.tick();
            const LogBlockText text = ReadLogBlock(block->html, LogPictures::EmoticonCode);
            if (friendName.isEmpty() && !text.own && !text.name.isEmpty())
                nameKnown(text.name);
            // Most messages hold no match: the message is looked through whole first.
            if (words.findAll(QStringView(text.text).sliced(text.messageStart)).isEmpty())
                continue;
            for (const QStringView line : MessageLines(text)) {
                QList<TextRange> marks = words.findAll(line);
                if (marks.isEmpty())
                    continue;
                found({log.path, log.contact, QString(), text.when, line.toString(),
                       std::move(marks), block->offset, text.own});
                if (++outcome.hits >= LogSearch::kMostHits) {
                    outcome.cut = true;
                    more = false;
                    break;
                }
            }
            if (!more)
                break;
        }
    }
    if (!reader.error().isEmpty() || reader.changed())
        noteUnreadable(outcome, reader);
    if (!waiting.isEmpty())
        nameKnown(log.contact.toText());
    return more;
}

} // namespace

LogSearch::LogSearch(QObject* parent)
    : QObject(parent)
    , current_(std::make_shared<std::atomic<quint64>>(0))
    , worker_(std::make_unique<TaskThread>(QStringLiteral("log search"))) {}

LogSearch::~LogSearch() {
    cancel();
    worker_.reset(); // joins: a search under way stops at its next block
}

quint64 LogSearch::begin() {
    running_ = true;
    return current_->fetch_add(1) + 1;
}

void LogSearch::cancel() {
    current_->fetch_add(1);
    running_ = false;
}

void LogSearch::searchLogs(const QString& folder, ContactId account, const QString& words) {
    const quint64 search = begin();
    const Wanted wanted(current_, search);
    worker_->post([this, search, wanted, folder, account, words] {
        const TextMatcher matcher(words);
        LogSearchOutcome outcome;
        Batches<LogHit> hits([this, search](QList<LogHit> batch) {
            RunOnThreadOf(this, [this, search, batch = std::move(batch)] {
                if (current_->load() == search)
                    emit hitsFound(batch);
            });
        });
        if (!matcher.isEmpty()) {
            for (const LogFile& log : logsIn(folder, account)) {
                if (!searchLog(log, matcher, wanted, hits, outcome))
                    break;
            }
        }
        hits.flush();
        if (!wanted())
            return;
        RunOnThreadOf(this, [this, search, outcome] {
            if (current_->load() != search)
                return;
            running_ = false;
            emit finished(outcome);
        });
    });
}

void LogSearch::countInLog(const QString& path, qint64 before, const QString& words) {
    const quint64 search = begin();
    const Wanted wanted(current_, search);
    worker_->post([this, search, wanted, path, before, words] {
        const TextMatcher matcher(words);
        LogSearchOutcome outcome;
        Batches<LogBlockMatches> found([this, search](QList<LogBlockMatches> batch) {
            RunOnThreadOf(this, [this, search, batch = std::move(batch)] {
                if (current_->load() == search)
                    emit blocksFound(batch);
            });
        });
        ChatLogReader reader(path);
        if (reader.exists() && !matcher.isEmpty()) {
            outcome.logs = 1;
            qint64 from = before;
            while (wanted()) {
                const QList<LogBlock> blocks = reader.blocksBefore(from, kBlocksPerRead);
                if (blocks.isEmpty())
                    break;
                from = blocks.constFirst().offset;
                for (auto block = blocks.crbegin(); block != blocks.crend(); ++block) {
                    const int count = int(matcher.findAll(ReadLogBlock(block->html).text).size());
                    if (count > 0) {
                        found.add({block->offset, count});
                        ++outcome.hits;
                    }
                }
                found.tick();
            }
            if (!reader.error().isEmpty() || reader.changed())
                noteUnreadable(outcome, reader);
        }
        found.flush();
        if (!wanted())
            return;
        RunOnThreadOf(this, [this, search, outcome] {
            if (current_->load() != search)
                return;
            running_ = false;
            emit finished(outcome);
        });
    });
}

} // namespace quillo
