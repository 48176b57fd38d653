// The marks of unseen lines in the chat window: a tab's count and bold caption, the total in the
// title and for the tray, the "new messages" line, and when they go: once the tab is shown in
// the active window. Also a link in a conversation, clicked.
#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "conversation/chat_log.h"
#include "conversation/emoticons.h"
#include "conversation/ui/chat_tab.h"
#include "conversation/ui/chat_window.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/unread_tab_bar.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"
#include "support/qt_printers.h"
#include "support/quiet_chat_session.h"
#include "support/temp_home.h"

using namespace quillo;

namespace {

const ContactId kZoe(4242);
const ContactId kBob(77);
const ContactId kCid(78);

class UnreadMarks : public ::testing::Test {
protected:
    UnreadMarks()
        : window_(session_, strings_, settings_, EmoticonFolderUrl(QStringLiteral("/opt/q/"))) {
        QObject::connect(&window_, &ChatWindow::unreadCountChanged,
                         [this](int total) { trayTotals_.append(total); });
        QObject::connect(&window_, &ChatWindow::linkOpenRequested,
                         [this](const QUrl& url) { opened_.append(url); });
        other_.resize(200, 100);
    }

    ChatTab* open(ContactId id, const QString& name) {
        window_.openChatWith(id, name);
        return window_.tabOf(id);
    }
    // The window (or the other one) in front, as the person brings it there.
    void bringToFront(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void lineFrom(ContactId id, const QString& name, const QString& text) {
        ChatMessage m;
        m.conversation = id;
        m.from = id;
        m.fromName = name;
        m.text = text;
        m.time = QStringLiteral("1262304000000");
        m.live = true;
        window_.showMessage(m, {name, true});
    }
    UnreadTabBar* row() const { return static_cast<UnreadTabBar*>(window_.pages()->tabBar()); }
    int indexOf(ChatTab* tab) const { return window_.pages()->indexOf(tab); }
    QString caption(ChatTab* tab) const { return window_.pages()->tabText(indexOf(tab)); }
    bool bold(ChatTab* tab) const { return row()->isTabBold(indexOf(tab)); }
    void clickTab(ChatTab* tab) {
        QTest::mouseClick(row(), Qt::LeftButton, {}, row()->tabRect(indexOf(tab)).center());
    }
    // The paragraphs around the view's "new messages" line, or an empty list.
    QStringList aroundMark(ChatTab* tab) const {
        const int mark = tab->view()->unreadMarkParagraph();
        if (mark < 0)
            return {};
        const QTextBlock line = tab->view()->document()->findBlockByNumber(mark);
        return {line.previous().text(), line.text(), line.next().text()};
    }

    test::TempHome home_;
    LanguageStrings strings_;
    Settings settings_;
    test::QuietChatSession session_;
    ChatWindow window_;
    QWidget other_; // another program's window, say
    QList<int> trayTotals_;
    QList<QUrl> opened_;
};

} // namespace

TEST_F(UnreadMarks, LinesToABackgroundTabCountUntilItIsShown) {
    ChatTab* bob = open(kBob, QStringLiteral("Bob"));
    ChatTab* zoe = open(kZoe, QStringLiteral("Zoë"));
    window_.pages()->setCurrentWidget(bob);
    bringToFront(&window_);
    const QString zoeCaption = caption(zoe);

    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("one"));
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("two"));
    EXPECT_EQ(window_.unreadCount(zoe), 2);
    EXPECT_EQ(caption(zoe), QStringLiteral("Zoë (2)"));
    EXPECT_TRUE(bold(zoe));
    EXPECT_GT(row()->tabRect(indexOf(zoe)).width(), 0);
    EXPECT_EQ(zoe->image(), TabImage::Unread);
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("(2) Quillo for Facebook - Bob"));
    EXPECT_EQ(trayTotals_, (QList<int>{1, 2}));

    // The tab in view of the window in front: read as it arrives.
    lineFrom(kBob, QStringLiteral("Bob"), QStringLiteral("hi"));
    EXPECT_EQ(window_.unreadCount(bob), 0);
    EXPECT_EQ(caption(bob), QStringLiteral("Bob"));
    EXPECT_FALSE(bold(bob));
    EXPECT_EQ(bob->view()->unreadMarkParagraph(), -1);

    // A new friend's tab, and a burst taken in slice by slice: the total of every tab.
    QList<ChatMessage> burst;
    for (int i = 0; i < 30; ++i) {
        ChatMessage m;
        m.conversation = kCid;
        m.from = kCid;
        m.fromName = QStringLiteral("Cid");
        m.text = QStringLiteral("burst %1").arg(i);
        m.time = QString::number(1262304000000LL + i);
        m.live = true;
        m.conversationFriend = {QStringLiteral("Cid"), true};
        burst.append(m);
    }
    window_.showMessages(burst);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_.waitingLines() == 0; }));
    ChatTab* cid = window_.tabOf(kCid);
    ASSERT_NE(cid, nullptr);
    EXPECT_EQ(window_.unreadCount(cid), 30);
    EXPECT_EQ(caption(cid), QStringLiteral("Cid (30)"));
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("(32) Quillo for Facebook - Bob"));
    EXPECT_EQ(trayTotals_.last(), 32);

    // The user's own line replayed from the history is no unseen line of a friend.
    ChatMessage own;
    own.conversation = kZoe;
    own.from = test::kQuietSessionUser;
    own.fromName = session_.ownEscapedName();
    own.text = QStringLiteral("mine");
    own.time = QStringLiteral("1262304000000");
    own.own = true;
    window_.showMessage(own, {QStringLiteral("Zoë"), true}); // brings Zoë's tab to the front
    EXPECT_EQ(window_.activeTab(), zoe);

    // In front in the active window: Zoë's lines are read, the other tab keeps its marks.
    EXPECT_EQ(window_.unreadCount(zoe), 0);
    EXPECT_EQ(caption(zoe), zoeCaption);
    EXPECT_FALSE(bold(zoe));
    EXPECT_EQ(zoe->image(), TabImage::Online);
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("(30) Quillo for Facebook - Zoë"));

    clickTab(cid);
    EXPECT_EQ(window_.activeTab(), cid);
    EXPECT_EQ(window_.unreadTotal(), 0);
    EXPECT_EQ(caption(cid), QStringLiteral("Cid"));
    EXPECT_FALSE(bold(cid));
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Cid"));
    EXPECT_EQ(trayTotals_.last(), 0);
}

TEST_F(UnreadMarks, ALineToTheTabInViewCountsWhileTheWindowIsBehindAnother) {
    ChatTab* zoe = open(kZoe, QStringLiteral("Zoë"));
    bringToFront(&window_);
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("seen"));
    EXPECT_EQ(window_.unreadTotal(), 0);

    bringToFront(&other_);
    ASSERT_FALSE(window_.isActiveWindow());
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("while away"));
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("still away"));
    EXPECT_EQ(window_.unreadCount(zoe), 2);
    EXPECT_EQ(caption(zoe), QStringLiteral("Zoë (2)"));
    EXPECT_TRUE(bold(zoe));
    EXPECT_EQ(zoe->image(), TabImage::Unread);
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("(2) Quillo for Facebook - Zoë"));
    const QStringList around = aroundMark(zoe);
    ASSERT_EQ(around.size(), 3);
    EXPECT_TRUE(around[0].contains(u"seen"));
    EXPECT_EQ(around[1], QStringLiteral("New messages"));
    EXPECT_TRUE(around[2].contains(u"while away"));

    bringToFront(&window_);
    EXPECT_EQ(window_.unreadTotal(), 0);
    EXPECT_EQ(caption(zoe), QStringLiteral("Zoë"));
    EXPECT_FALSE(bold(zoe));
    EXPECT_EQ(zoe->image(), TabImage::Online);
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Zoë"));
    EXPECT_EQ(trayTotals_, (QList<int>{1, 2, 0}));
    EXPECT_EQ(aroundMark(zoe), around) << "the line shows the reader where the new lines began";
}

TEST_F(UnreadMarks, TheNewMessagesLineMovesToTheNewestRunAndStaysOutOfTheLog) {
    ChatTab* bob = open(kBob, QStringLiteral("Bob"));
    ChatTab* zoe = open(kZoe, QStringLiteral("Zoë"));
    bringToFront(&window_);
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("one"));
    EXPECT_EQ(zoe->view()->unreadMarkParagraph(), -1) << "read as it arrived";

    clickTab(bob);
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("two"));
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("three"));
    QStringList around = aroundMark(zoe);
    ASSERT_EQ(around.size(), 3);
    EXPECT_TRUE(around[0].contains(u"one"));
    EXPECT_TRUE(around[2].contains(u"two"));

    clickTab(zoe);
    clickTab(bob);
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("four"));
    around = aroundMark(zoe);
    ASSERT_EQ(around.size(), 3);
    EXPECT_TRUE(around[0].contains(u"three"));
    EXPECT_TRUE(around[2].contains(u"four"));
    EXPECT_EQ(zoe->view()->toPlainText().count(u"New messages"), 1);
}

TEST_F(UnreadMarks, ClosingATabTakesItsCountAway) {
    ChatTab* bob = open(kBob, QStringLiteral("Bob"));
    ChatTab* zoe = open(kZoe, QStringLiteral("Zoë"));
    window_.pages()->setCurrentWidget(bob);
    bringToFront(&window_);
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("one"));
    ASSERT_EQ(window_.unreadTotal(), 1);
    zoe->closeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_.tabOf(kZoe) == nullptr; }));
    EXPECT_EQ(window_.unreadTotal(), 0);
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Bob"));
    EXPECT_EQ(trayTotals_.last(), 0);
}

TEST_F(UnreadMarks, ALinkInAConversationIsHandedToTheBrowser) {
    ChatTab* zoe = open(kZoe, QStringLiteral("Zoë"));
    bringToFront(&window_);
    lineFrom(kZoe, QStringLiteral("Zo\\u00eb"),
             QStringLiteral("look: https://quillo.example/a_b_c. javascript:alert(1)"));
    ConversationView* view = zoe->view();
    const auto clickOn = [view](const QString& text) {
        const QTextCursor found = view->document()->find(text);
        ASSERT_FALSE(found.isNull());
        QTextCursor at(view->document());
        at.setPosition(found.selectionStart() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(at).center());
    };
    clickOn(QStringLiteral("javascript"));
    EXPECT_TRUE(opened_.isEmpty());
    clickOn(QStringLiteral("https://quillo"));
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl(QStringLiteral("https://quillo.example/a_b_c"))}));
}

TEST_F(UnreadMarks, LinesReplayedAtSignInAreNoNewMessages) {
    ChatTab* bob = open(kBob, QStringLiteral("Bob"));
    bringToFront(&other_);
    ChatMessage replayed;
    replayed.conversation = kZoe;
    replayed.from = kZoe;
    replayed.fromName = QStringLiteral("Zo\\u00eb");
    replayed.text = QStringLiteral("earlier");
    replayed.time = QStringLiteral("1262304000000");
    replayed.replayed = true;
    window_.showMessage(replayed, {QStringLiteral("Zoë"), true});
    replayed.conversation = replayed.from = kBob;
    replayed.fromName = QStringLiteral("Bob");
    window_.showMessage(replayed, {QStringLiteral("Bob"), true});
    ChatTab* zoe = window_.tabOf(kZoe);
    ASSERT_NE(zoe, nullptr);
    EXPECT_EQ(window_.unreadTotal(), 0);
    EXPECT_EQ(caption(zoe), QStringLiteral("Zoë"));
    EXPECT_FALSE(bold(zoe));
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Bob"));
    EXPECT_TRUE(trayTotals_.isEmpty());
    EXPECT_EQ(zoe->view()->unreadMarkParagraph(), -1);
    EXPECT_EQ(bob->view()->unreadMarkParagraph(), -1);
    // The tab behind still has the unread picture, as a replayed line has always given it.
    EXPECT_EQ(zoe->image(), TabImage::Unread);
    EXPECT_EQ(bob->image(), TabImage::Online);

    bringToFront(&window_);
    clickTab(zoe);
    EXPECT_EQ(zoe->image(), TabImage::Online);
}
