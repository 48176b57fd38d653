// A friend's web address and unseen lines in the whole program against the stand-in: the link
// opens where the program's other web pages do, and the tray's tip counts the lines the person
// has not seen while the chat window is behind the main window.
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include "conversation/ui/chat_tab.h"
#include "conversation/ui/chat_window.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/unread_lines.h"
#include "desktop/ui/tray_icon.h"
#include "harness/demo_accounts.h"
#include "signed_in_messenger.h"

using namespace quillo;
using namespace quillo::test;

namespace {

class ChatMarksStandInTest : public SignedInMessengerTest {
protected:
    void SetUp() override {
        SignedInMessengerTest::SetUp();
        if (HasFatalFailure())
            return;
        messenger_->setUrlOpener([this](const QUrl& url) { opened_.append(url); });
    }

    ChatWindow* chat() { return messenger_->chatWindow(); }
    void zoeSays(const QString& text) {
        standin_.control(QStringLiteral("act"),
                         {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", text}}}});
    }
    QString shownWithZoe() {
        ChatTab* tab = chat()->tabOf(ContactId::fromText(kZoe));
        return tab ? tab->view()->toPlainText() : QString();
    }

    // The chat window's title and the tray's tip start with the total of unseen lines (other
    // conversations may hold lines replayed at sign-in).
    void expectTotalShown() {
        const int total = chat()->unreadTotal();
        EXPECT_EQ(messenger_->trayIcon()->systemTrayIcon()->toolTip(),
                  WithUnreadCount(total, QStringLiteral("Rezidezo zori ruziva")));
        EXPECT_TRUE(chat()->windowTitle().startsWith(
            WithUnreadCount(total, QStringLiteral("Quillo for Facebook - "))))
            << chat()->windowTitle().toStdString();
    }

    QList<QUrl> opened_;
};

} // namespace

TEST_F(ChatMarksStandInTest, AnAddressOpensInTheBrowserAndTheTrayCountsUnseenLines) {
    zoeSays(QStringLiteral("read https://quillo.example/page?a=1&b=2, or file:///etc/passwd"));
    ASSERT_TRUE(WaitUntil([&] { return shownWithZoe().contains(QStringLiteral("read https")); }));
    ChatTab* zoe = chat()->tabOf(ContactId::fromText(kZoe));
    chat()->pages()->setCurrentWidget(zoe);

    // The person goes back to the main window; Zoë writes again.
    main()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
    zoeSays(QStringLiteral("still there?"));
    ASSERT_TRUE(WaitUntil([&] { return shownWithZoe().contains(QStringLiteral("still there?")); }));
    EXPECT_EQ(chat()->unreadCount(zoe), 1);
    expectTotalShown();

    ConversationView* view = zoe->view();
    const auto clickOn = [view](const QString& text) {
        const QTextCursor found = view->document()->find(text);
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor at(view->document());
        at.setPosition(found.selectionStart() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(at).center());
    };
    clickOn(QStringLiteral("file:///etc"));
    EXPECT_TRUE(opened_.isEmpty()) << "text, not a link";
    clickOn(QStringLiteral("https://quillo"));
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl(QStringLiteral("https://quillo.example/page?a=1&b=2"))}));

    // Back in the chat window, Zoë's tab in view: her lines are read.
    chat()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat()));
    EXPECT_EQ(chat()->unreadCount(zoe), 0);
    expectTotalShown();
}
