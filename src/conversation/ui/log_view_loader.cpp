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

// On the first paragraph of each block: where the block starts in the log, and whether it
// starts with the program's header line. (The unread mark of a chat tab takes UserProperty + 1.)
constexpr int kOffsetProperty = QTextFormat::UserProperty + 2;
constexpr int kHeaderProperty = QTextFormat::UserProperty + 3;

// At the start, at least this much is read in even while the view has no height of its own yet.
constexpr int kLeastStartHeight = 400;

bool startsBlock(const QTextBlock& paragraph) {
    return paragraph.blockFormat().hasProperty(kOffsetProperty);
}

qint64 offsetOf(const QTextBlock& paragraph) {
    return paragraph.blockFormat().property(kOffsetProperty).toLongLong();
}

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
    QList<LogBlock> blocks;
    qint64 from = top_;
    while (from > offset) {
        QList<LogBlock> more = reader_.blocksBefore(from, kBlocksPerRead * 8);
        if (more.isEmpty())
            break;
        from = more.constFirst().offset;
        more.append(blocks);
        blocks = std::move(more);
    }
    if (blocks.isEmpty())
        return;
    insertAtTop(blocks);
    emit olderLoaded();
}

QTextBlock LogViewLoader::paragraphOf(qint64 offset) const {
    QTextBlock found;
    for (QTextBlock paragraph = view_->document()->begin(); paragraph.isValid();
         paragraph = paragraph.next()) {
        if (!startsBlock(paragraph))
            continue;
        if (offsetOf(paragraph) > offset)
            break;
        found = paragraph;
    }
    return found;
}

int LogViewLoader::messagePosition(const QTextBlock& paragraph) {
    if (!paragraph.blockFormat().property(kHeaderProperty).toBool())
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
        // paragraph that was first keeps its own format.
        const QTextBlock first = document->firstBlock();
        cursor.insertBlock(first.blockFormat(), first.charFormat());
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
            QTextBlockFormat format = paragraph.blockFormat();
            if (blockStart) {
                format.setProperty(kOffsetProperty, block.offset);
                format.setProperty(kHeaderProperty, header);
            }
            if (firstParagraph) {
                cursor.setBlockFormat(format);
                cursor.setBlockCharFormat(paragraph.charFormat());
            } else {
                cursor.insertBlock(format, paragraph.charFormat());
            }
            firstParagraph = false;
            blockStart = false;
            for (auto piece = paragraph.begin(); !piece.atEnd(); ++piece) {
                QTextCharFormat pieceFormat = piece.fragment().charFormat();
                pieceFormat.clearProperty(QTextFormat::ObjectIndex);
                cursor.insertText(piece.fragment().text(), pieceFormat);
            }
        }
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
