// The log viewer on a log of 100,000 messages (about 20 MB), on the offscreen platform.
//
//  - Newest/Lazy: from showChatLog to the viewer drawn with its newest screen: the log read from
//    its end, a few screens of blocks put into the view, the view at the bottom, the window
//    painted (grab). The aim is at most 200 ms.
//  - Newest/Whole: the viewer's earlier way, measured the same: the whole log read, wrapped into
//    one document and set into the view at once, the view at the bottom, the window painted. Its
//    time grows with the square of the log (the whole log is one paragraph of the page): hours
//    for the long log, so it is measured on logs of 1,000 to 4,000 of the same messages and its
//    time for the long one worked out from how it grows there.
//  - BackToFirst: from the newest screen, the whole log read in above it (going to a match in
//    the log's first line), the window painted; and the memory that takes.
//  - FindWhole: the find bar's count of a word over the whole log, the part not read in counted
//    on the worker, from typing the word until the count is complete.
// Main prints the ratios Whole / Lazy, and the memory the lazy viewer took beyond what the process
// had before (its peak included) against the log's size; the aim is at most twice the size.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "conversation/chat_log.h"
#include "conversation/emoticons.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "conversation/ui/chat_log_viewer.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/find_bar.h"
#include "conversation/ui/log_earlier_matches.h"
#include "conversation/ui/log_view_loader.h"
#include "offscreen_program.h"
#include "prefs/language_strings.h"
#include "ratio_reporter.h"

using namespace quillo;

namespace {

constexpr int kMessages = 100000;
// The logs the earlier way is measured on.
constexpr int kWholeSizes[] = {1000, 2000, 4000};

struct Log {
    QString path;
    QString folderUrl;
    qint64 bytes = 0;
};

// The log of a long friendship, written as the chat window writes it: both parties, some bold,
// an emoticon now and then, lines of different lengths, about 200 bytes a message.
Log writeLog(const QTemporaryDir& dir, int messages) {
    Log made;
    made.folderUrl = EmoticonFolderUrl(dir.path() + u'/');
    // The emoticon pictures beside the program, as a user has them: the view loads each once.
    QDir().mkpath(dir.path() + QStringLiteral("/Emoticons"));
    for (const EmoticonRow& row : EmoticonTable()) {
        if (row.image.isEmpty())
            continue;
        QImage picture(19, 19, QImage::Format_ARGB32);
        picture.fill(Qt::yellow);
        picture.save(dir.path() + QStringLiteral("/Emoticons/") + row.image.toString(), "PNG");
    }
    made.path = dir.filePath(QStringLiteral("1_%1.htm").arg(messages));
    QFile file(made.path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray bytes = "\xEF\xBB\xBF";
    static const char* const words[] = {"see",  "you", "at",    "eight", "bring", "the",
                                        "map",  "ok",  "*yes*", "maybe", ":)",    "later",
                                        "café", "we",  "could", "meet",  "near",  "station"};
    for (int i = 0; i < messages; ++i) {
        QString text;
        const int count = 6 + (i * 7) % 13;
        for (int w = 0; w < count; ++w)
            text += QString::fromUtf8(words[(i * 31 + w * 17) % std::size(words)]) + u' ';
        if (i % 997 == 0)
            text += QStringLiteral("wombat");
        const bool own = i % 2;
        bytes += MessageLogBlock(own ? kOwnMessageColor : kOtherPartyColor,
                                 own ? QStringLiteral("Me") : QStringLiteral("Zoë"),
                                 QString::number(1236096000000LL + i * 60000LL),
                                 MessageBodyHtml(text, made.folderUrl), QDate(2024, 3, 5))
                     .toUtf8() +
                 "\r\n";
    }
    file.write(bytes);
    made.bytes = bytes.size();
    return made;
}

const Log& logOf(int messages) {
    static const QTemporaryDir dir;
    static std::map<int, Log> logs;
    auto known = logs.find(messages);
    if (known == logs.end())
        known = logs.emplace(messages, writeLog(dir, messages)).first;
    return known->second;
}

const Log& theLog() {
    return logOf(kMessages);
}

long statusKib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Sets the process's peak (VmHWM) back to what it holds now; false where the system cannot.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct Memory {
    long growthKib = -1;
    long peakGrowthKib = -1;
};
std::optional<Memory> lazyMemory;
std::optional<Memory> wholeMemory; // the whole log read in (BackToFirst)

void settle() {
    QApplication::processEvents();
}

void Newest_Lazy(benchmark::State& state) {
    const Log& log = theLog();
    LanguageStrings strings;
    for (auto _ : state) {
        state.PauseTiming();
        auto viewer = std::make_unique<ChatLogViewer>(strings, log.folderUrl);
        settle();
        const long before = statusKib("VmRSS:");
        const bool peak = resetPeak();
        state.ResumeTiming();

        viewer->showChatLog(log.path, QStringLiteral("Zoë"));
        viewer->grab();

        state.PauseTiming();
        QScrollBar* bar = viewer->view()->verticalScrollBar();
        if (bar->value() != bar->maximum() ||
            viewer->view()->document()->lastBlock().text().isEmpty())
            state.SkipWithError("not at the newest line");
        settle();
        Memory memory;
        memory.growthKib = statusKib("VmRSS:") - before;
        if (peak)
            memory.peakGrowthKib = statusKib("VmHWM:") - before;
        // The most any opening took.
        if (!lazyMemory || memory.peakGrowthKib > lazyMemory->peakGrowthKib ||
            memory.growthKib > lazyMemory->growthKib)
            lazyMemory = memory;
        state.counters["blocks"] = viewer->loader()->blocksShown();
        viewer.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(Newest_Lazy)->Iterations(10)->Unit(benchmark::kMillisecond);

void Newest_Whole(benchmark::State& state) {
    const Log& log = logOf(int(state.range(0)));
    LanguageStrings strings;
    for (auto _ : state) {
        state.PauseTiming();
        auto viewer = std::make_unique<ChatLogViewer>(strings, log.folderUrl);
        viewer->show();
        settle();
        ConversationView* view = viewer->view();
        state.ResumeTiming();

        // As the viewer loaded a log before: all of it, as one document.
        const ChatLogText text = ReadChatLog(log.path);
        view->setHtml(ViewDocument(text.text));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        viewer->grab();

        state.PauseTiming();
        viewer.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(Newest_Whole)
    ->Arg(kWholeSizes[0])
    ->Arg(kWholeSizes[1])
    ->Arg(kWholeSizes[2])
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The far end: from the newest screen, the whole log read in above it, as going to a match in
// the log's first line does.
void BackToFirst(benchmark::State& state) {
    const Log& log = theLog();
    LanguageStrings strings;
    for (auto _ : state) {
        state.PauseTiming();
        auto viewer = std::make_unique<ChatLogViewer>(strings, log.folderUrl);
        viewer->showChatLog(log.path, QStringLiteral("Zoë"));
        settle();
        const long before = statusKib("VmRSS:");
        const bool peak = resetPeak();
        state.ResumeTiming();

        viewer->loader()->loadBackTo(0);
        viewer->grab();

        state.PauseTiming();
        Memory memory;
        memory.growthKib = statusKib("VmRSS:") - before;
        if (peak)
            memory.peakGrowthKib = statusKib("VmHWM:") - before;
        wholeMemory = memory;
        state.counters["blocks"] = viewer->loader()->blocksShown();
        if (viewer->loader()->blocksShown() != kMessages ||
            viewer->view()->document()->blockCount() != kMessages)
            state.SkipWithError("not every block once");
        viewer.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BackToFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

void FindWhole(benchmark::State& state) {
    const Log& log = theLog();
    LanguageStrings strings;
    ChatLogViewer viewer(strings, log.folderUrl);
    viewer.showChatLog(log.path, QStringLiteral("Zoë"));
    FindBar* find = viewer.findBar();
    find->open();
    int total = 0;
    for (auto _ : state) {
        find->field()->clear();
        find->field()->setText(QStringLiteral("wombat"));
        while (viewer.earlierMatches()->counting()) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(200);
        }
        total = viewer.earlierMatches()->count() + int(find->matches().size());
    }
    state.counters["matches"] = total;
    if (total != (kMessages + 996) / 997)
        state.SkipWithError("the count is not the log's");
}
BENCHMARK(FindWhole)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    prepareOffscreenProgram(home);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const Log& log = theLog();
    std::printf("log: %d messages, %.1f MB\n", kMessages, log.bytes / 1e6);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::optional<double> lazy = reporter.timeOf("Newest_Lazy");
    if (lazy)
        std::printf("newest screen shown, lazy: %.1f ms (aim: at most 200 ms) %s\n", *lazy,
                    *lazy <= 200 ? "PASS" : "MISS");
    // The earlier way: measured on the shorter logs, and how it grows from the two longest.
    std::optional<double> small;
    std::optional<double> large;
    for (const int size : kWholeSizes) {
        const std::optional<double> whole = reporter.timeOf("Newest_Whole/" + std::to_string(size));
        if (!whole)
            continue;
        std::printf("whole log set at once, %d messages (%.1f MB): %.1f ms", size,
                    logOf(size).bytes / 1e6, *whole);
        if (lazy && *lazy > 0)
            std::printf("; / lazy on the 100,000 = %.0f", *whole / *lazy);
        std::printf("\n");
        small = large;
        large = whole;
    }
    if (lazy && small && large && *small > 0) {
        const double exponent =
            std::log(*large / *small) / std::log(double(kWholeSizes[2]) / kWholeSizes[1]);
        const double extrapolated = *large * std::pow(double(kMessages) / kWholeSizes[2], exponent);
        std::printf("whole log set at once grows as messages^%.2f: for %d messages about %.0f s "
                    "(worked out, not measured); whole / lazy = about %.0f\n",
                    exponent, kMessages, extrapolated / 1000, extrapolated / *lazy);
    }
    if (lazyMemory) {
        const double logMb = log.bytes / 1e6;
        const double growthMb = lazyMemory->growthKib * 1024 / 1e6;
        std::printf("memory of the lazy viewer: %.1f MB more resident", growthMb);
        if (lazyMemory->peakGrowthKib >= 0) {
            const double peakMb = lazyMemory->peakGrowthKib * 1024 / 1e6;
            std::printf(", %.1f MB more at its peak", peakMb);
            std::printf(" (log %.1f MB; aim: at most %.1f MB) %s\n", logMb, 2 * logMb,
                        peakMb <= 2 * logMb ? "PASS" : "MISS");
        } else {
            std::printf(" (log %.1f MB; aim: at most %.1f MB; no peak on this system) %s\n", logMb,
                        2 * logMb, growthMb <= 2 * logMb ? "PASS" : "MISS");
        }
    }
    if (wholeMemory)
        std::printf("memory with the whole log read in (BackToFirst): %.1f MB more resident, "
                    "%.1f MB more at its peak\n",
                    wholeMemory->growthKib * 1024 / 1e6, wholeMemory->peakGrowthKib * 1024 / 1e6);
    benchmark::Shutdown();
    return 0;
}
