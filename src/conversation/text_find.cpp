#include "conversation/text_find.h"

#include <QHash>

namespace quillo {

namespace {

// The marks a reader treats as optional: those the Unicode data gives to no script of their own
// (combining accents, tone marks, variation selectors), nonspacing or enclosing.
bool isDroppedMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) &&
           QChar::script(c) == QChar::Script_Inherited;
}

bool isMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The code point that starts at i of text, and how many units it takes. A lone surrogate stands
// for itself.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype* units) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

QChar foldAscii(char16_t c) {
    return QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
}

// One character beyond ASCII folded: decomposed, case folded in full, decomposed again (a case
// mapping may give a character that decomposes), without the dropped marks.
QString foldCharacter(char32_t c) {
    QString piece = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    piece = piece.toLower().toUpper().toLower().toCaseFolded().normalized(
        QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(piece.size());
    for (qsizetype i = 0; i < piece.size();) {
        qsizetype units = 0;
        const char32_t part = codePointAt(piece, i, &units);
        if (!isDroppedMark(part))
            kept.append(QStringView(piece).mid(i, units));
        i += units;
    }
    return kept;
}

} // namespace

FoldedText::FoldedText(QStringView original)
    : originalLength_(original.size()) {
    folded_.reserve(original.size());
    origin_.reserve(original.size());
    // A conversation uses few different characters, each many times: each is folded once.
    QHash<char32_t, QString> foldedCharacters;
    for (qsizetype i = 0; i < original.size();) {
        qsizetype units = 0;
        const char32_t c = codePointAt(original, i, &units);
        if (c < 0x80) {
            folded_.append(foldAscii(char16_t(c)));
            origin_.append(i);
        } else {
            auto known = foldedCharacters.constFind(c);
            if (known == foldedCharacters.cend())
                known = foldedCharacters.insert(c, foldCharacter(c));
            folded_.append(*known);
            origin_.insert(origin_.size(), known->size(), i);
        }
        i += units;
    }
}

TextRange FoldedText::originalRange(qsizetype begin, qsizetype end) const {
    if (begin >= end)
        return {begin < origin_.size() ? origin_[begin] : originalLength_, 0};
    const qsizetype start = origin_[begin];
    // The end is where the next original character that left something in the folded text
    // starts: the accents folding dropped after the last character belong to it.
    qsizetype next = end;
    while (next < origin_.size() && origin_[next] == origin_[end - 1])
        ++next;
    const qsizetype stop = next < origin_.size() ? origin_[next] : originalLength_;
    return {start, stop - start};
}

QList<TextRange> FoldedText::findAll(QStringView needle) const {
    QList<TextRange> found;
    const QString folded = FoldForFind(needle);
    if (folded.isEmpty())
        return found;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = QStringView(folded_).indexOf(folded, from);
        if (at < 0)
            break;
        const qsizetype end = at + folded.size();
        qsizetype units = 0;
        if (end < folded_.size() && isMark(codePointAt(folded_, end, &units))) {
            from = at + 1; // the match would end inside a character
            continue;
        }
        const TextRange range = originalRange(at, end);
        if (found.isEmpty() || range.start >= found.constLast().end())
            found.append(range);
        from = end;
    }
    return found;
}

QString FoldForFind(QStringView text) {
    return FoldedText(text).folded();
}

QList<TextRange> FindAll(QStringView haystack, QStringView needle) {
    return FoldedText(haystack).findAll(needle);
}

TextMatcher::TextMatcher(QStringView needle)
    : needle_(needle.toString())
    , folded_(FoldForFind(needle)) {
    for (const QChar c : std::as_const(folded_))
        foldedIsAscii_ = foldedIsAscii_ && c.unicode() < 0x80;
}

bool TextMatcher::mayMatch(QStringView haystack) const {
    // Folded as FoldedText folds, character by character, so the folded text is the same.
    QString folded;
    folded.reserve(haystack.size());
    for (qsizetype i = 0; i < haystack.size();) {
        qsizetype units = 0;
        const char32_t c = codePointAt(haystack, i, &units);
        if (c < 0x80) {
            folded.append(foldAscii(char16_t(c)));
        } else {
            auto known = foldedCharacters_.constFind(c);
            if (known == foldedCharacters_.cend())
                known = foldedCharacters_.insert(c, foldCharacter(c));
            folded.append(*known);
        }
        i += units;
    }
    return folded.contains(folded_);
}

QList<TextRange> TextMatcher::findAll(QStringView haystack) const {
    QList<TextRange> found;
    if (folded_.isEmpty())
        return found;
    for (const QChar c : haystack) {
        if (c.unicode() >= 0x80)
            return mayMatch(haystack) ? FoldedText(haystack).findAll(needle_) : found;
    }
    // ASCII folds to ASCII, one unit for one: a needle that folds to more can match nothing,
    // and an ASCII one matches where it does regardless of case, at the same places.
    if (!foldedIsAscii_)
        return found;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = haystack.indexOf(folded_, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append({at, folded_.size()});
        from = at + folded_.size();
    }
    return found;
}

} // namespace quillo
