#include "conversation/ui/log_view_loader.h"

#include "conversation/log_block_text.h"
#include "conversation/ui/conversation_view.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace quillo {

namespace {

// Kept with the first paragraph of each block: where the block starts in the log, and whether it
// starts with the program's header line. Not in the paragraph's format: a format of its own for
// every paragraph makes each insertion look through all formats before it.
class BlockOrigin final : public QTextBlockUserData {
public:
    BlockOrigin(qint64 at, bool withHeader)
        : offset(at)
        , header(withHeader) {}
    const qint64 offset;
    const bool header;
};

const BlockOrigin* originOf(const QTextBlock& paragraph) {
    return static_cast<const BlockOrigin*>(paragraph.userData());
}

// At the start, at least this much is read in even while the view has no height of its own yet.
constexpr int kLeastStartHeight = 400;

} // namespace

LogViewLoader::LogViewLoader(ConversationView* view, QObject* parent)
    : QObject(parent)
    , view_(view) {
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, &LogViewLoader::scrolled);
}

const ChatLogReader& LogViewLoader::open(const QString& path) {
    reader_ = ChatLogReader(path);
    top_ = reader_.end();
    blocksShown_ = 0;
    view_->clearConversation();
    emit reset();
    if (!reader_.exists() || !reader_.error().isEmpty())
        return reader_;
    const int target = kScreensAtStart * std::max(view_->viewport()->height(), kLeastStartHeight);
    QAbstractTextDocumentLayout* layout = view_->document()->documentLayout();
    while (layout->documentSize().height() < target) {
        const QList<LogBlock> blocks = reader_.blocksBefore(top_, kBlocksPerRead);
        if (blocks.isEmpty())
            break;
        insertAtTop(blocks);
    }
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setValue(bar->maximum());
    return reader_;
}

void LogViewLoader::close() {
    reader_ = ChatLogReader();
    top_ = 0;
    blocksShown_ = 0;
    emit reset();
}

bool LogViewLoader::hasOlder() const {
    return reader_.exists() && reader_.error().isEmpty() && !reader_.changed() &&
           top_ > reader_.start();
}

bool LogViewLoader::loadOlder() {
    if (!hasOlder())
        return false;
    const QList<LogBlock> blocks = reader_.blocksBefore(top_, kBlocksPerRead);
    if (blocks.isEmpty())
        return false;
    insertAtTop(blocks);
    emit olderLoaded();
    return true;
}

void LogViewLoader::loadBackTo(qint64 offset) {
    if (top_ <= offset || !hasOlder())
        return;
    // All of them in one go: one insertion, one layout.
    QList<QList<LogBlock>> reads; // the nearest first
    qint64 from = top_;
    qsizetype count = 0;
    while (from > offset) {
        QList<LogBlock> more = reader_.blocksBefore(from, kBlocksPerRead * 8);
        if (more.isEmpty())
            break;
        from = more.constFirst().offset;
        count += more.size();
        reads.append(std::move(more));
    }
    if (reads.isEmpty())
        return;
    QList<LogBlock> blocks;
    blocks.reserve(count);
    for (auto read = reads.crbegin(); read != reads.crend(); ++read)
        blocks.append(*read);
    insertAtTop(blocks);
    emit olderLoaded();
}

QTextBlock LogViewLoader::paragraphOf(qint64 offset) const {
    QTextBlock found;
    for (QTextBlock paragraph = view_->document()->begin(); paragraph.isValid();
         paragraph = paragraph.next()) {
        const BlockOrigin* origin = originOf(paragraph);
        if (!origin)
            continue;
        if (origin->offset > offset)
            break;
        found = paragraph;
    }
    return found;
}

int LogViewLoader::messagePosition(const QTextBlock& paragraph) {
    const BlockOrigin* origin = originOf(paragraph);
    if (!origin || !origin->header)
        return paragraph.position();
    const qsizetype lineEnd = paragraph.text().indexOf(QChar(QChar::LineSeparator));
    return paragraph.position() + (lineEnd < 0 ? 0 : int(lineEnd) + 1);
}

void LogViewLoader::insertAtTop(const QList<LogBlock>& blocks) {
    QTextDocument* document = view_->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QScrollBar* bar = view_->verticalScrollBar();
    const bool wasEmpty = document->isEmpty();
    const int oldValue = bar->value();
    const int oldLength = document->characterCount();
    const qreal oldTop = layout->blockBoundingRect(document->firstBlock()).top();

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (!wasEmpty) {
        // An empty paragraph before the text there; the blocks go into it and after it. The
        // paragraph that was first keeps its own format and origin.
        const QTextBlock first = document->firstBlock();
        const BlockOrigin* origin = originOf(first);
        cursor.insertBlock(first.blockFormat(), first.charFormat());
        if (origin)
            cursor.block().setUserData(new BlockOrigin(origin->offset, origin->header));
        cursor.setPosition(0);
    }
    bool firstParagraph = true;
    for (const LogBlock& block : blocks) {
        // Each block read into a document of its own and copied over piece by piece, as the
        // chat tab appends its lines (see ConversationView), so nothing of one runs into the next.
        QTextDocument staging;
        staging.setDefaultFont(document->defaultFont());
        staging.setHtml(block.html);
        const bool header = ReadLogBlock(block.html).messageStart > 0;
        bool blockStart = true;
        for (QTextBlock paragraph = staging.begin(); paragraph.isValid();
             paragraph = paragraph.next()) {
            if (firstParagraph) {
                cursor.setBlockFormat(paragraph.blockFormat());
                cursor.setBlockCharFormat(paragraph.charFormat());
            } else {
                cursor.insertBlock(paragraph.blockFormat(), paragraph.charFormat());
            }
            cursor.block().setUserData(blockStart ? new BlockOrigin(block.offset, header)
                                                  : nullptr);
            firstParagraph = false;
            blockStart = false;
            for (auto piece = paragraph.begin(); !piece.atEnd(); ++piece) {
                QTextCharFormat pieceFormat = piece.fragment().charFormat();
                pieceFormat.clearProperty(QTextFormat::ObjectIndex);
                cursor.insertText(piece.fragment().text(), pieceFormat);
            }
        }
        // The block's closing line break ends its paragraph here, where it ended a line of the
        // one long paragraph before: no empty line between two messages.
        if (document->characterAt(cursor.position() - 1) == QChar(QChar::LineSeparator))
            cursor.deletePreviousChar();
    }
    cursor.endEditBlock();
    top_ = blocks.constFirst().offset;
    blocksShown_ += int(blocks.size());
    if (wasEmpty)
        return;
    // What was at the top moved down by what went in above it; the view moves with it.
    const QTextBlock oldFirst = document->findBlock(document->characterCount() - oldLength);
    const qreal moved = layout->blockBoundingRect(oldFirst).top() - oldTop;
    layout->documentSize(); // the scroll bar's range follows the layout
    bar->setValue(oldValue + qRound(moved));
}

void LogViewLoader::scrolled(int value) {
    // Near the top: the blocks before are read in once the scrolling that brought the reader
    // here has been handled.
    if (loadQueued_ || value > view_->viewport()->height() || !hasOlder())
        return;
    loadQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        loadQueued_ = false;
        if (view_->verticalScrollBar()->value() <= view_->viewport()->height())
            loadOlder();
    });
}

} // namespace quillo
