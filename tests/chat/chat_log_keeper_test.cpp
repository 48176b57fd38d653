// Which lines reach a conversation's chat log and how they read there: the lines that arrive
// and the user's own, never the ones replayed from history; hostile text as text; one write per
// file for a batch; nothing while logs are off; a log that cannot be written named; a cleared
// conversation's log gone.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "chat/chat_log_keeper.h"
#include "conversation/emoticons.h"
#include "support/qt_printers.h"
#include "support/temp_home.h"

using namespace quillo;

namespace {

// Logs are kept per pair of account and friend through ChatLogPath. kMe is the account, and kZoe
// and kBob are the two conversations.
const ContactId kMe(100001);
const ContactId kZoe(4242);
const ContactId kBob(77);

// A live line from the friend, filed in the friend's conversation. The name stays
// backslash-escaped as the service sends it, so the tests can check that the log shows it decoded.
ChatMessage FriendLine(ContactId from, const QString& text,
                       const QString& time = QStringLiteral("1262304000000")) {
    ChatMessage m;
    m.conversation = m.from = from;
    m.fromName = from == kZoe ? QStringLiteral("Zo\\u00eb") : QStringLiteral("Bob");
    m.text = text;
    m.time = time;
    m.live = true;
    return m;
}

// A missing or unreadable log gives an empty string, so a contains() check fails instead of the
// test stopping.
QString LogOf(ContactId with) {
    QFile file(ChatLogPath(kMe, with));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// home_ is declared before keeper_, so it is built first and destroyed last, and the keeper lives
// entirely inside that home.
class ChatLogKeeperTest : public ::testing::Test {
protected:
    test::TempHome home_;
    ChatLogKeeper keeper_{EmoticonFolderUrl(QStringLiteral("/opt/q/"))};
};

} // namespace

// Lines with live false are skipped, the user's own included. The rest go to each friend's log in
// arrival order, under the decoded name, and the friend's lines carry #0000FF.
TEST_F(ChatLogKeeperTest, ArrivedLinesAreKeptButNotTheHistorysReplay) {
    ChatMessage replayed = FriendLine(kZoe, QStringLiteral("earlier"));
    replayed.live = false;
    replayed.replayed = true;
    ChatMessage ownReplayed = FriendLine(kZoe, QStringLiteral("mine, earlier"));
    ownReplayed.from = kMe;
    ownReplayed.own = true;
    const QList<ChatLogFailure> failures = keeper_.keepArrived(
        kMe, {replayed, ownReplayed, FriendLine(kZoe, QStringLiteral("one")),
              FriendLine(kBob, QStringLiteral("hi")), FriendLine(kZoe, QStringLiteral("two"))});
    EXPECT_TRUE(failures.isEmpty());
    const QString zoe = LogOf(kZoe);
    EXPECT_FALSE(zoe.contains(u"earlier")) << "the history's lines are not new";
    // Two, for "one" and "two"; a third would mean a skipped line was written.
    EXPECT_EQ(zoe.count(u"Zoë ("), 2) << zoe.toStdString();
    EXPECT_LT(zoe.indexOf(u"one"), zoe.indexOf(u"two"));
    EXPECT_TRUE(zoe.contains(u"#0000FF"));
    EXPECT_TRUE(LogOf(kBob).contains(u"hi"));
    EXPECT_FALSE(LogOf(kBob).contains(u"one"));
}

TEST_F(ChatLogKeeperTest, TextIsKeptAsTypedNeverAsMarkupOrLinks) {
    const struct {
        const char* text;
        const char* kept;   // in the log
        const char* absent; // never in the log
    } cases[] = {
        {"\\u003cscript>alert(1)\\u003c/script>", "&lt;script&gt;", "<script"},
        {"<img src=\"http://127.0.0.1:9/x.png\">", "&lt;img", "<img src=\"http"},
        {"look: https://quillo.example/a_b_c. javascript:alert(1)", "javascript:alert(1)", "<a "},
        {"broken \\u00", "broken \\u00", "<b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is removed so that each case's checks see only that case's line.
        QFile::remove(ChatLogPath(kMe, kZoe));
        keeper_.keepArrived(kMe, {FriendLine(kZoe, QString::fromUtf8(c.text))});
        const QString log = LogOf(kZoe);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.kept))) << log.toStdString();
        EXPECT_FALSE(log.contains(QString::fromUtf8(c.absent))) << log.toStdString();
    }
    // A time that is not a number: the line is kept without one.
    keeper_.keepArrived(kMe,
                        {FriendLine(kZoe, QStringLiteral("still here"), QStringLiteral("12:00"))});
    EXPECT_TRUE(LogOf(kZoe).contains(u"still here"));
}

// An empty optional means the write succeeded. The user's line is written in #800000 with the
// escaped sender name decoded, and Cyrillic text survives the UTF-8 round trip.
TEST_F(ChatLogKeeperTest, TheUsersOwnLineIsKeptInItsColour) {
    EXPECT_FALSE(keeper_.keepSent(kMe, kZoe, QStringLiteral("Al \\u00ee"),
                                  QStringLiteral(" *Привет*  <3 "),
                                  QStringLiteral("1262304000000")));
    const QString log = LogOf(kZoe);
    EXPECT_TRUE(log.contains(u"#800000"));
    EXPECT_TRUE(log.contains(u"Al î ("));
    EXPECT_TRUE(log.contains(u"Привет"));
}

// While logging is off, both calls report no failure and yet no file is created.
TEST_F(ChatLogKeeperTest, NothingIsWrittenWhileLogsAreOff) {
    keeper_.setEnabled(false);
    EXPECT_TRUE(keeper_.keepArrived(kMe, {FriendLine(kZoe, QStringLiteral("a"))}).isEmpty());
    EXPECT_FALSE(keeper_.keepSent(kMe, kZoe, QStringLiteral("Al"), QStringLiteral("b"),
                                  QStringLiteral("1262304000000")));
    EXPECT_FALSE(QFile::exists(ChatLogPath(kMe, kZoe)));
}

// Both of Zoë's lines fail on the same path and give a single failure, with a reason and an error
// that names 4242. Bob's log is still written, and a later keepSent to Zoë fails on the same path.
TEST_F(ChatLogKeeperTest, ALogThatCannotBeWrittenIsNamedAndTheOthersAreKept) {
    // A folder where Zoë's log should be: nothing can be appended to it.
    ASSERT_TRUE(QDir().mkpath(ChatLogPath(kMe, kZoe)));
    const QList<ChatLogFailure> failures = keeper_.keepArrived(
        kMe, {FriendLine(kZoe, QStringLiteral("lost")), FriendLine(kBob, QStringLiteral("kept")),
              FriendLine(kZoe, QStringLiteral("lost too"))});
    ASSERT_EQ(failures.size(), 1) << "one failure for the file, not one per line";
    EXPECT_EQ(failures[0].path, ChatLogPath(kMe, kZoe));
    EXPECT_FALSE(failures[0].write.reason.isEmpty());
    EXPECT_TRUE(failures[0].write.error.contains(u"4242")) << failures[0].write.error.toStdString();
    EXPECT_TRUE(LogOf(kBob).contains(u"kept"));

    const std::optional<ChatLogFailure> sent = keeper_.keepSent(
        kMe, kZoe, QStringLiteral("Al"), QStringLiteral("mine"), QStringLiteral("1262304000000"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->path, ChatLogPath(kMe, kZoe));
}

// remove deletes only the named conversation's log, and it also returns true when that log is
// already gone.
TEST_F(ChatLogKeeperTest, ClearingAConversationRemovesItsLogOnly) {
    keeper_.keepArrived(
        kMe, {FriendLine(kZoe, QStringLiteral("a")), FriendLine(kBob, QStringLiteral("b"))});
    ASSERT_TRUE(QFile::exists(ChatLogPath(kMe, kZoe)));
    EXPECT_TRUE(keeper_.remove(kMe, kZoe));
    EXPECT_FALSE(QFile::exists(ChatLogPath(kMe, kZoe)));
    EXPECT_TRUE(QFile::exists(ChatLogPath(kMe, kBob)));
    EXPECT_TRUE(keeper_.remove(kMe, kZoe)) << "no log to remove is no failure";
}
