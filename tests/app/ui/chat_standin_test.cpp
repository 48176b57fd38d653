// The chat window in the whole program against the stand-in: the program's own wiring (engine,
// main window, contact tree, dispatcher, chat window) signed in as a person does, then talking.
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "contacts/ui/buddy_tree.h"
#include "conversation/chat_log.h"
#include "conversation/ui/chat_input.h"
#include "conversation/ui/chat_tab.h"
#include "conversation/ui/chat_window.h"
#include "conversation/ui/chat_window_names.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/link_label.h"
#include "harness/console_process.h"
#include "harness/demo_accounts.h"
#include "harness/standin_process.h"
#include "platform/memory_settings_store.h"
#include "prefs/settings.h"
#include "signed_in_messenger.h"

using namespace quillo;
using namespace quillo::test;

namespace {

// Turns a demo account's text id into a ContactId, keeping the test lines short.
ContactId id(const QString& text) {
    return ContactId::fromText(text);
}

// Built on SignedInMessengerTest, so the program is already signed in and showing its contact tree
// when a test body runs.
class ChatStandInTest : public SignedInMessengerTest {
protected:
    void SetUp() override {
        SignedInMessengerTest::SetUp();
        // Stops here when the base setup failed, so the dialogs are never set on a messenger that
        // did not sign in.
        if (HasFatalFailure())
            return;
        // These three answers replace the chat window's dialogs so that no modal box waits for a
        // person. The first returns true, the second an empty string, and the third does nothing.
        chat()->setDialogs({[](QWidget*, const QString&) { return true; },
                            [](QWidget*) { return QString(); }, [](QWidget*, const QString&) {}});
    }

    ChatWindow* chat() { return messenger_->chatWindow(); }
    // Returns empty text while no tab exists, so WaitUntil conditions that poll it stay false
    // instead of dereferencing null.
    QString shown(ContactId friendId) {
        ChatTab* tab = chat()->tabOf(friendId);
        return tab ? tab->view()->toPlainText() : QString();
    }
    // Only the online group is searched, so a friend who is offline gives null, which callers
    // assert against.
    ChatTab* openFromTree(ContactId friendId) {
        const QModelIndex node = tree()->findBuddyNode(tree()->onlineGroup(), friendId);
        if (!node.isValid())
            return nullptr;
        tree()->openChatWithNode(node);
        return chat()->tabOf(friendId);
    }
    void send(ChatTab* tab, const QString& text) {
        // Focus comes first so that the synthetic keys and Return reach the input as typed ones
        // would.
        tab->input()->setFocus();
        // Key by key, as typed; QTest::keyClicks knows only ASCII.
        for (const QChar c : text) {
            // Key code 0, with the character carried as the event's text. sendEvent delivers it
            // synchronously, so the characters arrive in order before Return.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(tab->input(), &press);
        }
        QTest::keyClick(tab->input(), Qt::Key_Return);
    }
};

} // namespace

TEST_F(ChatStandInTest, TheEchoBotAnswersInItsTabAfterItsTypingLine) {
    ChatTab* tab = openFromTree(id(kEcho));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(chat()->isVisible());
    EXPECT_EQ(chat()->activeTab(), tab);
    QStringList statusLines;
    // Status messages are recorded in the order they appear, so the positions of the typing and
    // received lines can be compared afterwards.
    QObject::connect(
        chat()->findChild<QStatusBar*>(QString::fromLatin1(chat_window_names::kStatusBar)),
        &QStatusBar::messageChanged, chat(),
        [&](const QString& text) { statusLines.append(text); });

    send(tab, QStringLiteral("Grüße <b>x</b> :)"));
    // A count of 2 means the line as sent plus the bot's echo of it.
    ASSERT_TRUE(WaitUntil([&] { return shown(id(kEcho)).count(QStringLiteral("Grüße")) == 2; }));
    const QJsonArray chats = standin_.records(QStringLiteral("chat"));
    ASSERT_FALSE(chats.isEmpty());
    EXPECT_EQ(chats.last().toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("Grüße <b>x</b> :)"));
    const qsizetype typing = statusLines.indexOf(QStringLiteral("Echo Bot is typing message..."));
    const qsizetype received =
        statusLines.indexOf(QStringLiteral("Message received from Echo Bot"));
    EXPECT_GE(typing, 0) << statusLines.join(u'|').toStdString();
    // indexOf gives -1 for a missing line. The typing line is checked to be present above, and a
    // missing received line fails this comparison.
    EXPECT_GT(received, typing);
    EXPECT_TRUE(shown(id(kEcho)).contains(QStringLiteral("<b>x</b>"))) << "text, not markup";
    EXPECT_TRUE(QFile(ChatLogPath(id(kAlice), id(kEcho))).size() > 0);
}

namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    // Returns an empty string when the file cannot be opened, so a missing log compares as empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A log with its times and dates masked (two runs a few seconds apart write the same log) and
// the program's own folder of emoticon pictures named alike (the two programs sit apart).
QString Masked(QString log) {
    // Emoticon paths are replaced before digits, so a folder path containing digits still matches
    // whole. The digit pass turns "12:05" into "#:#".
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    static const QRegularExpression emoticons(QStringLiteral("file://[^\"]*/Emoticons/"));
    return log.replace(emoticons, QStringLiteral("EMOTICONS/"))
        .replace(digits, QStringLiteral("#"));
}

} // namespace

// The console keeps the same log of a conversation as the window program: one line to the echo
// bot and its answer, written by each front end against a service of its own.
TEST_F(ChatStandInTest, TheConsoleKeepsTheSameChatLogAsTheWindowProgram) {
    // The line holds an ampersand, markup, an emoticon and a web address, so both front ends'
    // escaping and linking show up in the logs being compared.
    const QString line = QStringLiteral("Grüße & <b>x</b> :) http://quillo.example/a");
    ChatTab* tab = openFromTree(id(kEcho));
    ASSERT_NE(tab, nullptr);
    send(tab, line);
    ASSERT_TRUE(WaitUntil([&] { return shown(id(kEcho)).count(QStringLiteral("Grüße")) == 2; }));
    const QString windowLog = ReadText(ChatLogPath(id(kAlice), id(kEcho)));
    ASSERT_EQ(windowLog.count(QStringLiteral("Grüße")), 2) << windowLog.toStdString();

    StandInProcess service;
    ASSERT_TRUE(service.started()) << service.problem().toStdString();
    ConsoleProcess console(service);
    console.type(QStringLiteral("alice"));
    ASSERT_FALSE(console.next(QStringLiteral("contacts")).isEmpty());
    console.type(kEcho + QStringLiteral(": ") + line);
    EXPECT_EQ(console.next(QStringLiteral("send"))[u"outcome"].toString(), u"sent");
    // Only a non-replayed message from the echo bot counts: its answer to this line, not a line
    // replayed at sign-in.
    EXPECT_FALSE(console
                     .next([](const QJsonObject& e) {
                         return e[u"event"].toString() == u"message" &&
                                e[u"from"].toString() == kEcho && !e[u"replayed"].toBool();
                     })
                     .isEmpty());
    // Waiting for signed_out means the console has finished before its log is read.
    console.type(QStringLiteral("/quit"));
    EXPECT_FALSE(console.next(QStringLiteral("signed_out")).isEmpty());

    const QString name = kAlice + u'_' + kEcho + QStringLiteral(".htm");
    QString consoleLog;
    // The console's home is searched recursively for a file named account_friend.htm. If several
    // match, the last one read wins. If none matches, consoleLog stays empty and the comparison
    // below fails.
    for (QDirIterator it(console.home(), {name}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        consoleLog = ReadText(it.next());
    // Compared as std::string so that gtest prints both texts on a mismatch.
    EXPECT_EQ(Masked(consoleLog).toStdString(), Masked(windowLog).toStdString());
}

TEST_F(ChatStandInTest, AFriendWhoLeftGetsTheUndeliveredNoticeAndMovesToOffline) {
    ChatTab* tab = openFromTree(id(kZoe));
    ASSERT_NE(tab, nullptr);
    // The friend goes offline after the tab has opened, so the program still lists them as online
    // when the line is sent.
    standin_.control(QStringLiteral("act"), {{QStringLiteral("as"), kZoe.toLongLong()},
                                             {QStringLiteral("online"), false}});
    send(tab, QStringLiteral("still there?"));
    // Waits on a fragment of the notice, then checks its full wording.
    ASSERT_TRUE(WaitUntil([&] { return shown(id(kZoe)).contains(QStringLiteral("no longer")); }));
    EXPECT_TRUE(shown(id(kZoe)).contains(QStringLiteral(
        "is no longer online. Following message \"still there?\" has not been sent.")));
    EXPECT_TRUE(tree()->findBuddyNode(tree()->offlineGroup(), id(kZoe)).isValid());
    EXPECT_EQ(tab->image(), TabImage::Offline);
    EXPECT_FALSE(tab->input()->isEnabled());
}

TEST_F(ChatStandInTest, ClearingTheHistoryReachesTheServiceAndRemovesTheLog) {
    ChatTab* tab = openFromTree(id(kEcho));
    ASSERT_NE(tab, nullptr);
    send(tab, QStringLiteral("forget this"));
    ASSERT_TRUE(WaitUntil([&] { return shown(id(kEcho)).count(QStringLiteral("forget")) == 2; }));
    const QString log = ChatLogPath(id(kAlice), id(kEcho));
    ASSERT_TRUE(QFile::exists(log));
    // The view and the log are cleared at once, but the service learns of it over the network,
    // hence the wait that follows.
    emit tab->clearLink()->clicked();
    EXPECT_TRUE(tab->view()->document()->isEmpty());
    EXPECT_FALSE(QFile::exists(log));
    ASSERT_TRUE(WaitUntil([&] {
        for (const QJsonValue& cleared : standin_.records(QStringLiteral("history"))) {
            const QJsonObject record = cleared.toObject();
            if (record.value(QStringLiteral("cleared")).toVariant().toString() == kEcho &&
                record.value(QStringLiteral("user")).toVariant().toString() == kAlice)
                return true;
        }
        return false;
    })) << QJsonDocument(standin_.records(QStringLiteral("history"))).toJson().toStdString();
}

TEST_F(ChatStandInTest, TheUsersOwnReplayedLinesLandInTheirConversations) {
    // Alice wrote to Bob "Yes! I'll bring the cake <3" before the program started.
    ASSERT_TRUE(WaitUntil([&] { return chat()->tabOf(id(kBob)) != nullptr; }));
    const QString bob = shown(id(kBob));
    EXPECT_TRUE(bob.contains(QStringLiteral("Alice Lindqvist ("))) << bob.toStdString();
    EXPECT_TRUE(bob.contains(QStringLiteral("Yes! I'll bring the cake"))) << bob.toStdString();
    EXPECT_TRUE(chat()->tabOf(id(kBob))->view()->toHtml().contains(QStringLiteral("ref20.gif")));
    EXPECT_FALSE(shown(id(kZoe)).contains(QStringLiteral("cake")));
    EXPECT_FALSE(QFile::exists(ChatLogPath(id(kAlice), id(kBob)))) << "replays are not logged";
}

// Zoë sends 1,000 lines at once while the channel host answers the next long poll late, so the
// channel (which keeps its last 200 items) has dropped most of them when the poll comes back.
// The program fills the gap from the service's history: the view and the chat log end with
// every line once, in order, and nothing says lines are missing.
TEST_F(ChatStandInTest, ABurstTheChannelDroppedEndsWholeInTheViewAndTheLog) {
    standin_.control(
        QStringLiteral("faults"),
        {{"host", "0.*"}, {"path", "/x/*"}, {"action", "delay"}, {"ms", 1500}, {"count", 1}});
    standin_.control(
        QStringLiteral("act"),
        {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "burst"}, {"count", 1000}}}});
    const ContactId zoe = id(kZoe);
    // Done only when the last line is shown and waitingLines() is 0, that is, nothing is left
    // waiting. The timeout is 60 seconds.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return shown(zoe).contains(QStringLiteral("burst #1000")) &&
                   chat()->waitingLines() == 0;
        },
        60000));
    const QString log = ReadChatLog(ChatLogPath(id(kAlice), zoe)).text;
    for (const QString& text : {shown(zoe), log}) {
        // at is where the previous line was found. Each line must appear after it, and only once.
        // The trailing space keeps "burst #1 " from matching inside "burst #10 ".
        qsizetype at = -1;
        for (int i = 1; i <= 1000; ++i) {
            const QString line = QStringLiteral("burst #%1 ").arg(i);
            const qsizetype found = text.indexOf(line);
            ASSERT_GT(found, at) << line.toStdString() << " missing or out of order";
            ASSERT_EQ(text.indexOf(line, found + 1), -1) << line.toStdString() << " twice";
            at = found;
        }
    }
    EXPECT_FALSE(shown(zoe).contains(QStringLiteral("may have been missed")));
    bool askedHistory = false;
    for (const QJsonValue& r : standin_.requests())
        askedHistory = askedHistory || r[u"path"].toString() == u"/ajax/chat/history.php";
    EXPECT_TRUE(askedHistory) << "the channel did drop lines";
}
