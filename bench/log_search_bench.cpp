// Search chat logs over 100 MB of logs: 1,000 friends with a log of about 100 KB each, written
// by the benchmark as the chat window writes them; a word that some lines of every tenth log
// hold, so that there are hits all through.
//
//  - Search: LogSearch over the folder, on its worker, with the event loop running as in the
//    window: the time to the first hit reported and to the end of the search (all hits). The
//    aims are at most 100 ms and at most 1 s.
//  - Baseline: each log read whole, set into a QTextDocument as the viewer set it, and its find
//    run through the document; the same lines counted.
// Main prints the figures and the ratio Baseline / Search.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

#include "conversation/chat_log.h"
#include "conversation/log_search.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "offscreen_program.h"
#include "ratio_reporter.h"

using namespace quillo;

namespace {

constexpr int kFriends = 1000;
constexpr qint64 kLogBytes = 100 * 1000;
const ContactId kAccount(100001);
const QString kWord = QStringLiteral("kumquat");

struct Logs {
    QString folder;
    qint64 bytes = 0;
    int wordLines = 0;
};

const Logs& theLogs() {
    static const QTemporaryDir dir;
    static const Logs logs = [] {
        Logs made;
        made.folder = dir.path();
        static const char* const words[] = {
            "see", "you",   "at",   "eight", "bring", "the",  "map",  "ok",  "*yes*", "maybe",
            ":)",  "later", "café", "we",    "could", "meet", "near", "the", "old",   "station"};
        for (int f = 0; f < kFriends; ++f) {
            QByteArray bytes = "\xEF\xBB\xBF";
            const QString name = QStringLiteral("Friend %1").arg(f);
            for (int i = 0; bytes.size() < kLogBytes; ++i) {
                QString text;
                const int count = 12 + (i * 7 + f) % 17;
                for (int w = 0; w < count; ++w)
                    text +=
                        QString::fromUtf8(words[(i * 31 + w * 17 + f) % std::size(words)]) + u' ';
                if (f % 10 == 3 && i % 50 == 7) {
                    text += QStringLiteral("Kumquat");
                    ++made.wordLines;
                }
                const bool own = i % 2;
                bytes += MessageLogBlock(own ? kOwnMessageColor : kOtherPartyColor,
                                         own ? QStringLiteral("Me") : name,
                                         QString::number(1236096000000LL + i * 60000LL),
                                         MessageBodyHtml(text, QStringLiteral("file:///e")),
                                         QDate(2024, 3, 5))
                             .toUtf8() +
                         "\r\n";
            }
            QFile file(dir.filePath(kAccount.toText() + u'_' + QString::number(5000 + f) +
                                    QStringLiteral(".htm")));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write(bytes);
            made.bytes += bytes.size();
        }
        return made;
    }();
    return logs;
}

double firstHitMs = -1;
double allHitsMs = -1;
int searchHits = 0;

void Search(benchmark::State& state) {
    const Logs& logs = theLogs();
    LogSearch search;
    for (auto _ : state) {
        QElapsedTimer clock;
        double first = -1;
        int hits = 0;
        QEventLoop loop;
        const QMetaObject::Connection found =
            QObject::connect(&search, &LogSearch::hitsFound, [&](const QList<LogHit>& batch) {
                if (first < 0)
                    first = clock.nsecsElapsed() / 1e6;
                hits += int(batch.size());
            });
        const QMetaObject::Connection ended =
            QObject::connect(&search, &LogSearch::finished, &loop, &QEventLoop::quit);
        clock.start();
        search.searchLogs(logs.folder, kAccount, kWord);
        loop.exec();
        allHitsMs = clock.nsecsElapsed() / 1e6;
        firstHitMs = std::max(firstHitMs, first);
        searchHits = hits;
        QObject::disconnect(found);
        QObject::disconnect(ended);
        if (hits != logs.wordLines)
            state.SkipWithError("not every line found");
    }
    state.counters["hits"] = searchHits;
}
BENCHMARK(Search)->Iterations(5)->Unit(benchmark::kMillisecond);

int baselineHits = 0;

void Baseline(benchmark::State& state) {
    const Logs& logs = theLogs();
    for (auto _ : state) {
        int hits = 0;
        const QFileInfoList files = QDir(logs.folder).entryInfoList(QDir::Files);
        for (const QFileInfo& file : files) {
            QTextDocument document;
            document.setHtml(ViewDocument(ReadChatLog(file.filePath()).text));
            // The lines (paragraphs' lines) that hold the word, as a hit is a line.
            QTextCursor at(&document);
            int lastLine = -1;
            while (true) {
                at = document.find(kWord, at);
                if (at.isNull())
                    break;
                // A hit per block line: count a match once per line it starts on.
                const int line = at.block().blockNumber() * 100000 +
                                 at.block()
                                     .text()
                                     .left(at.selectionStart() - at.block().position())
                                     .count(QChar::LineSeparator);
                if (line != lastLine)
                    ++hits;
                lastLine = line;
            }
        }
        baselineHits = hits;
    }
    state.counters["hits"] = baselineHits;
}
BENCHMARK(Baseline)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    prepareOffscreenProgram(home);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const Logs& logs = theLogs();
    std::printf("logs: %d friends, %.1f MB, %d lines with the word\n", kFriends, logs.bytes / 1e6,
                logs.wordLines);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::optional<double> search = reporter.timeOf("Search");
    const std::optional<double> baseline = reporter.timeOf("Baseline");
    std::printf("first hit shown after %.1f ms at the slowest run (aim: at most 100 ms) %s\n",
                firstHitMs, firstHitMs >= 0 && firstHitMs <= 100 ? "PASS" : "MISS");
    if (search)
        std::printf("all %d hits after %.1f ms on average (last run %.1f ms) (aim: at most "
                    "1000 ms) %s\n",
                    searchHits, *search, allHitsMs, *search <= 1000 ? "PASS" : "MISS");
    if (search && baseline && *search > 0)
        std::printf("QTextDocument and its find: %.1f ms for %d hits; baseline / search = %.1f\n",
                    *baseline, baselineHits, *baseline / *search);
    benchmark::Shutdown();
    return 0;
}
