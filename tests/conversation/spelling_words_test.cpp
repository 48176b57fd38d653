/*
 * Checks that SpellingWords returns only a language's words as ranges, which wordsOf turns back
 * into strings. Accented letters and Cyrillic and Greek scripts count as words. Single letters,
 * words mixed with digits, web and mail addresses, and words longer than kLongestSpellingWord do
 * not.
 */
#include "conversation/spelling_words.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

QStringList wordsOf(const QString& text) {
    QStringList words;
    for (const TextRange& word : SpellingWords(text))
        words << text.sliced(word.start, word.length);
    return words;
}

TEST(SpellingWords, AreTheWordsOfALanguageAndNothingElse) {
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"Hello wrold, don't worry!", {"Hello", "wrold", "don't", "worry"}},
        {"café Zoë ZOË naïve", {"café", "Zoë", "ZOË", "naïve"}},
        {"a I :P :D x", {}},                // single letters
        {"the 2nd route66 1990s", {"the"}}, // digits
        {"see www.exampel.org/pagee or https://foo.bar/baz?q=quux now", {"see", "or", "now"}},
        {"mail bob@exampel.com (bob@x.y) please", {"mail", "please"}},
        {"Привет мир γειά", {"Привет", "мир", "γειά"}},
        {"", {}},
        {"   \u2028  ", {}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(wordsOf(text), c.words) << c.text;
    }
}

TEST(SpellingWords, LeavesOutWordsLongerThanHunspellLooksAt) {
    const QString longest(kLongestSpellingWord, u'a');
    // A word of exactly kLongestSpellingWord letters is kept and one letter more drops it, so the
    // limit is inclusive.
    EXPECT_EQ(wordsOf(longest + u' ' + longest + u'a'), QStringList{longest});
}

} // namespace
} // namespace quillo
