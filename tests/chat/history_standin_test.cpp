// The history replay and the clearing of a conversation against the local stand-in, whose
// demo account has open conversations with Bob (three lines), Zoë (one), José (none) and the
// echo bot (two, one of them the user's own).
#include <QJsonArray>
#include <gtest/gtest.h>

#include "chat/history.h"
#include "conversation/text_codecs.h"
#include "harness/demo_accounts.h"
#include "harness/recording_sink.h"
#include "harness/sign_in_as.h"
#include "harness/standin_process.h"
#include "session/http_layer.h"
#include "session/session_state.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace quillo::test;

namespace {

// If an assertion fails in SetUp, gtest skips the test body, so no test runs without a running
// server process and a signed-in demo user.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString();
        // Created only after the process has started, since it takes the endpoints that the
        // process reports.
        http_ = std::make_unique<HttpLayer>(state_, standin_.endpoints());
        ASSERT_TRUE(signIn());
    }

    // Also called after ClearHistory, to load a fresh home page for a second replay.
    bool signIn() {
        return SignInAs(state_, *http_, QStringLiteral("alice@quillo.test"),
                        QStringLiteral("alice"));
    }

    // Replays the current home page; each line as "sender: decoded text".
    QStringList replay() {
        // The sink is attached only for the replay and set back to nullptr afterwards, so state_
        // never keeps a pointer to this local. The lookup prefixes "name of ", so names from the
        // lookup can be told apart from names in the answer.
        RecordingSink sink;
        state_.EventSink = &sink;
        ReplayHistory(state_.HomePage.get(), state_, *http_,
                      [](const QString& id) { return QStringLiteral("name of ") + id; });
        state_.EventSink = nullptr;
        QStringList lines;
        for (const MessageRecord& m : sink.messages()) {
            lines.append(m.FromId + QStringLiteral(": ") +
                         DecodeUnicodeEscapes(StripBackslashEscapes(m.Text)));
            // The raw records are kept for the field checks, before any decoding.
            replayed_.append(m);
        }
        return lines;
    }

    // Collects the "id" query values of every recorded history request, in order, which shows
    // which conversations were fetched.
    QStringList historyRequests() {
        QStringList ids;
        const QJsonArray requests =
            standin_.requests(QStringLiteral("path=/ajax/chat/history.php"));
        for (const QJsonValue& r : requests)
            for (const QJsonValue& pair : r[u"query"].toArray())
                if (pair[0].toString() == u"id")
                    ids.append(pair[1].toString());
        return ids;
    }

    StandInProcess standin_;
    SessionState state_;
    std::unique_ptr<HttpLayer> http_;
    QList<MessageRecord> replayed_;
};

} // namespace

namespace {

// Bob's last line after decoding. It is also the page's own last line in his conversation, which
// is what remains when the history fetch fails.
const QString kBobsLastLine = QStringLiteral("The \"big\" one from http://www.quillo.test/cakes?");

// The demo account's replay, each conversation in order, each line once.
QStringList DemoReplay(bool withZoe) {
    // The expected lines keep &lt; and &amp;, since replay() undoes only backslash and Unicode
    // escapes.
    const QString own = kAlice + QStringLiteral(": ");
    QStringList lines{
        kBob + QStringLiteral(": Are you coming on Friday?"),
        own + QStringLiteral("Yes! I'll bring the cake &lt;3"),
        kBob + QStringLiteral(": Great, see you &amp; the cake then"),
        kBob + QStringLiteral(": ") + kBobsLastLine,
    };
    // Zoë's line is left out once her conversation has been cleared.
    if (withZoe)
        lines.append(kZoe + QStringLiteral(": Tack för i går! 😀"));
    lines.append({own + QStringLiteral("hello bot"), kEcho + QStringLiteral(": hello bot")});
    return lines;
}

} // namespace

// Every replayed line is not live. Only the friends' lines are marked Replayed and carry a
// looked-up name. The user's own lines are addressed to the echo bot or to Bob, depending on their
// text.
TEST_F(HistoryTest, ReplaysEachConversationOnceAndInOrder) {
    EXPECT_EQ(replay(), DemoReplay(true))
        << "the page's last lines wait for their conversation's history and come once";
    EXPECT_EQ(historyRequests(), (QStringList{kBob, kZoe, kEcho}))
        << "José's conversation has nothing more and is not fetched";
    EXPECT_FALSE(state_.HistoryLoading);

    for (const MessageRecord& m : replayed_) {
        SCOPED_TRACE(m.Text.toStdString());
        EXPECT_FALSE(m.Live);
        const bool others = m.FromId != kAlice;
        EXPECT_EQ(m.Replayed, others);
        EXPECT_EQ(m.FromName, others ? QStringLiteral("name of ") + m.FromId : QString());
        EXPECT_EQ(m.To, others ? kAlice : (m.Text.contains(u"bot") ? kEcho : kBob));
        EXPECT_FALSE(m.Time.isEmpty());
    }
}

// With every history answer emptied, only each conversation's last page line is replayed. Its text
// keeps the single escaping of a history answer.
TEST_F(HistoryTest, PageLinesSurviveAFailedHistoryFetchInTheAnswersForm) {
    standin_.control(QStringLiteral("faults"),
                     {{"path", "/ajax/chat/history.php"}, {"action", "empty"}});
    EXPECT_EQ(replay(), (QStringList{
                            kBob + QStringLiteral(": ") + kBobsLastLine,
                            kZoe + QStringLiteral(": Tack för i går! 😀"),
                            kEcho + QStringLiteral(": hello bot"),
                        }));
    EXPECT_FALSE(state_.HistoryLoading);
    ASSERT_FALSE(replayed_.isEmpty());
    EXPECT_EQ(replayed_[0].Text,
              QStringLiteral("The \\\"big\\\" one from http:\\/\\/www.quillo.test\\/cakes?"))
        << "escaped once, as in a history answer, not twice as in the page's script string";
}

// The service records one cleared id for Zoë. A fresh sign-in then replays every line except hers.
TEST_F(HistoryTest, ClearingAConversationRemovesItFromTheService) {
    EXPECT_TRUE(ClearHistory(*http_, state_.tokens(), kZoe));
    const QJsonArray cleared = standin_.records(QStringLiteral("history"));
    ASSERT_EQ(cleared.size(), 1);
    EXPECT_EQ(QString::number(cleared[0][u"cleared"].toInteger()), kZoe);

    const QJsonArray posts = standin_.requests(QStringLiteral("path=/ajax/chat/settings.php"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0][u"form"].toArray(),
              (QJsonArray{QJsonArray{"clear_history_id", kZoe},
                          QJsonArray{"post_form_id", state_.PostFormId.get()},
                          QJsonArray{"post_form_id_source", "AsyncRequest"}}));

    ASSERT_TRUE(signIn());
    EXPECT_EQ(replay(), DemoReplay(false));
}

// The first fault empties a single answer, and the stale token is refused. Neither call leaves a
// cleared-history record.
TEST_F(HistoryTest, ClearingFailsWithoutTheServicesConfirmation) {
    standin_.control(QStringLiteral("faults"),
                     {{"path", "/ajax/chat/settings.php"}, {"action", "empty"}, {"count", 1}});
    EXPECT_FALSE(ClearHistory(*http_, state_.tokens(), kZoe)) << "an empty answer";
    state_.PostFormId.set(QStringLiteral("stale"));
    EXPECT_FALSE(ClearHistory(*http_, state_.tokens(), kZoe)) << "a token the service refuses";
    EXPECT_TRUE(standin_.records(QStringLiteral("history")).isEmpty());
}
