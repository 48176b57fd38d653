// A keystroke in a chat input that holds 1,000 characters, with and without spell checking
// (Hunspell with the en_US dictionary of the hunspell-en-us package), on the offscreen platform.
//
//  - Keystroke/Checked: a letter typed at the end of the last word, the input checked as it
//    changes. Each letter makes a word the checker has not been asked about, so Hunspell is
//    asked every time, as when a person types a word. The aim is at most 2 ms.
//  - Keystroke/Unchecked: the same without a checker.
// Main prints the checked time (milliseconds, a keystroke an iteration) and its ratio to the
// unchecked one.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <optional>

#include "conversation/ui/chat_input.h"
#include "offscreen_program.h"
#include "platform/spelling/spell_checker.h"
#include "platform/spelling_dictionaries.h"
#include "prefs/language_strings.h"
#include "ratio_reporter.h"

using namespace quillo;

namespace {

// 1,000 characters of a chat, a few words misspelt.
QString thousandCharacters() {
    const QString sentence = QStringLiteral(
        "We could meet at the cafe tomorrow mornnig if the wether is fine, and then walk "
        "along the river untill lunch. ");
    QString text;
    while (text.size() < ChatInput::kMaxLength - 10)
        text += sentence;
    text.truncate(ChatInput::kMaxLength - 10);
    return text;
}

SpellChecker* englishChecker() {
    static std::unique_ptr<SpellChecker> checker = [] {
        const SpellingDictionaryFiles files =
            FindSpellingDictionary(QStringLiteral("en_US"), SpellingDictionaryFolders());
        if (files.isNull())
            return std::unique_ptr<SpellChecker>();
        auto made = std::make_unique<SpellChecker>(files, QString());
        while (!made->isReady() && made->failure().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return made;
    }();
    return checker && checker->isReady() ? checker.get() : nullptr;
}

void keystrokes(benchmark::State& state, bool checked) {
    const LanguageStrings strings;
    ChatInput input;
    if (checked) {
        SpellChecker* checker = englishChecker();
        if (!checker) {
            state.SkipWithError("no en_US dictionary (hunspell-en-us)");
            return;
        }
        input.setSpellChecker(checker, strings);
    }
    input.resize(500, 120);
    input.show();
    input.setPlainText(thousandCharacters());
    input.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    // Each keystroke makes a word the checker has never seen: before it, out of the timing, the
    // input's last word becomes one of its own ("baaa", "caaa", ...), and the letter typed
    // lengthens it.
    input.insertPlainText(QStringLiteral(" aaaa"));
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor word = input.textCursor();
        word.movePosition(QTextCursor::End);
        word.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
        QString fresh;
        for (int n = ++serial, i = 0; i < 4; ++i, n /= 26)
            fresh += QChar(u'a' + n % 26);
        word.insertText(fresh);
        input.moveCursor(QTextCursor::End);
        state.ResumeTiming();
        QTest::keyClick(&input, 'q');
    }
    // The figure is worth something only if the words were checked and marked.
    if (checked && input.document()->lastBlock().layout()->formats().isEmpty())
        state.SkipWithError("nothing was marked as misspelt");
}

void Keystroke_Checked(benchmark::State& state) {
    keystrokes(state, true);
}
BENCHMARK(Keystroke_Checked)->Iterations(500)->Unit(benchmark::kMillisecond);

void Keystroke_Unchecked(benchmark::State& state) {
    keystrokes(state, false);
}
BENCHMARK(Keystroke_Unchecked)->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    prepareOffscreenProgram(home);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::optional<double> checked = reporter.timeOf("Keystroke_Checked");
    const std::optional<double> unchecked = reporter.timeOf("Keystroke_Unchecked");
    if (checked) {
        std::printf("keystroke in a 1,000-character input, spell checked: %.3f ms (aim: at most "
                    "2 ms) %s\n",
                    *checked, *checked <= 2 ? "PASS" : "MISS");
    }
    if (checked && unchecked && *unchecked > 0)
        std::printf("unchecked: %.3f ms; checked / unchecked = %.2f\n", *unchecked,
                    *checked / *unchecked);
    return 0;
}
