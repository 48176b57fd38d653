/*
 * Picks the word segments of a text for spell checking, leaving out every stretch between spaces
 * that holds a web address or an "@". The address stretches are collected first and sorted by
 * start. They are then walked with one iterator alongside the word boundaries, so the stretches
 * are passed over once, in order, as the words go by.
 */
#include "conversation/spelling_words.h"

#include "conversation/web_addresses.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace quillo {

namespace {

// Where the stretches between spaces that hold a web or mail address lie.
QList<TextRange> addressStretches(QStringView text) {
    QList<TextRange> stretches;
    const auto stretchAround = [&](qsizetype from, qsizetype to) {
        while (from > 0 && !text[from - 1].isSpace())
            --from;
        while (to < text.size() && !text[to].isSpace())
            ++to;
        stretches.append({from, to - from});
    };
    for (const WebAddress& address : FindWebAddresses(text))
        stretchAround(address.start, address.start + address.length);
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', at + 1))
        stretchAround(at, at + 1);
    // Sorted by start because SpellingWords moves through them with a single forward iterator.
    std::sort(stretches.begin(), stretches.end(),
              [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    return stretches;
}

bool isWordToCheck(QStringView word) {
    if (word.size() < 2 || word.size() > kLongestSpellingWord)
        return false;
    bool letter = false;
    for (const QChar c : word) {
        if (c.isDigit())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

} // namespace

QList<TextRange> SpellingWords(QStringView text) {
    QList<TextRange> words;
    if (text.isEmpty())
        return words;
    const QList<TextRange> skipped = addressStretches(text);
    auto nextSkipped = skipped.cbegin();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    qsizetype start = -1;
    // Starts at 0 once, then follows toNextBoundary until it returns -1 at the end of the text.
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            const TextRange word{start, at - start};
            while (nextSkipped != skipped.cend() && nextSkipped->end() <= word.start)
                ++nextSkipped;
            const bool inAddress = nextSkipped != skipped.cend() && nextSkipped->start < word.end();
            if (!inAddress && isWordToCheck(text.sliced(word.start, word.length)))
                words.append(word);
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return words;
}

} // namespace quillo
