#pragma once
// Finding words in a conversation the way a reader means them: without regard to case or
// accents, so "cafe" finds "café", "ZOË" finds "Zoë" and "strasse" finds "Straße". Both texts
// are folded the same way, character by character:
//   - compatibility decomposition (NFKD): accents come apart from their letters, and ligatures,
//     full-width forms and the like become the plain letters they stand for ("ﬁ" is "fi");
//   - full case folding: the text goes through upper case, which applies the one-to-many
//     mappings Unicode gives (ß to SS, ŉ to ʼN), then into lower case and Qt's (simple) case
//     folding, which on its own would keep "ß" apart from "ss". It goes into lower case before
//     that too, so that a capital whose upper case is itself (ẞ) meets the mapping of its small
//     letter;
//   - the marks shared by all scripts are dropped: accents, diaereses, cedillas, tone marks,
//     variation selectors (nonspacing or enclosing marks of the Inherited script). A script's own
//     vowel signs stay: in Devanagari "कु" and "क" are different words, not one word accented.
// Every folded character remembers which character of the original it came from, so a match is
// reported as a range of the original text, whatever its characters became when folded.
//
// Pure functions and a value type; any thread.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace quillo {

// A stretch of a text in UTF-16 code units: what a QString, a QTextCursor or a selection counts.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A text folded for finding, with the way back to the original.
class FoldedText {
public:
    FoldedText() = default;
    explicit FoldedText(QStringView original);

    const QString& folded() const { return folded_; }
    qsizetype originalLength() const { return originalLength_; }

    // The range of the original that the folded units [begin, end) came from: whole original
    // characters always (a surrogate pair, a ligature, a letter with the accents after it that
    // folding dropped), never half of one.
    TextRange originalRange(qsizetype begin, qsizetype end) const;

    // Every match of needle (folded here), as ranges of the original, in order. Matches do not
    // overlap: after one, the search goes on after its end, so "aa" is found twice in "aaaa" and
    // once in "aaa", as a reader counts them. Two matches inside one original character ("f" in
    // "ﬀ") count as one. A needle that folds to nothing (empty, or only accents) finds nothing.
    // A match must not end inside a character: "क" is not found in "कु", whose vowel sign stays.
    QList<TextRange> findAll(QStringView needle) const;

private:
    QString folded_;
    // For each unit of folded_, where the original character it came from starts.
    QList<qsizetype> origin_;
    qsizetype originalLength_ = 0;
};

// text folded as FoldedText folds it (for a needle, or to compare two texts).
QString FoldForFind(QStringView text);

// Every match of needle in haystack, as ranges of haystack; see FoldedText::findAll.
QList<TextRange> FindAll(QStringView haystack, QStringView needle);

// A needle folded once, to be looked for in many texts (every line of every chat log): the
// matches FindAll gives, found without folding a text of plain ASCII, the usual line, since
// folding such a text only puts its capitals in lower case. Another text is first folded without
// keeping the way back, each character beyond ASCII folded once for all texts; only a text that
// holds the needle then is folded for its ranges.
//
// One thread at a time (it keeps the characters it folded).
class TextMatcher {
public:
    explicit TextMatcher(QStringView needle);

    // The needle folds to nothing: it finds nothing.
    bool isEmpty() const { return folded_.isEmpty(); }
    QList<TextRange> findAll(QStringView haystack) const;

private:
    // Whether haystack, folded, holds the needle.
    bool mayMatch(QStringView haystack) const;

    QString needle_;
    QString folded_;
    bool foldedIsAscii_ = true;
    mutable QHash<char32_t, QString> foldedCharacters_;
};

} // namespace quillo
