// The session engine against the local stand-in, driven as a front end drives it: the whole
// sequence, teardown at any moment, exit and sign-out while requests wait, and the session
// lifecycle faults that a front end could otherwise provoke (two pollers, two attempts, a
// failure count that outlives its session).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <iostream>
#include <numeric>

#include "app/session_engine.h"
#include "harness/demo_accounts.h"
#include "harness/standin_process.h"
#include "platform/memory_settings_store.h"
#include "session/answer_limits.h"
#include "support/oversized_answers.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

using quillo::test::WaitUntil;

using namespace quillo;
using namespace quillo::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The demo account's credentials, used by every sign-in in this file, including the retries after
// a cancel or a lost session.
const QString kAliceEmail = QStringLiteral("alice@quillo.test");
const QString kAlicePassword = QStringLiteral("alice");

// What a front end sees of the engine, in order, and whether it all came on its thread.
class Observer : public QObject {
public:
    // Each connection passes this observer as the context, so every lambda runs on the observer's
    // thread and stops being called once the observer is destroyed. Only the events that go
    // through note() are kept in order; messages, send outcomes and the picture are gathered on
    // their own.
    explicit Observer(SessionEngine& engine) {
        connect(&engine, &SessionEngine::sessionEvent, this,
                [this](SessionEventName name) { note(sessionEventKey(name)); });
        connect(&engine, &SessionEngine::signInRefused, this,
                [this](SignInRefusal why) { note(QStringLiteral("refused %1").arg(int(why))); });
        // The roster is copied at the moment the list is reported, so contacts holds what the
        // roster had then, not what it holds later.
        connect(&engine, &SessionEngine::buddyListLoaded, this, [this, &engine] {
            contacts = engine.roster().friends();
            note(QStringLiteral("buddy_list_loaded"));
        });
        connect(&engine, &SessionEngine::messagesArrived, this,
                [this](const QList<ChatMessage>& m) { messages.append(m); });
        connect(&engine, &SessionEngine::messageSent, this,
                [this](ContactId, const QString&, SendOutcome o) { outcomes.append(o); });
        // pictureFound bypasses note(), so it checks the thread itself; the url is kept but never
        // appears in events.
        connect(&engine, &SessionEngine::pictureFound, this, [this](const QString& url) {
            picture = url;
            onOwnThread = onOwnThread && QThread::currentThread() == thread();
        });
        connect(&engine, &SessionEngine::signedOut, this,
                [this] { note(QStringLiteral("signed_out")); });
    }

    // Once any report runs off the observer's thread, onOwnThread turns false and stays false, so
    // one stray signal fails the check at the end of a test.
    void note(const QString& what) {
        events.append(what);
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
    }
    // Matches a whole recorded entry, such as "signed_out" or "refused 2", never a part of one.
    bool saw(const QString& what) const { return events.contains(what); }

    QStringList events;
    QList<RosterFriend> contacts;
    QList<ChatMessage> messages;
    QList<SendOutcome> outcomes;
    QString picture;
    // Starts true and is only ever cleared, by note() or by the picture handler.
    bool onOwnThread = true;
};

// Runs the event loop until check holds; false when the time is up.

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString(); }

    // The engine is returned in a unique_ptr so a test can end it with reset() and time how long
    // its destruction takes.
    std::unique_ptr<SessionEngine> newEngine() {
        auto engine = std::make_unique<SessionEngine>(standin_.endpoints(), strings_);
        engine->setBuddyTiming({0ms, 60000ms});
        return engine;
    }
    // Signs in and waits for the long poll to be held.
    void signInFully(SessionEngine& engine, Observer& seen) {
        // signIn answers whether the attempt was taken; the sign-in itself is reported later
        // through the observer.
        ASSERT_TRUE(engine.signIn(kAliceEmail, kAlicePassword));
        ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }))
            << seen.events.join(u',').toStdString();
        // Waiting for the held poll as well makes sure the session's channel is up before a test
        // injects faults or acts on it.
        ASSERT_TRUE(pollHeld());
    }
    // Waits for a held long poll while this thread goes on handling the engine's reports (a
    // worker may be waiting for it to take a message).
    bool pollHeld() {
        return WaitUntil([this] { return standin_.waitForHeldPolls(1, 0); });
    }
    // Rules stay in force until clearFaults() or until a rule's count is used up; several may
    // stand at once, as in the connectivity test below.
    void fault(const QJsonObject& rule) { standin_.control(QStringLiteral("faults"), rule); }
    void clearFaults() { standin_.control(QStringLiteral("faults/clear")); }
    // The long polls the service saw after request number `after`.
    int pollsAfter(int after) {
        // Adds one for each logged request after `after` whose host starts with "0.channel"; the
        // bool is counted as 0 or 1.
        int polls = 0;
        for (const QJsonValue& r : standin_.requests(QStringLiteral("since=%1").arg(after)))
            polls += r[u"host"].toString().startsWith(u"0.channel");
        return polls;
    }
    int lastRequest() {
        // Each logged request carries its number "n"; with nothing logged this gives 0, and
        // pollsAfter(0) then covers every request.
        const QJsonArray all = standin_.requests();
        return all.isEmpty() ? 0 : all.last()[u"n"].toInt();
    }

    StandInProcess standin_;
    LanguageStrings strings_;
};

} // namespace

// Runs one whole session end to end and, at the end, checks that every signal reached the observer
// on its own thread.
TEST_F(EngineTest, SessionRunsFromSignInToSignOutOnTheFrontEndThread) {
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    // Only the first two events are pinned; whatever comes after them is not checked here.
    EXPECT_EQ(seen.events.mid(0, 2),
              (QStringList{QStringLiteral("signed_in"), QStringLiteral("buddy_list_loaded")}));
    EXPECT_EQ(seen.contacts.size(), 40);
    EXPECT_FALSE(seen.picture.isEmpty()) << "the user's own picture";

    // The user's own replayed lines belong to the conversation with the friend they were
    // written to, and carry the user's name.
    const auto own = std::find_if(seen.messages.cbegin(), seen.messages.cend(),
                                  [](const ChatMessage& m) { return m.own; });
    // The replayed history must hold at least one line the user wrote, or the checks below would
    // read past the end.
    ASSERT_NE(own, seen.messages.cend());
    EXPECT_EQ(own->conversation, ContactId::fromText(kBob));
    EXPECT_EQ(own->from, ContactId::fromText(kAlice));
    EXPECT_FALSE(own->fromName.isEmpty());
    EXPECT_FALSE(own->live);

    // kEcho answers what it is sent, so a live line from it shows that the send went through and
    // the channel carried the reply.
    engine->sendMessage(ContactId::fromText(kEcho), QStringLiteral("hello bot"));
    ASSERT_TRUE(WaitUntil([&] {
        return std::any_of(seen.messages.cbegin(), seen.messages.cend(), [](const ChatMessage& m) {
            return m.live && m.from == ContactId::fromText(kEcho);
        });
    }));
    // Exactly one outcome, Sent: the sign-in itself produced none.
    EXPECT_EQ(seen.outcomes, QList<SendOutcome>{SendOutcome::Sent});

    const QString postFormId = engine->state().PostFormId.get();
    engine->signOut();
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("signed_out")); }));
    EXPECT_FALSE(standin_.sessionAlive(postFormId));
    EXPECT_FALSE(engine->state().PollRunning);
    EXPECT_FALSE(engine->state().BuddyRefreshRunning);
    EXPECT_TRUE(seen.onOwnThread) << "every signal arrives on the front end's thread";
}

// What the service says of a friend's presence reaches the roster however it comes: a send it
// refuses because the friend left, and a live line from them; a new sign-in starts afresh.
TEST_F(EngineTest, TheRosterFollowsWhatTheSessionLearnsOfPresence) {
    auto engine = newEngine();
    Observer seen(*engine);
    QStringList moves;
    // Each move is noted as '+' or '-' followed by the name, so the expected list below reads in
    // the order the roster changed.
    QObject::connect(&engine->roster(), &Roster::moved, [&](const QList<PresenceMove>& list) {
        for (const PresenceMove& move : list)
            moves.append((move.online ? u'+' : u'-') + move.name);
    });
    signInFully(*engine, seen);
    const ContactId zoe = ContactId::fromText(kZoe);
    ASSERT_TRUE(engine->roster().isOnline(zoe));
    EXPECT_EQ(engine->roster().find(zoe)->name, QStringLiteral("Zoë Ångström"));

    standin_.control(QStringLiteral("act"), {{"as", kZoe}, {"online", false}});
    engine->sendMessage(zoe, QStringLiteral("still there?"));
    ASSERT_TRUE(WaitUntil([&] { return !seen.outcomes.isEmpty(); }));
    EXPECT_EQ(seen.outcomes, QList<SendOutcome>{SendOutcome::Offline});
    EXPECT_FALSE(engine->roster().isOnline(zoe));

    // A live line from the same friend must bring her back online in the roster.
    standin_.control(QStringLiteral("act"),
                     {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "back"}}}});
    ASSERT_TRUE(WaitUntil([&] {
        return std::any_of(seen.messages.cbegin(), seen.messages.cend(),
                           [](const ChatMessage& m) { return m.text == u"back"; });
    }));
    const auto back = std::find_if(seen.messages.cbegin(), seen.messages.cend(),
                                   [](const ChatMessage& m) { return m.text == u"back"; });
    // The friend status carried by the line is the one the roster held after the line was taken
    // in, so online is already true.
    EXPECT_EQ(back->conversationFriend, (FriendStatus{QStringLiteral("Zoë Ångström"), true}))
        << "the line says what the roster knew once it had arrived";
    // Exactly two moves: the refused send took her off and the live line put her back.
    EXPECT_EQ(moves, (QStringList{u"-Zoë Ångström"_s, u"+Zoë Ångström"_s}));

    engine->signOut();
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("signed_out")); }));
    // The roster is checked as soon as signIn returns, before any answer from the service, so the
    // old friends must be gone synchronously.
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword));
    EXPECT_TRUE(engine->roster().isEmpty()) << "the last session's friends went at once";
}

// The consent question of a first sign-in is open while the front end goes on: nothing is
// asked of the service until the answer, a second Sign in meanwhile starts nothing, and a
// cancel makes a late answer go nowhere.
TEST_F(EngineTest, AQuestionWaitsForItsAnswerWithoutHoldingTheCaller) {
    // Promotion is enabled with an in-memory store so the consent question is asked and its answer
    // lands in settings.
    MemorySettingsStore store;
    Settings settings;
    auto engine = newEngine();
    engine->enablePromotion(store, settings);
    Observer seen(*engine);
    QList<SignInRefusal> refusals;
    QObject::connect(engine.get(), &SessionEngine::signInRefused,
                     [&](SignInRefusal why) { refusals.append(why); });
    std::function<void(bool)> reply;
    SignInQuestions questions;
    // The handler keeps the answer callback instead of calling it, which leaves the sign-in
    // waiting on the question.
    questions.allowStatusPosts = [&](const QString&, std::function<void(bool)> answer) {
        reply = std::move(answer);
    };

    // signIn returns true while the question is still open, so the caller is not held up.
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword, questions)) << "under way";
    ASSERT_TRUE(reply);
    // A second call while the question waits is refused.
    EXPECT_FALSE(engine->signIn(kAliceEmail, kAlicePassword, questions)) << "one at a time";
    // A check that never holds just runs the event loop for 300 ms, giving any premature request
    // time to show up.
    WaitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(standin_.requests(QStringLiteral("path=/login.php")).isEmpty());
    // The Declined refusal is checked as soon as cancelSignIn returns, without waiting, so it must
    // be reported during the call itself.
    engine->cancelSignIn();
    EXPECT_EQ(refusals, QList<SignInRefusal>{SignInRefusal::Declined});
    // exchange empties reply before the old callback is called with true, so the check at the next
    // attempt sees only a newly set callback.
    std::exchange(reply, {})(true); // too late: goes nowhere
    WaitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(standin_.requests(QStringLiteral("path=/login.php")).isEmpty());

    // A fresh attempt must ask again and store a new callback.
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword, questions));
    ASSERT_TRUE(reply) << "asked again: the first answer was never taken";
    reply(false);
    // Checked right after reply(false), so the answer is written to settings before the callback
    // returns; false still lets the sign-in go on.
    EXPECT_FALSE(settings.ShowStatus) << "the answer is kept";
    EXPECT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }));
}

// With ShowStatus on and consent given at once, signing out posts one status before the session's
// requests are ended.
TEST_F(EngineTest, SignOutPostsTheStatusThenEndsEveryRequestOfTheSession) {
    MemorySettingsStore store;
    Settings settings;
    settings.ShowStatus = true;
    auto engine = newEngine();
    engine->enablePromotion(store, settings);
    Observer seen(*engine);
    SignInQuestions questions;
    questions.allowStatusPosts = [](const QString&, std::function<void(bool)> reply) {
        reply(true);
    };
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword, questions));
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }));
    ASSERT_TRUE(pollHeld());
    // Posts already recorded, which include any made during sign-in, so the sign-out's own post is
    // counted alone.
    const int statusesBefore = standin_.records(QStringLiteral("posts")).size();

    // A history fetch that would take 20 s is under way when the user signs out.
    fault({{"path", "/ajax/chat/settings.php"}, {"action", "delay"}, {"ms", 20000}});
    bool cleared = true;
    // cleared starts true so that only a callback that reports false can satisfy the wait below.
    engine->clearHistory(ContactId::fromText(kZoe), &seen, [&](bool ok) { cleared = ok; });
    // Blocks this thread without handling events, so the delayed request is under way before
    // signOut is called.
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    engine->signOut();
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("signed_out")); }));
    // 10 s is well under the 20 s delay, so the request was cut short rather than answered.
    EXPECT_LT(clock.elapsed(), 10000) << "the delayed request was ended, not awaited";
    // The ended request still calls back, and with false.
    ASSERT_TRUE(WaitUntil([&] { return !cleared; }));

    const QJsonArray posts = standin_.records(QStringLiteral("posts"));
    // Exactly one post more than before sign-out.
    ASSERT_EQ(posts.size(), statusesBefore + 1) << "the sign-out status";
    EXPECT_TRUE(seen.events.endsWith(QStringLiteral("signed_out")));
    // An ended request must not be reported as a lost connection.
    EXPECT_FALSE(seen.saw(QStringLiteral("connection_lost"))) << "a sign-out reports no event";
}

// A hundred engines, each destroyed after a random life of up to 400 ms with a send or a sign-out
// sometimes under way.
TEST_F(EngineTest, FrontEndDestroyedAtAnyMomentLeavesNothingBehind) {
    // Under the sanitizers a use after free or a leak fails the run; the end must also never
    // wait for the network.
    QRandomGenerator random(20261210);
    for (int run = 0; run < 100; ++run) {
        auto engine = newEngine();
        Observer seen(*engine);
        engine->signIn(kAliceEmail, kAlicePassword);
        // Every fourth run, runs 0, 4, 8 and so on, also sends a message.
        if (run % 4 == 0)
            engine->sendMessage(ContactId::fromText(kEcho), QStringLiteral("run %1").arg(run));
        // bounded(0, 400) excludes its upper end, so lives run from 0 to 399 ms.
        const int lifetimeMs = random.bounded(0, 400);
        WaitUntil([] { return false; }, std::chrono::milliseconds(lifetimeMs));
        // Every fifth run signs out, but only when the session is up, and does not wait for it to
        // finish.
        if (run % 5 == 0 && engine->signedIn())
            engine->signOut();
        QElapsedTimer clock;
        clock.start();
        // The engine goes before the observer, which is declared after it; destruction must take
        // under 5 s whatever was in flight.
        engine.reset();
        EXPECT_LT(clock.elapsed(), 5000) << "run " << run << " after " << lifetimeMs << " ms";
        QCoreApplication::processEvents(); // what was queued for the engine is gone with it
    }
}

TEST_F(EngineTest, ExitDuringASignInThatWaitsForTheServiceIsImmediate) {
    // Only the POST of the login is held, for 20 s.
    fault({{"path", "/login.php"}, {"method", "POST"}, {"action", "delay"}, {"ms", 20000}});
    auto engine = newEngine();
    Observer seen(*engine);
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword));
    ASSERT_TRUE(
        WaitUntil([&] { return !standin_.requests(QStringLiteral("path=/login.php")).isEmpty(); }));
    QThread::msleep(200);
    QElapsedTimer clock;
    clock.start();
    engine.reset();
    EXPECT_LT(clock.elapsed(), 5000) << "the 20 s answer is not awaited";
    // The observer outlives the engine, so an empty list shows that nothing was reported, not even
    // signed_in.
    EXPECT_TRUE(seen.events.isEmpty()) << "nothing reaches a front end after the end";
}

// A session ended by failed sends must leave no long poll behind, and nor must the session that
// follows it.
TEST_F(EngineTest, ASessionLostBySendsLeavesNoPollerBehindForTheNext) {
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    // The web host fails everything, its sign-out included, while three sends fail.
    fault({{"host", "www.*"}, {"action", "status"}, {"status", 500}});
    for (int i = 0; i < 3; ++i)
        engine->sendMessage(ContactId::fromText(kZoe), QStringLiteral("lost %1").arg(i));
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("connection_lost")); }));
    // Faults are cleared only after the loss is reported, so the new sign-in below meets a working
    // service.
    clearFaults();

    // Events are cleared so the waits below see only the second session's reports.
    seen.events.clear();
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword));
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }));
    ASSERT_TRUE(pollHeld());
    engine->signOut();
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("signed_out")); }));
    // The last logged request number marks where to start counting polls.
    const int after = lastRequest();
    // 1.5 s gives any surviving poller time to make a request.
    QThread::msleep(1500);
    EXPECT_EQ(pollsAfter(after), 0) << "no long poll of either session goes on after sign-out";
    EXPECT_FALSE(engine->state().PollRunning);
}

// However a worker gives the session up, the engine signs out of the service once, after the
// session's workers have ended, and only then tells the front end why.
TEST_F(EngineTest, ASessionAWorkerGivesUpIsSignedOutOnceThenReported) {
    // Each case names how the session is given up, the action that causes it, and the single event
    // expected from it.
    struct Case {
        const char* how;
        std::function<void(SessionEngine&)> giveUp;
        const char* reported;
    };
    const Case cases[] = {
        {"the service ends it on the channel",
         [this](SessionEngine&) {
             standin_.control(QStringLiteral("act"), {{"as", kAlice}, {"expire", true}});
         },
         "session_expired"},
        {"three sends fail in a row",
         [this](SessionEngine& engine) {
             // Three failed sends, as in the test above, end the session.
             fault({{"path", "/ajax/chat/send.php"}, {"action", "status"}, {"status", 500}});
             for (int i = 0; i < 3; ++i)
                 engine.sendMessage(ContactId::fromText(kZoe), QStringLiteral("lost %1").arg(i));
         },
         "connection_lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Clears the rule left over from the previous case; on the first case it clears nothing.
        clearFaults();
        auto engine = newEngine();
        Observer seen(*engine);
        signInFully(*engine, seen);
        const QString postFormId = engine->state().PostFormId.get();
        // Requests are counted from here, so only the logout caused by this case is seen.
        const int before = lastRequest();
        // Events are cleared so the checks see only what giving up produced.
        seen.events.clear();
        c.giveUp(*engine);
        ASSERT_TRUE(WaitUntil([&] { return seen.saw(QString::fromLatin1(c.reported)); }))
            << seen.events.join(u',').toStdString();
        // Exactly one event, the reason, with no signed_out before or after it.
        EXPECT_EQ(seen.events, QStringList{QString::fromLatin1(c.reported)})
            << "one report, and no signed_out";
        EXPECT_FALSE(engine->signedIn());
        EXPECT_FALSE(standin_.sessionAlive(postFormId)) << "signed out before the report";
        const QJsonArray logouts =
            standin_.requests(QStringLiteral("since=%1&path=/logout.php").arg(before));
        EXPECT_EQ(logouts.size(), 1);
        EXPECT_FALSE(engine->state().PollRunning);
        EXPECT_FALSE(engine->state().BuddyRefreshRunning);
        // 300 ms more with events handled, so a late second report would be caught.
        QThread::msleep(300);
        QCoreApplication::processEvents();
        EXPECT_EQ(seen.events.size(), 1) << "nothing follows the report";
        // The engine must take a fresh sign-in after a session it gave up.
        EXPECT_TRUE(engine->signIn(kAliceEmail, kAlicePassword)) << "a new sign-in is taken";
        ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }));
    }
}

TEST_F(EngineTest, ASignInAskedForAfterCancelWaitsForTheCancelledAttempt) {
    // Only the first login POST is held, for 1.5 s; count 1 lets the next one through at once.
    fault({{"path", "/login.php"},
           {"method", "POST"},
           {"action", "delay"},
           {"ms", 1500},
           {"count", 1}});
    auto engine = newEngine();
    Observer seen(*engine);
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword));
    ASSERT_TRUE(
        WaitUntil([&] { return !standin_.requests(QStringLiteral("path=/login.php")).isEmpty(); }));
    // The cancel comes while the first login is still in flight.
    engine->cancelSignIn();
    // Taken while the cancelled attempt is still ending, so it must wait for that attempt to
    // finish first.
    EXPECT_TRUE(engine->signIn(kAliceEmail, kAlicePassword)) << "taken, to follow the first";
    // A second follower is refused.
    EXPECT_FALSE(engine->signIn(kAliceEmail, kAlicePassword)) << "one follower at most";
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }));
    ASSERT_TRUE(pollHeld());
    EXPECT_EQ(seen.events.mid(0, 2),
              (QStringList{QStringLiteral("signed_in"), QStringLiteral("buddy_list_loaded")}))
        << "the cancelled attempt reports nothing; one session, one list";
    int firstPolls = 0;
    for (const QJsonValue& r : standin_.requests())
        firstPolls += r[u"target"].toString().contains(u"/x/0/true/");
    EXPECT_EQ(firstPolls, 1) << "one long poll";
}

// The failure count is kept per session: two failures and a sign-out, then one failure in a new
// session.
TEST_F(EngineTest, SendFailuresAreCountedPerSession) {
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    fault({{"path", "/ajax/chat/send.php"}, {"action", "status"}, {"status", 500}});
    engine->sendMessage(ContactId::fromText(kZoe), QStringLiteral("a"));
    engine->sendMessage(ContactId::fromText(kZoe), QStringLiteral("b"));
    ASSERT_TRUE(WaitUntil([&] { return seen.outcomes.size() == 2; }));
    engine->signOut();
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("signed_out")); }));

    seen.events.clear();
    signInFully(*engine, seen);
    engine->sendMessage(ContactId::fromText(kZoe), QStringLiteral("c"));
    // Two failures plus this one would reach the three that end a session above, had the count
    // been carried over.
    ASSERT_TRUE(WaitUntil([&] { return seen.outcomes.size() == 3; }));
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(seen.saw(QStringLiteral("connection_lost")))
        << "one failure in a new session does not end it";
    EXPECT_TRUE(engine->signedIn());
}

TEST_F(EngineTest, ARecommendationEndsTheSessionOnItsSecondFailure) {
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    fault({{"path", "/ajax/chat/send.php"}, {"action", "status"}, {"status", 500}});
    // Stays empty until the recommendation reports its outcome.
    std::optional<SendOutcome> outcome;
    engine->recommend(ContactId::fromText(kZoe), QStringLiteral("try Quillo"), &seen,
                      [&](SendOutcome o) { outcome = o; });
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
    // The recommendation fails as NotSent, and the session's end follows.
    EXPECT_EQ(*outcome, SendOutcome::NotSent);
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("connection_lost")); }));
    // Two requests to send.php are logged: the recommendation is tried twice, and the second
    // failure ends the session.
    EXPECT_EQ(standin_.requests(QStringLiteral("path=/ajax/chat/send.php")).size(), 2);
}

TEST_F(EngineTest, ACallbackWhoseContextIsGoneNeverRuns) {
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    bool ran = false;
    // The context is destroyed before its request can be answered.
    auto context = std::make_unique<QObject>();
    engine->clearHistory(ContactId::fromText(kZoe), context.get(), [&](bool) { ran = true; });
    context.reset();
    bool laterRan = false;
    // A second request, with a context that stays alive, shows when answers are being handled.
    engine->clearHistory(ContactId::fromText(kZoe), &seen, [&](bool) { laterRan = true; });
    ASSERT_TRUE(WaitUntil([&] { return laterRan; }));
    // Both requests are answered, and what followed them has had its turn here.
    ASSERT_TRUE(WaitUntil([&] {
        return standin_.requests(QStringLiteral("path=/ajax/chat/settings.php")).size() == 2;
    }));
    WaitUntil([] { return false; }, 300ms);
    EXPECT_FALSE(ran);
}

TEST_F(EngineTest, AFailedConnectivityTestLeavesSignInPossible) {
    // The address test fails slowly, while the user cancels and asks again.
    fault({{"host", "ipecho*"}, {"action", "status"}, {"status", 500}});
    fault({{"host", "ipecho*"}, {"action", "delay"}, {"ms", 500}});
    auto engine = newEngine();
    Observer seen(*engine);
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword));
    // The cancel comes at once, while the slow check is still running.
    engine->cancelSignIn();
    EXPECT_TRUE(engine->signIn(kAliceEmail, kAlicePassword)) << "to follow the cancelled one";
    // The follower fails the same check and is refused with code 2.
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("refused 2")); }));
    clearFaults();
    // After the failure and once faults are cleared, a new sign-in is taken and reaches signed_in.
    EXPECT_TRUE(engine->signIn(kAliceEmail, kAlicePassword)) << "nothing is left waiting";
    EXPECT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("signed_in")); }));
}

TEST_F(EngineTest, FailuresAreReportedToTheMakerOnlyWhenAskedAndNeverDelayTheEnd) {
    const auto reports = [this] {
        return standin_.controlGet(QStringLiteral("records?kind=reports")).array();
    };
    // Runs once with reports off and once with them on, each on a fresh engine.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "reports enabled" : "reports not enabled");
        const qsizetype before = reports().size();
        auto engine = newEngine();
        if (enabled)
            engine->enableErrorReports(QStringLiteral("German.lang"));
        Observer seen(*engine);
        // A wrong password makes the login fail, which is the failure that may be reported.
        ASSERT_TRUE(engine->signIn(kAliceEmail, QStringLiteral("not her password")));
        ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("login_failed")); }));
        // One report more only when reports are on.
        const qsizetype expected = before + (enabled ? 1 : 0);
        // The wait may time out; the ASSERT below is what decides.
        if (enabled)
            WaitUntil([&] { return reports().size() == expected; }, 5s);
        else
            QThread::msleep(300);
        const QJsonArray after = reports();
        ASSERT_EQ(after.size(), expected);
        if (enabled) {
            // The report names the language file as given, with "#0001" appended.
            EXPECT_EQ(after.last()[u"lang"].toString(), QStringLiteral("German.lang#0001"));
        }
    }

    // A maker's host that does not answer holds up neither the session nor the program's end.
    fault({{"host", standin_.endpoints().makerWebHost},
           {"path", "/index.php"},
           {"action", "delay"},
           {"ms", 20000}});
    auto engine = newEngine();
    engine->enableErrorReports(QStringLiteral("English.lang"));
    Observer seen(*engine);
    ASSERT_TRUE(engine->signIn(kAliceEmail, QStringLiteral("not her password")));
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("login_failed")); }));
    // A new attempt is taken while the report is still waiting.
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword)) << "a new attempt may start at once";
    QThread::msleep(200);
    QElapsedTimer clock;
    clock.start();
    // Destroying the engine with the report still waiting must take under 5 s.
    engine.reset();
    EXPECT_LT(clock.elapsed(), 5000) << "the unanswered report was ended, not awaited";
}

TEST_F(EngineTest, ALineInTheReplayedHistoryAndOnTheChannelIsHandedOnOnce) {
    // The history is slow to answer, so a line that Zoë writes meanwhile is both in what the
    // replay reads and waiting on the new channel.
    fault({{"path", "/ajax/chat/history.php"}, {"action", "delay"}, {"ms", 700}});
    auto engine = newEngine();
    Observer seen(*engine);
    ASSERT_TRUE(engine->signIn(kAliceEmail, kAlicePassword));
    ASSERT_TRUE(WaitUntil([&] { return seen.saw(QStringLiteral("buddy_list_loaded")); }));
    // Sent after the list loaded but while the history is still held, so the line is both in the
    // replay and on the channel.
    standin_.control(QStringLiteral("act"),
                     {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "both ways"}}}});
    ASSERT_TRUE(pollHeld());
    ASSERT_TRUE(WaitUntil([&] {
        return std::any_of(seen.messages.begin(), seen.messages.end(),
                           [](const ChatMessage& m) { return m.text == u"both ways"; });
    }));
    // 1.5 s is well past the 700 ms delay, so any second copy would have arrived.
    WaitUntil([] { return false; }, 1500ms); // a second copy would have come by now
    QStringList copies;
    // Each copy is noted with its time and whether it came replayed or live, for the failure
    // message.
    for (const ChatMessage& m : seen.messages) {
        if (m.text == u"both ways")
            copies.append(m.time +
                          (m.replayed ? QStringLiteral(" replayed") : QStringLiteral(" live")));
    }
    EXPECT_EQ(copies.size(), 1) << copies.join(u", ").toStdString();

    // The same words written again are a new line.
    standin_.control(QStringLiteral("act"),
                     {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "both ways"}}}});
    EXPECT_TRUE(WaitUntil([&] {
        return std::count_if(seen.messages.begin(), seen.messages.end(),
                             [](const ChatMessage& m) { return m.text == u"both ways"; }) == 2;
    }));
}

namespace {

struct BurstOutcome {
    QList<int> numbers;       // the burst's lines as they were handed on, by number
    QList<ContactId> mayMiss; // conversations said to miss lines
    int historyRequests = 0;  // asked while the burst came in
    bool complete = false;    // every line came before the time was up
    bool allLive = true;      // every line came as a live one, none as a replay
};

// Zoë sends `count` numbered lines at once while the channel host answers Alice's next poll
// late, so the channel (which keeps its last 200 items) drops most of them before the poll
// comes back. The front end is slow too: each batch costs it 20 ms.
BurstOutcome burstWhilePollIsLate(SessionEngine& engine, StandInProcess& standin,
                                  const std::function<void(const QJsonObject&)>& fault, int count,
                                  int expected) {
    // Collects what one burst produced, as seen by a slow front end.
    BurstOutcome outcome;
    // The local context ends both connections when the function returns, so no later signal
    // touches outcome.
    QObject context;
    QObject::connect(&engine, &SessionEngine::messagesArrived, &context,
                     [&](const QList<ChatMessage>& messages) {
                         for (const ChatMessage& m : messages) {
                             if (!m.text.startsWith(u"burst #"))
                                 continue;
                             // mid(7) skips the seven characters of "burst #", leaving the line's
                             // number.
                             outcome.numbers.append(m.text.mid(7).toInt());
                             // Late lines are logged and noticed like any other.
                             outcome.allLive = outcome.allLive && m.live && !m.replayed;
                         }
                         // 20 ms per batch makes the front end slow as well as the channel.
                         QThread::msleep(20);
                     });
    QObject::connect(&engine, &SessionEngine::messagesMayBeMissing, &context,
                     [&](const QList<ContactId>& friends) { outcome.mayMiss.append(friends); });
    // Requests are counted from here, so only history fetches made during the burst are seen.
    const int before = standin.requests().isEmpty() ? 0 : standin.requests().last()[u"n"].toInt();
    // Only the next long poll on the channel host is held, for 1.5 s.
    fault({{"host", "0.*"}, {"path", "/x/*"}, {"action", "delay"}, {"ms", 1500}, {"count", 1}});
    standin.control(
        QStringLiteral("act"),
        {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "burst"}, {"count", count}}}});
    // Up to 30 s for `expected` numbered lines; complete stays false if they never all arrive.
    outcome.complete = WaitUntil([&] { return outcome.numbers.size() >= expected; }, 30s);
    WaitUntil([] { return false; }, 500ms); // a second copy of any line would come by now
    // Counts history fetches logged after `before`; bool is added as 0 or 1.
    for (const QJsonValue& r : standin.requests(QStringLiteral("since=%1").arg(before)))
        outcome.historyRequests += r[u"path"].toString() == u"/ajax/chat/history.php";
    return outcome;
}

} // namespace

TEST_F(EngineTest, ABurstTheChannelCannotKeepIsFilledFromTheHistoryEachLineOnce) {
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    const BurstOutcome burst = burstWhilePollIsLate(
        *engine, standin_, [this](const QJsonObject& rule) { fault(rule); }, 1000, 1000);
    ASSERT_TRUE(burst.complete) << burst.numbers.size() << " of 1000";
    // The numbers 1 to 1000 in order, built with iota.
    QList<int> inOrder(1000);
    std::iota(inOrder.begin(), inOrder.end(), 1);
    EXPECT_EQ(burst.numbers, inOrder) << "each line once, in the order written";
    // A history fetch shows that the channel dropped lines and the engine filled the gap.
    EXPECT_GE(burst.historyRequests, 1) << "the channel did drop lines";
    EXPECT_TRUE(burst.mayMiss.isEmpty()) << "the history had every line";
    EXPECT_TRUE(burst.allLive);
}

TEST_F(EngineTest, LinesTheHistoryNoLongerHoldsAreReportedAsPossiblyMissed) {
    standin_.control(QStringLiteral("settings"), {{"history_kept", 300}});
    auto engine = newEngine();
    Observer seen(*engine);
    signInFully(*engine, seen);
    const BurstOutcome burst = burstWhilePollIsLate(
        *engine, standin_, [this](const QJsonObject& rule) { fault(rule); }, 1000, 300);
    ASSERT_TRUE(burst.complete) << burst.numbers.size();
    EXPECT_EQ(burst.mayMiss, QList<ContactId>{ContactId::fromText(kZoe)});
    // What came is the first few (before the channel fell behind) and the last 300, once each.
    EXPECT_TRUE(std::is_sorted(burst.numbers.begin(), burst.numbers.end()));
    // In a sorted list no adjacent duplicates means no duplicates at all.
    EXPECT_EQ(std::adjacent_find(burst.numbers.begin(), burst.numbers.end()), burst.numbers.end());
    EXPECT_EQ(burst.numbers.last(), 1000);
    // With 300 kept out of 1000, the kept ones run from 1000 − 300 + 1 = 701 to 1000, so 701 must
    // be there.
    EXPECT_TRUE(burst.numbers.contains(701));
}

namespace {

// A picture "decoded" to its bytes, so a test sees what was fetched.
QVariant keepBytes(const QByteArray& bytes, QSize) {
    return bytes;
}

} // namespace

TEST_F(EngineTest, AnOversizedProfilePictureFailsAtOnceWithinItsLimit) {
    auto engine = newEngine();
    // Pictures come back as their bytes through keepBytes.
    engine->enablePictures(keepBytes);
    QObject context;
    const QString url =
        QStringLiteral("http://profile.facebook.test/pics/n") + kAlice + QStringLiteral(".jpg");
    // Returns the fetched bytes, or empty when the callback gave none or never came in time.
    const auto fetch = [&] {
        std::optional<QByteArray> picture;
        engine->fetchPicture(url, QSize(200, 150), &context,
                             [&](QVariant shown) { picture = shown.toByteArray(); });
        EXPECT_TRUE(WaitUntil([&] { return picture.has_value(); }));
        return picture.value_or(QByteArray());
    };
    // A first fetch, made with no fault, shows the picture can be had at all.
    ASSERT_FALSE(fetch().isEmpty()) << "the picture arrives without a fault";
    for (const char* action : kOversizedFaults) {
        SCOPED_TRACE(action);
        // Each fault applies to one request only.
        fault({{"host", "profile.*"}, {"action", QLatin1String(action)}, {"count", 1}});
        // Starts non-empty so an empty value can only come from the failed fetch.
        QByteArray picture("not fetched");
        const RequestCost cost = measureRequest([&] { picture = fetch(); });
        EXPECT_TRUE(picture.isEmpty()) << "a failure, as for a broken connection";
        EXPECT_LT(cost.elapsedMs, 15000);
        // Peak memory growth stays within what the profile picture's answer limit allows.
        EXPECT_LE(cost.peakGrowthBytes, allowedGrowthBytes(answer_limits::kProfilePicture));
        std::cout << "[ figures  ] profile picture, " << action << ": " << cost.elapsedMs
                  << " ms, peak memory +" << megabytes(cost.peakGrowthBytes) << " (limit "
                  << megabytes(answer_limits::kProfilePicture) << ")\n";
    }
    // An empty fault list means every count-1 rule was used up by a fetch.
    EXPECT_TRUE(standin_.controlGet(QStringLiteral("faults")).array().isEmpty()) << "all met";
}

// A worker that throws ends alone, and the engine goes on serving other requests.
TEST_F(EngineTest, AWorkerThatThrowsEndsAloneAndTheEngineGoesOn) {
    auto engine = newEngine();
    engine->enablePictures(keepBytes);
    // The banner worker runs the front end's decoder; this one fails as an allocation does.
    std::atomic<int> decoded{0};
    // Counts each call and throws bad_alloc, as a failed allocation would.
    engine->enableBanners([&decoded](const QByteArray&, const QByteArray&) -> QVariant {
        ++decoded;
        throw std::bad_alloc();
    });
    // The user's demographics are set before startBanners.
    Demographics& user = engine->demographic();
    user.IP.set(QStringLiteral("127.0.0.1"));
    user.Country.set(QStringLiteral("Ireland"));
    user.Language.set(QStringLiteral("English"));
    user.Gender.set(QStringLiteral("male"));
    user.Age.set(QStringLiteral("18-24"));
    engine->startBanners();
    // Waits until the decoder has been called at least once.
    ASSERT_TRUE(WaitUntil([&] { return decoded > 0; }));

    Observer seen(*engine);
    signInFully(*engine, seen);
    std::optional<QByteArray> picture;
    engine->fetchPicture(
        QStringLiteral("http://profile.facebook.test/pics/q") + kAlice + QStringLiteral(".jpg"),
        QSize(50, 50), &seen, [&](QVariant shown) { picture = shown.toByteArray(); });
    ASSERT_TRUE(WaitUntil([&] { return picture.has_value(); }));
    EXPECT_FALSE(picture->isEmpty());
    // Still one call after the picture fetch: the banner worker ended after it threw, while the
    // rest of the engine went on.
    EXPECT_EQ(decoded, 1) << "the worker that threw ended";
}
