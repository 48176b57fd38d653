// The log viewer on a long log: it opens at the newest lines with only a few screens read in;
// scrolling up reads the older ones in above, in order, without a gap or a line twice and
// without moving what the reader looks at, until the first line; the find bar counts and
// reaches matches in the part not read in yet; and the viewer opens at a message asked for.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "conversation/chat_log_reader.h"
#include "conversation/emoticons.h"
#include "conversation/log_block_text.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "conversation/ui/chat_log_viewer.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/find_bar.h"
#include "conversation/ui/log_earlier_matches.h"
#include "conversation/ui/log_view_loader.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

using quillo::test::WaitUntil;

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

class LogViewerLazyTest : public ::testing::Test {
protected:
    static constexpr int kBlocks = 3000;

    LogViewerLazyTest()
        : folderUrl_(EmoticonFolderUrl(dir_.path() + u'/'))
        , viewer_(strings_, folderUrl_) {}

    // A log of kBlocks messages, "message N of the log" (with the extra words of special, where
    // it names the message), written as the chat window writes them.
    QString writeLog(const QHash<int, QString>& special = {}) {
        const QString path = dir_.filePath(u"1_2.htm"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = "\xEF\xBB\xBF";
        for (int i = 0; i < kBlocks; ++i) {
            const QString text = u"message %1 of the log %2"_s.arg(i).arg(special.value(i));
            const QString html = MessageLogBlock(
                i % 2 ? kOwnMessageColor : kOtherPartyColor, i % 2 ? u"Me"_s : u"Zoë"_s, QString(),
                MessageBodyHtml(text, folderUrl_), QDate(2024, 3, 5), QLocale(QLocale::English));
            bytes += html.toUtf8() + "\r\n";
        }
        file.write(bytes);
        file.close();
        ChatLogReader reader(path);
        blocks_ = reader.lastBlocks(kBlocks + 1);
        EXPECT_EQ(blocks_.size(), kBlocks);
        return path;
    }

    QScrollBar* bar() const { return viewer_.view()->verticalScrollBar(); }
    QTextDocument* document() const { return viewer_.view()->document(); }
    // Where the paragraph of the block at offset shows, from the top of the view.
    qreal shownAt(qint64 offset) const {
        const QTextBlock paragraph = viewer_.loader()->paragraphOf(offset);
        return document()->documentLayout()->blockBoundingRect(paragraph).top() - bar()->value();
    }
    QString matchText(const FindBar* bar) const {
        const TextRange match = bar->matches()[bar->currentMatch()];
        QTextCursor cursor(document());
        cursor.setPosition(int(match.start));
        cursor.setPosition(int(match.end()), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    }
    // The block whose paragraph holds document position.
    int blockAt(qsizetype position) const {
        const QString text = document()->findBlock(int(position)).text();
        for (int i = 0; i < blocks_.size(); ++i) {
            if (ReadLogBlock(blocks_[i].html).text == text + QChar(QChar::LineSeparator))
                return i;
        }
        return -1;
    }

    QTemporaryDir dir_;
    QString folderUrl_;
    LanguageStrings strings_;
    ChatLogViewer viewer_;
    QList<LogBlock> blocks_;
};

} // namespace

TEST_F(LogViewerLazyTest, OpensAtTheNewestAndReadsTheOlderInOrderUntilTheFirst) {
    const QString path = writeLog();
    viewer_.showChatLog(path, u"Zoë"_s);
    const LogViewLoader* loader = viewer_.loader();
    EXPECT_GT(loader->blocksShown(), 0);
    EXPECT_LT(loader->blocksShown(), kBlocks / 10) << "a few screens, not the log";
    EXPECT_EQ(bar()->value(), bar()->maximum()) << "at the newest line";
    EXPECT_GT(bar()->maximum(), 2 * viewer_.view()->viewport()->height());
    EXPECT_TRUE(document()->lastBlock().text().contains(u"message 2999 of the log"_s));

    int loads = 0;
    while (loader->hasOlder()) {
        ASSERT_LT(++loads, kBlocks) << "no progress";
        const qint64 top = loader->top();
        // The reader drags the bar to the top: the lines before go in above once that is done.
        bar()->setValue(0);
        const qreal before = shownAt(top);
        ASSERT_TRUE(WaitUntil([&] { return loader->top() < top; }));
        EXPECT_NEAR(shownAt(top), before, 1.0) << "what the reader sees stays where it is";
    }
    // Every block once, in the log's order, each a paragraph showing what the log says (its
    // closing line break ends the paragraph, as it ended a line before).
    ASSERT_EQ(document()->blockCount(), kBlocks);
    int i = 0;
    for (QTextBlock paragraph = document()->begin(); paragraph.isValid();
         paragraph = paragraph.next(), ++i)
        ASSERT_EQ(paragraph.text() + QChar(QChar::LineSeparator),
                  ReadLogBlock(blocks_[i].html).text)
            << i;
    EXPECT_EQ(loader->top(), blocks_.constFirst().offset);
}

TEST_F(LogViewerLazyTest, FindingGoesThroughThePartNotReadInYet) {
    const QString path = writeLog({{5, u"wombatsong"_s},
                                   {10, u"WOMBATSONG"_s},
                                   {kBlocks - 5, u"Wombatsong"_s},
                                   {3, u"onlyold"_s}});
    viewer_.showChatLog(path, u"Zoë"_s);
    FindBar* find = viewer_.findBar();
    find->open();
    find->field()->setText(u"wombatsong"_s);
    ASSERT_TRUE(WaitUntil([&] { return !viewer_.earlierMatches()->counting(); }));
    QTest::qWait(10);
    EXPECT_EQ(viewer_.earlierMatches()->count(), 2);
    EXPECT_EQ(find->countLabel()->text(), u"3 of 3"_s) << "the newest is current";
    EXPECT_EQ(blockAt(find->matches()[find->currentMatch()].start), kBlocks - 5);

    const struct Step {
        bool back;
        int block;
        const char* count;
    } steps[] = {
        {true, 10, "2 of 3"}, {true, 5, "1 of 3"},   {true, kBlocks - 5, "3 of 3"},
        {false, 5, "1 of 3"}, {false, 10, "2 of 3"}, {false, kBlocks - 5, "3 of 3"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        QTest::keyClick(find->field(), Qt::Key_Return,
                        step.back ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_GE(find->currentMatch(), 0);
        EXPECT_EQ(blockAt(find->matches()[find->currentMatch()].start), step.block);
        EXPECT_EQ(matchText(find).compare(u"wombatsong"_s, Qt::CaseInsensitive), 0);
        EXPECT_EQ(find->countLabel()->text(), QString::fromLatin1(step.count));
        const QRect caret = viewer_.view()->cursorRect();
        EXPECT_TRUE(viewer_.view()->viewport()->rect().intersects(caret)) << "in sight";
    }

    // Words only in the part not read in: found there, and gone to, as finding goes to the first
    // match it has.
    viewer_.showChatLog(path, u"Zoë"_s);
    find->field()->setText(u"ONLYOLD"_s);
    ASSERT_TRUE(WaitUntil([&] { return find->currentMatch() >= 0; }));
    EXPECT_EQ(blockAt(find->matches()[find->currentMatch()].start), 3);
    EXPECT_EQ(find->countLabel()->text(), u"1 of 1"_s);
}

TEST_F(LogViewerLazyTest, OpensAtAMessageAskedForWithItsWordsFound) {
    const QString path = writeLog();
    const int wanted = 100;
    viewer_.showChatLogAt(path, u"Zoë"_s, blocks_[wanted].offset, u"MESSAGE"_s);
    EXPECT_TRUE(viewer_.isVisible());
    EXPECT_EQ(viewer_.windowTitle(), u"Zoë 's chat history"_s);
    const FindBar* find = viewer_.findBar();
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->field()->text(), u"MESSAGE"_s);
    ASSERT_GE(find->currentMatch(), 0);
    EXPECT_EQ(blockAt(find->matches()[find->currentMatch()].start), wanted);
    const qreal at = shownAt(blocks_[wanted].offset);
    EXPECT_GE(at, 0);
    EXPECT_LT(at, viewer_.view()->viewport()->height());
    // The blocks after it are read in too, down to the newest, with nothing left out.
    EXPECT_EQ(viewer_.loader()->blocksShown(), document()->blockCount());
    EXPECT_TRUE(document()->lastBlock().text().contains(u"message 2999 of"_s));
}
