// The "Search chat logs" window: typed words start a search whose hits show as they come, with
// the friend, the date and the line, the line as text whatever it holds; a double click or Enter
// on a hit opens the log viewer at that message; closing the window stops the search.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "conversation/chat_log.h"
#include "conversation/emoticons.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "conversation/ui/chat_log_viewer.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/find_bar.h"
#include "conversation/ui/log_hits_model.h"
#include "conversation/ui/log_view_loader.h"
#include "conversation/ui/search_logs_window.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

using quillo::test::WaitUntil;

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// Each test gets its own empty folder of logs, a search window over it and a log viewer, with the
// window's requests to open a hit wired to that viewer.
class SearchLogsWindowTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so dir_ exists before folderUrl_ reads its
    // path, and strings_ exists before the window and the viewer take it.
    SearchLogsWindowTest()
        : folderUrl_(EmoticonFolderUrl(dir_.path() + u'/'))
        , window_(strings_)
        , viewer_(strings_, folderUrl_) {
        window_.setLogs(dir_.path(), ContactId(1));
        // The tests never call the viewer for a hit; whatever the window asks for through this
        // signal is what the viewer shows.
        QObject::connect(&window_, &SearchLogsWindow::openHitRequested, &viewer_,
                         &ChatLogViewer::showChatLogAt);
    }

    void write(qint64 contact, const QString& sender, const QString& text, int times = 1) {
        const QString path = dir_.filePath(u"1_"_s + QString::number(contact) + u".htm"_s);
        for (int i = 0; i < times; ++i) {
            const QString block =
                MessageLogBlock(kOtherPartyColor, sender, QString(),
                                MessageBodyHtml(times > 1 ? text.arg(i) : text, folderUrl_),
                                QDate(2024, 3, 5), QLocale(QLocale::English));
            // An ASSERT here returns only from write; the test goes on.
            ASSERT_TRUE(AppendLogLine(path, block).ok);
        }
    }
    // Selecting all first makes the typed words replace the last ones instead of being added to
    // them.
    void type(const QString& words) {
        window_.field()->selectAll();
        QTest::keyClicks(window_.field(), words);
    }
    // True once the search has ended within WaitUntil's time.
    bool searched() {
        return WaitUntil([this] { return !window_.searching(); });
    }
    QString cell(int row, int column) const {
        return window_.hits()->index(row, column).data().toString();
    }

    QTemporaryDir dir_;
    QString folderUrl_;
    LanguageStrings strings_;
    SearchLogsWindow window_;
    ChatLogViewer viewer_;
};

} // namespace

// Three logs are searched. "cafe" matches "café" and "CAFE", so two rows; Ann's "nothing" is not
// among them.
TEST_F(SearchLogsWindowTest, TypedWordsShowTheLinesThatHoldThem) {
    EXPECT_EQ(window_.objectName(), u"TSearchLogsDlg"_s);
    EXPECT_EQ(window_.windowTitle(), u"Search chat logs"_s);
    EXPECT_TRUE(window_.isWindow());
    write(2, u"Zoë"_s, u"the café on the corner"_s);
    write(3, u"<i>Bob</i>"_s, u"<b>CAFE</b> & more"_s);
    write(4, u"Ann"_s, u"nothing"_s);

    window_.open();
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.focusWidget(), window_.field()) << "the keys go to the field";
    type(u"cafe"_s);
    ASSERT_TRUE(searched());
    ASSERT_EQ(window_.hits()->rowCount(), 2);
    // The hits' order across logs is not fixed, so the friends are compared sorted and Bob's row
    // is found by elimination.
    QStringList friends{cell(0, 0), cell(1, 0)};
    friends.sort();
    EXPECT_EQ(friends, (QStringList{u"<i>Bob</i>"_s, u"Zoë"_s})) << "as text";
    const int bob = cell(0, 0) == u"Zoë"_s ? 1 : 0;
    EXPECT_EQ(cell(bob, LogHitsModel::LineColumn), u"<b>CAFE</b> & more "_s);
    EXPECT_EQ(cell(bob, LogHitsModel::DateColumn), u"Tuesday, March 05, 2024"_s);
    EXPECT_EQ(window_.hits()->headerData(LogHitsModel::FriendColumn, Qt::Horizontal).toString(),
              u"Friend"_s);
    EXPECT_EQ(window_.status()->text(), u"2 found in 3 chat logs."_s);
    EXPECT_EQ(window_.status()->textFormat(), Qt::PlainText);
    // Painting the window runs the drawing of the hit rows, which the model alone would not.
    window_.grab(); // the marked lines drawn

    // Other words: the list is theirs alone.
    type(u"nothing"_s);
    ASSERT_TRUE(searched());
    ASSERT_EQ(window_.hits()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), u"Ann"_s);
    type(u"xyzzy"_s);
    ASSERT_TRUE(searched());
    EXPECT_EQ(window_.hits()->rowCount(), 0);
    EXPECT_EQ(window_.status()->text(), u"No matches"_s);
}

TEST_F(SearchLogsWindowTest, ADoubleClickOrEnterOpensTheViewerAtTheHit) {
    // Long enough that the older lines are not read in when the viewer opens.
    write(2, u"Zoë"_s, u"line %1 of many"_s, 3000);
    write(2, u"Zoë"_s, u"the newest"_s);
    write(3, u"Bob"_s, u"one line of many"_s);
    window_.open();
    type(u"line 42 of"_s);
    ASSERT_TRUE(searched());
    ASSERT_EQ(window_.hits()->rowCount(), 1);

    QTreeView* list = window_.list();
    QSignalSpy asked(&window_, &SearchLogsWindow::openHitRequested);
    const QRect row = list->visualRect(window_.hits()->index(0, LogHitsModel::LineColumn));
    // As the window system tells a double click: press, release, press, double click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row.center());
    // The single click before the double click must not ask for a hit as well: one request in all.
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(viewer_.isVisible());
    EXPECT_EQ(viewer_.windowTitle(), u"Zoë 's chat history"_s);
    const FindBar* find = viewer_.findBar();
    ASSERT_GE(find->currentMatch(), 0);
    const QTextBlock shown =
        viewer_.view()->document()->findBlock(int(find->matches()[find->currentMatch()].start));
    EXPECT_TRUE(shown.text().contains(u"line 42 of many"_s)) << shown.text().toStdString();

    // Enter on another hit: that one.
    viewer_.hide();
    type(u"of many"_s);
    ASSERT_TRUE(searched());
    // The 3000 numbered lines of Zoë and Bob's one line; "the newest" does not hold the words.
    ASSERT_EQ(window_.hits()->rowCount(), 3001);
    int bob = -1;
    for (int i = 0; i < window_.hits()->rowCount(); ++i) {
        if (cell(i, 0) == u"Bob"_s)
            bob = i;
    }
    ASSERT_GE(bob, 0);
    list->setFocus();
    // Enter acts on the list's current row, so Bob's row is made current first.
    list->setCurrentIndex(window_.hits()->index(bob, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(viewer_.isVisible());
    EXPECT_EQ(viewer_.windowTitle(), u"Bob 's chat history"_s);
    EXPECT_TRUE(viewer_.view()->toPlainText().contains(u"one line of many"_s));
}

TEST_F(SearchLogsWindowTest, ClosingTheWindowStopsTheSearch) {
    // 20 logs of 500 lines each, 10000 lines holding "many", enough that the search is still under
    // way when the window closes.
    for (int contact = 10; contact < 30; ++contact)
        write(contact, u"Zoë"_s, u"line %1 of many"_s, 500);
    window_.open();
    type(u"many"_s);
    ASSERT_TRUE(WaitUntil([this] { return window_.hits()->rowCount() > 0; }));
    window_.close();
    // The search has stopped as soon as close returns, with no waiting.
    EXPECT_FALSE(window_.searching());
    const int shown = window_.hits()->rowCount();
    // Time for any hits already on their way to arrive; none may be added.
    QTest::qWait(200);
    EXPECT_EQ(window_.hits()->rowCount(), shown) << "nothing more after the window closed";
    // Opened again: the search is made again, to its end.
    window_.open();
    ASSERT_TRUE(searched());
    // The full search stops at the most hits it keeps, fewer than the 10000 lines that hold the
    // word.
    EXPECT_EQ(window_.hits()->rowCount(), LogSearch::kMostHits);
}
