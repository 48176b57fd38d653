// Finding in a conversation: case and accents do not matter, and every match is a range of the
// original text, whole characters, whatever folding made of them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "conversation/text_find.h"
#include "support/text_cases.h"

using namespace quillo;
using namespace quillo::test;

namespace {

using Ranges = std::vector<std::pair<qsizetype, qsizetype>>; // start, length

Ranges found(const QString& haystack, const QString& needle) {
    Ranges ranges;
    for (const TextRange& range : FindAll(haystack, needle))
        ranges.emplace_back(range.start, range.length);
    return ranges;
}

struct FindCase {
    const char* name;
    const char16_t* haystack;
    const char16_t* needle;
    Ranges expected;
};

void check(const FindCase& c) {
    EXPECT_EQ(found(q(c.haystack), q(c.needle)), c.expected) << c.name;
}

} // namespace

TEST(TextFind, IgnoresCaseAndAccents) {
    const FindCase cases[] = {
        {"accent in the text", u"Café au lait", u"cafe", {{0, 4}}},
        {"accent in the needle", u"CAFE", u"café", {{0, 4}}},
        {"diaeresis, both upper case", u"Zoë Quinn", u"ZOË", {{0, 3}}},
        {"several", u"Cafe, CAFÉ, café", u"café", {{0, 4}, {6, 4}, {12, 4}}},
        {"inside a word", u"décaféiné", u"CAFE", {{2, 4}}},
        {"many accents on one letter", u"Việt", u"viet", {{0, 4}}},
        {"cedilla", u"Ça va", u"ca va", {{0, 5}}},
        {"dotted capital I", u"İstanbul", u"istanbul", {{0, 8}}},
        {"Greek accents, breathings and final sigma", u"Ὀδυσσεύς", u"ΟΔΥΣΣΕΥΣ", {{0, 8}}},
        {"Greek lower in upper", u"ΚΑΛΗΜΕΡΑ", u"καλημέρα", {{0, 8}}},
        {"Cyrillic", u"Привет, МИР", u"мир", {{8, 3}}},
        {"Cyrillic yo", u"Ёлка", u"елка", {{0, 4}}},
        {"different letters", u"cafe", u"cafa", {}},
    };
    for (const FindCase& c : cases)
        check(c);
}

TEST(TextFind, FoldsCaseInFullAndCompatibilityForms) {
    const FindCase cases[] = {
        // Qt's own case folding keeps "ß" apart from "ss"; the full folding does not.
        {"sharp s in the text", u"Straße", u"STRASSE", {{0, 6}}},
        {"sharp s in the needle", u"STRASSE", u"straße", {{0, 7}}},
        {"capital sharp s", u"GROẞ", u"gross", {{0, 4}}},
        // Both halves of what "ß" folds to lie in one character: one match, not two.
        {"part of a sharp s", u"Maß", u"s", {{2, 1}}},
        {"ligature", u"ﬁle", u"FILE", {{0, 3}}},
        {"inside a ligature, the whole ligature", u"ﬁx", u"i", {{0, 1}}},
        {"full-width letters", u"ＡＢＣ", u"abc", {{0, 3}}},
        {"no-break space", u"au\u00A0lait", u"au lait", {{0, 7}}},
    };
    for (const FindCase& c : cases)
        check(c);
}

TEST(TextFind, MapsMatchesBackToTheOriginalCharacters) {
    const FindCase cases[] = {
        // "é" as one unit, or as "e" and the combining accent: the accent belongs to the match.
        {"decomposed text", u"Cafe\u0301 noir", u"cafe", {{0, 5}}},
        {"decomposed needle", u"un café", u"CAFE\u0301", {{3, 4}}},
        {"both decomposed", u"cafe\u0301", u"cafe\u0301", {{0, 5}}},
        {"decomposed before a match", u"e\u0301te\u0301", u"te", {{2, 3}}},
        {"emoji around", u"😀café😀", u"CAFE", {{2, 4}}},
        {"emoji as the needle", u"a😀b😀", u"😀", {{1, 2}, {4, 2}}},
        {"emoji with its variation selector", u"I \u2764\uFE0F it", u"\u2764", {{2, 2}}},
        {"emoji with a skin tone is two characters", u"👍🏽", u"👍", {{0, 2}}},
        {"surrogates then decomposed", u"𝒳e\u0301", u"E", {{2, 2}}},
    };
    for (const FindCase& c : cases)
        check(c);
}

TEST(TextFind, MatchesDoNotOverlapAndNeverSplitACharacter) {
    const FindCase cases[] = {
        {"empty needle", u"anything", u"", {}},
        {"needle of accents only", u"café", u"\u0301", {}},
        {"empty text", u"", u"a", {}},
        {"needle longer than the text", u"ab", u"abc", {}},
        {"overlapping: the first only", u"aaa", u"aa", {{0, 2}}},
        {"back to back", u"aaaa", u"aa", {{0, 2}, {2, 2}}},
        {"whole text", u"Hello", u"hello", {{0, 5}}},
        // A script's own vowel signs are letters, not accents.
        {"vowel sign kept", u"कु", u"क", {}},
        {"vowel sign needed", u"क", u"कु", {}},
        {"after a vowel sign", u"कुक", u"क", {{2, 1}}},
        {"with the vowel sign", u"ककु", u"कु", {{1, 2}}},
    };
    for (const FindCase& c : cases)
        check(c);
}

TEST(TextFind, FoldedTextKnowsWhereEachPartCameFrom) {
    const FoldedText text(u"Ǆ😀e\u0301ß");
    EXPECT_EQ(text.folded(), q(u"dz😀ess"));
    EXPECT_EQ(text.originalLength(), 6);
    const struct {
        qsizetype begin, end;
        TextRange original;
    } cases[] = {
        {0, 1, {0, 1}},                                 // half of what "Ǆ" became: all of it
        {0, 2, {0, 1}}, {2, 4, {1, 2}},                 // the emoji, both surrogates
        {4, 5, {3, 2}},                                 // "e" and the accent folding dropped
        {5, 6, {5, 1}},                                 // "ß", whose "ss" are two units
        {6, 7, {5, 1}}, {3, 7, {1, 5}}, {7, 7, {6, 0}}, // nothing, at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(text.originalRange(c.begin, c.end), c.original) << c.begin << ".." << c.end;
    EXPECT_EQ(FoldForFind(u"ÉCOLE Nº"), q(u"ecole no"));
}
