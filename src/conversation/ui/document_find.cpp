#include "conversation/ui/document_find.h"

#include <QTextBlock>

#include <algorithm>

namespace quillo {

DocumentFind::DocumentFind(QTextDocument* document)
    : document_(document) {}

void DocumentFind::read() {
    read_ = true;
    paragraphs_.clear();
    QString text;
    if (document_) {
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
            if (!paragraphs_.isEmpty())
                text += u'\n'; // between paragraphs only: no match may hold it
            paragraphs_.append({text.size(), block.position()});
            text += block.text();
        }
    }
    text_ = FoldedText(text);
}

qsizetype DocumentFind::documentPosition(qsizetype textPosition) const {
    // The last paragraph that starts at or before the position.
    auto after = std::upper_bound(
        paragraphs_.cbegin(), paragraphs_.cend(), textPosition,
        [](qsizetype position, const std::pair<qsizetype, int>& p) { return position < p.first; });
    if (after == paragraphs_.cbegin())
        return textPosition;
    --after;
    return after->second + (textPosition - after->first);
}

QList<TextRange> DocumentFind::findAll(QStringView needle) {
    if (needle.contains(u'\n'))
        return {};
    if (!read_)
        read();
    QList<TextRange> matches = text_.findAll(needle);
    for (TextRange& match : matches) {
        // A match lies within one paragraph, so its end is in the paragraph of its start.
        const qsizetype start = documentPosition(match.start);
        match = {start, match.length};
    }
    return matches;
}

} // namespace quillo
