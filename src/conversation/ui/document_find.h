#pragma once
// DocumentFind: the matches of a needle in a text document, as document positions, for a find
// bar to highlight. The document is read paragraph by paragraph: a paragraph's text counts its
// characters as the document's positions do (a picture, an emoticon, is one object character in
// both), while what lies between paragraphs (table and frame boundaries) takes positions that no
// text shows; each paragraph keeps its own start, so a match is placed where it shows.
//
// The folded text is kept until the document changes, so typing in the find field does not fold
// the whole conversation again for every key.
//
// Thread: the thread of the document (the user-interface thread).

#include <QList>
#include <QPointer>
#include <QTextDocument>

#include "conversation/text_find.h"

namespace quillo {

class DocumentFind {
public:
    explicit DocumentFind(QTextDocument* document);

    // Every match of needle, in document order, as ranges of document positions. Matches never
    // run from one paragraph into the next.
    QList<TextRange> findAll(QStringView needle);
    // Forget what was read: the document changed.
    void invalidate() { read_ = false; }

private:
    void read();
    qsizetype documentPosition(qsizetype textPosition) const;

    QPointer<QTextDocument> document_;
    bool read_ = false;
    FoldedText text_;
    // Per paragraph: where its text starts in the text read, and in the document.
    QList<std::pair<qsizetype, int>> paragraphs_;
};

} // namespace quillo
