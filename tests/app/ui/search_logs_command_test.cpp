// "Search chat logs" in the whole program: the Tools menu's command opens the search window on
// the logs of the account signed in (another account's logs on the same computer stay out), and
// a hit opens the log viewer at its message.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "app/ui/main_window_names.h"
#include "app/ui/messenger.h"
#include "conversation/chat_log.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "conversation/ui/chat_log_viewer.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/log_hits_model.h"
#include "conversation/ui/search_logs_window.h"
#include "harness/demo_accounts.h"
#include "prefs/language_strings.h"
#include "signed_in_messenger.h"

using namespace quillo;
using namespace quillo::test;

namespace {

// Writes one message block to the log of the account's chat with the contact; a failed append
// fails the test, but the ASSERT only leaves this helper, so the caller's steps still run.
void WriteLine(ContactId account, ContactId contact, const QString& sender, const QString& text) {
    // Every line gets the same colour, empty third field, base URL and date, so lines differ only
    // by sender and text.
    const QString block =
        MessageLogBlock(kOtherPartyColor, sender, QString(),
                        MessageBodyHtml(text, QStringLiteral("file:///e")), QDate(2024, 3, 5));
    ASSERT_TRUE(AppendLogLine(ChatLogPath(account, contact), block).ok);
}

} // namespace

// A bare MainWindow built from LanguageStrings is enough here: the caption set for
// msgSearchLogsCommand must be the action's text, so the command takes its caption from the
// strings it is given.
TEST(SearchLogsCommand, IsInTheToolsMenuWithItsLanguagesCaption) {
    LanguageStrings strings;
    strings.setText(LanguageKey::msgSearchLogsCommand, QStringLiteral("&Protokolle durchsuchen"));
    MainWindow window(strings);
    auto* command =
        window.findChild<QAction*>(QString::fromLatin1(main_window_names::kSearchLogsCommand));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&Protokolle durchsuchen"));
    auto* tools = window.findChild<QMenu*>(QString::fromLatin1(main_window_names::kToolsMenu));
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(command));
    // Only the presence of a shortcut is checked, not which keys.
    EXPECT_FALSE(command->shortcut().isEmpty());
    int asked = 0;
    // Triggering the action must raise searchLogsRequested exactly once; the window itself opens
    // nothing.
    QObject::connect(&window, &MainWindow::searchLogsRequested, [&] { ++asked; });
    command->trigger();
    EXPECT_EQ(asked, 1);
}

// Alice's logs hold two lines with Zoë, one of them with kumquat; bob's log holds another kumquat
// line for the same contact id, so a single hit proves bob's logs stay out.
TEST_F(SignedInMessengerTest, SearchLogsFindsTheAccountsLogsAndOpensTheViewerAtAHit) {
    const ContactId alice = ContactId::fromText(kAlice);
    const ContactId zoe(4242);
    WriteLine(alice, zoe, QStringLiteral("Zoë"), QStringLiteral("the kumquat is ripe"));
    WriteLine(alice, zoe, QStringLiteral("Zoë"), QStringLiteral("and other things"));
    WriteLine(ContactId::fromText(kBob), zoe, QStringLiteral("Zoë"),
              QStringLiteral("bob's kumquat"));

    main()
        ->findChild<QAction*>(QString::fromLatin1(main_window_names::kSearchLogsCommand))
        ->trigger();
    SearchLogsWindow* window = messenger_->searchLogsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The query is upper case while the logs are lower case, so the expected hit also requires
    // matching that ignores case.
    QTest::keyClicks(window->field(), QStringLiteral("KUMQUAT"));
    // The search runs in the background; hits are read only once searching() turns false.
    ASSERT_TRUE(WaitUntil([&] { return !window->searching(); }));
    ASSERT_EQ(window->hits()->rowCount(), 1) << "alice's logs only";
    EXPECT_EQ(window->hits()->hit(0).friendName, QStringLiteral("Zoë"));

    // Focus and the current row are set first so that Return on the list opens that hit.
    window->list()->setFocus();
    window->list()->setCurrentIndex(window->hits()->index(0, 0));
    QTest::keyClick(window->list(), Qt::Key_Return);
    ChatLogViewer* viewer = messenger_->logViewer();
    ASSERT_TRUE(viewer->isVisible());
    // The viewer must open the very log file the hit came from.
    EXPECT_EQ(viewer->path(), ChatLogPath(alice, zoe));
    EXPECT_TRUE(viewer->view()->toPlainText().contains(QStringLiteral("the kumquat is ripe")));
}
