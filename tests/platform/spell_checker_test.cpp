/*
 * Checks SpellChecker against small dictionaries written into a temporary folder, with a personal
 * word list beside them. A checker reads its dictionary in the background; until that read
 * succeeds, it accepts every word and suggests nothing. Each test builds a checker from the
 * fixture's files, waits for the read through WaitForDictionary, then queries isCorrect and
 * suggestions. Words added with addWord are written to the personal list file, which the next
 * checker for the same path reads back.
 */
#include "platform/spelling/spell_checker.h"
#include "support/small_dictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

class SpellCheckerTest : public ::testing::Test {
protected:
    // The words are split on single spaces, one dictionary word each; encoding names the character
    // set the files are written in.
    SpellingDictionaryFiles dictionary(const QByteArray& encoding, const QString& words) {
        return test::WriteSmallDictionary(dir_.path(), encoding, words.split(u' '));
    }
    SpellingDictionaryFiles english() { return dictionary("UTF-8", "hello world café Zoë"); }
    // Returns false when the dictionary could not be read, as
    // ADictionaryThatCannotBeReadMarksNothing expects for broken files.
    static bool waitForReading(const SpellChecker& checker) {
        return test::WaitForDictionary(checker);
    }

    QString personal() const { return dir_.path() + "/user/dictionary.txt"; }
    QTemporaryDir dir_;
};

TEST_F(SpellCheckerTest, KnowsTheDictionarysWordsAndSuggestsThemForMisspeltOnes) {
    SpellChecker checker(english(), personal());
    EXPECT_TRUE(checker.isCorrect(u"wrold")) << "nothing is marked before the dictionary is read";
    ASSERT_TRUE(waitForReading(checker)) << checker.failure().toStdString();
    for (const char16_t* right : {u"hello", u"Hello", u"world", u"café", u"Zoë"})
        EXPECT_TRUE(checker.isCorrect(right)) << QString::fromUtf16(right).toStdString();
    for (const char16_t* wrong : {u"wrold", u"helo", u"cafe", u"zzz"})
        EXPECT_FALSE(checker.isCorrect(wrong)) << QString::fromUtf16(wrong).toStdString();
    // The top suggestion for "wrold" is "world". A correct word gets no suggestions, and no list
    // is longer than kMostSuggestions.
    EXPECT_EQ(checker.suggestions(u"wrold").value(0), "world");
    EXPECT_TRUE(checker.suggestions(u"world").isEmpty());
    EXPECT_LE(checker.suggestions(u"helo").size(), SpellChecker::kMostSuggestions);
}

// The dictionary bytes are ISO8859-1 while queries and results are Qt strings, so the checker must
// convert between the two in both directions.
TEST_F(SpellCheckerTest, ReadsADictionaryInAnEightBitEncoding) {
    SpellChecker checker(dictionary("ISO8859-1", "café naïve"), personal());
    ASSERT_TRUE(waitForReading(checker)) << checker.failure().toStdString();
    EXPECT_TRUE(checker.isCorrect(u"café"));
    EXPECT_TRUE(checker.isCorrect(u"naïve"));
    EXPECT_FALSE(checker.isCorrect(u"cafe"));
    EXPECT_FALSE(checker.isCorrect(u"caféЖ")) << "a letter the encoding lacks is in no word";
    EXPECT_EQ(checker.suggestions(u"cafée").value(0), "café");
}

TEST_F(SpellCheckerTest, KeepsAddedWordsForTheNextRunAndReadsADamagedListAsFarAsItCan) {
    {
        SpellChecker checker(english(), personal());
        ASSERT_TRUE(waitForReading(checker));
        int changes = 0;
        // Counts wordsChanged emissions: each accepted addWord should emit once.
        QObject::connect(&checker, &SpellChecker::wordsChanged, [&] { ++changes; });
        EXPECT_TRUE(checker.addWord("Quillo"));
        // Surrounding spaces are trimmed, as the saved file below shows "Zoëlle" with none.
        EXPECT_TRUE(checker.addWord(" Zoëlle "));
        EXPECT_EQ(changes, 2);
        EXPECT_TRUE(checker.isCorrect(u"Quillo"));
        // A word with an inner space and the empty word are refused and not counted as changes.
        EXPECT_FALSE(checker.addWord("two words"));
        EXPECT_FALSE(checker.addWord(""));
    }
    QFile file(personal());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One word per line, in the order added, UTF-8, each ending in "\n".
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "Quillo\nZoëlle\n");
    file.close();
    {
        SpellChecker checker(english(), personal());
        ASSERT_TRUE(waitForReading(checker));
        EXPECT_TRUE(checker.isCorrect(u"Quillo"));
        EXPECT_TRUE(checker.isCorrect(u"Zoëlle"));
    }
    // A list someone else wrote: binary junk, an endless line, spaces and a control character.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Bytes with a nul, a 5000-character line, a padded two-word line, a word with a BEL and CRLF
    // endings; only the final "Quillo" line is a plain word.
    file.write(QByteArray("\xff\xfe\x00junk\n", 8) + QByteArray(5000, 'x') + "\n two words \n" +
               "bell\x07word\r\nQuillo\r\n");
    file.close();
    SpellChecker checker(english(), personal());
    ASSERT_TRUE(waitForReading(checker));
    EXPECT_TRUE(checker.isCorrect(u"Quillo"));
    // The padded two-word line does not become two accepted words.
    EXPECT_FALSE(checker.isCorrect(u"two"));
}

TEST_F(SpellCheckerTest, SaysWhenAnAddedWordCannotBeKept) {
    QDir().mkpath(personal()); // a folder where the file should be
    SpellChecker checker(english(), personal());
    ASSERT_TRUE(waitForReading(checker));
    QStringList notKept;
    QObject::connect(&checker, &SpellChecker::wordsNotKept,
                     [&](const QString& path, const QString&) { notKept << path; });
    EXPECT_FALSE(checker.addWord("Quillo"));
    // The reported path uses the platform's native separators.
    EXPECT_EQ(notKept, QStringList{QDir::toNativeSeparators(personal())});
    EXPECT_TRUE(checker.isCorrect(u"Quillo")) << "the word still counts for this run";
}

TEST_F(SpellCheckerTest, ADictionaryThatCannotBeReadMarksNothing) {
    const struct {
        const char* what;
        QByteArray words;
    } cases[] = {
        {"no count first", "hello\nworld\n"},
        {"empty", ""},
    };
    // Each case overwrites the words file of a fresh copy of the English dictionary, leaving the
    // affix file intact.
    for (const auto& c : cases) {
        SpellingDictionaryFiles files = english();
        QFile list(files.words);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(c.words);
        list.close();
        SpellChecker checker(files, personal());
        EXPECT_FALSE(waitForReading(checker)) << c.what;
        EXPECT_FALSE(checker.failure().isEmpty()) << c.what;
        EXPECT_TRUE(checker.isCorrect(u"zzz")) << c.what;
        EXPECT_TRUE(checker.suggestions(u"zzz").isEmpty()) << c.what;
    }
    // With no files at all, failure is set at once, without any wait.
    SpellChecker none(SpellingDictionaryFiles{}, personal());
    EXPECT_FALSE(none.failure().isEmpty());
    EXPECT_TRUE(none.isCorrect(u"zzz"));
}

TEST_F(SpellCheckerTest, GoingBeforeTheDictionaryIsReadWaitsForTheReader) {
    // Destroyed at once: the reading thread is joined, nothing is left running.
    for (int i = 0; i < 3; ++i)
        SpellChecker checker(english(), personal());
}

} // namespace
} // namespace quillo
