// Signing in and out against the local stand-in service, in every page form it serves.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <gtest/gtest.h>

#include "harness/demo_accounts.h"
#include "harness/recording_sink.h"
#include "harness/standin_process.h"
#include "session/http_layer.h"
#include "session/session_state.h"
#include "session/sign_in.h"
#include "session/sign_out.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace quillo::test;

namespace {

class SignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString();
        http_ = std::make_unique<HttpLayer>(state_, standin_.endpoints());
        state_.Email.set(QStringLiteral("alice@quillo.test"));
        state_.Password.set(QStringLiteral("alice"));
    }

    // One attempt; the one event it posted.
    std::pair<int, int> signIn() {
        RecordingSink sink;
        SignInThread(state_, *http_, &sink, {});
        const auto events = sink.events();
        EXPECT_EQ(events.size(), 1) << "one event per attempt";
        return events.isEmpty() ? std::pair{-1, -1} : events.constFirst();
    }

    QJsonObject account(const QString& id) {
        for (const QJsonValue& a :
             standin_.controlGet(QStringLiteral("state"))[u"accounts"].toArray())
            if (QString::number(a[u"id"].toInteger()) == id)
                return a.toObject();
        return {};
    }

    // The stand-in's record of the session whose tokens this client holds; empty once the
    // session has ended (the stand-in lists live sessions only).
    QJsonObject session(const QString& user) {
        for (const QJsonValue& s :
             standin_.controlGet(QStringLiteral("state"))[u"sessions"].toArray())
            if (QString::number(s[u"user"].toInteger()) == user &&
                s[u"post_form_id"].toString() == state_.PostFormId.get())
                return s.toObject();
        return {};
    }

    void setPageForm(const char* form) {
        standin_.control(QStringLiteral("account"),
                         {{"id", kAlice}, {"page_form", QString::fromLatin1(form)}});
    }

    StandInProcess standin_;
    SessionState state_;
    std::unique_ptr<HttpLayer> http_;
};

} // namespace

TEST_F(SignInTest, EveryPageFormYieldsTheWholeSession) {
    for (const char* form : {"plain", "escaped", "script_user", "no_channel"}) {
        SCOPED_TRACE(form);
        setPageForm(form);
        EXPECT_EQ(signIn(), (std::pair{1, 1}));
        const QJsonObject s = session(kAlice);
        EXPECT_EQ(state_.UserId.get(), kAlice);
        EXPECT_FALSE(s.isEmpty()) << "the tokens are those of a live session";
        EXPECT_EQ(state_.Dtsg.get(), s[u"fb_dtsg"].toString());
        EXPECT_FALSE(state_.PictureUrl.get().isEmpty());
        EXPECT_EQ(state_.ChannelName.get(), account(kAlice)[u"channel"].toString());
        EXPECT_TRUE(state_.ChannelUrl.get().startsWith(QStringLiteral("http://0.channel")));
        EXPECT_FALSE(state_.LogoutTarget.get().isEmpty());
        if (QLatin1String(form) != QLatin1String("script_user")) {
            EXPECT_EQ(state_.FullName.get(), QStringLiteral("Alice Lindqvist"));
            EXPECT_EQ(state_.FirstName.get(), QStringLiteral("Alice"));
        }
    }
}

TEST_F(SignInTest, RefusedOrImpossibleSignInsPostTheirCode) {
    const struct {
        const char* what;
        QJsonObject fault; // empty: none
        QString password;
        std::pair<int, int> expected;
    } cases[] = {
        {"wrong password", {}, QStringLiteral("wrong"), {1, 0}},
        {"no login form",
         {{"host", "www.facebook.test"},
          {"path", "/"},
          {"action", "body"},
          {"body", "<html><form id=\"search\"></form></html>"}},
         QStringLiteral("alice"),
         {1, 0}},
        {"empty answer to the credentials",
         {{"path", "/login.php"}, {"action", "empty"}},
         QStringLiteral("alice"),
         {1, 0}},
        {"redirect loop on the root page",
         {{"path", "/"}, {"action", "redirect"}, {"loop", true}},
         QStringLiteral("alice"),
         {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin_.control(QStringLiteral("faults/clear"));
        if (!c.fault.isEmpty())
            standin_.control(QStringLiteral("faults"), c.fault);
        state_.Password.set(c.password);
        EXPECT_EQ(signIn(), c.expected);
    }
}

TEST_F(SignInTest, NoChannelAnywhereIsConnectionLost) {
    setPageForm("no_channel");
    standin_.control(QStringLiteral("faults"),
                     {{"path", "/ajax/presence/reconnect.php"}, {"action", "garbage"}});
    EXPECT_EQ(signIn(), (std::pair{1, 2}));
}

TEST_F(SignInTest, CancelDuringTheCredentialPostIsReportedOnceItReturns) {
    standin_.control(QStringLiteral("faults"),
                     {{"path", "/login.php"}, {"action", "delay"}, {"ms", 600}});
    QThread* canceller = QThread::create([this] {
        QThread::msleep(200);
        state_.CancelSignIn = true;
    });
    canceller->start();
    EXPECT_EQ(signIn(), (std::pair{1, 4}));
    canceller->wait();
    delete canceller;
}

TEST_F(SignInTest, RedirectsAreFollowedByTheSystem) {
    standin_.control(QStringLiteral("settings"),
                     {{"root_redirect_443", true}, {"login_redirect_root", true}});
    EXPECT_EQ(signIn(), (std::pair{1, 1}));
    EXPECT_EQ(state_.UserId.get(), kAlice);
}

TEST_F(SignInTest, SessionCookiesReachTheChannelClientOnePerLine) {
    ASSERT_EQ(signIn(), (std::pair{1, 1}));
    http_->serviceGet(QStringLiteral("/home.php"), QString()); // harvests the sign-in cookies
    const CookieJar jar = http_->serviceJar();
    ASSERT_NE(jar.find(QStringLiteral("made_write_conn")), nullptr);
    const QList<QByteArray> lines = http_->channelCookieLines();
    EXPECT_EQ(lines.size(), jar.entries().size() - 1 + 3);
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(line.startsWith("Cookie: ")) << line.toStdString();
        EXPECT_FALSE(line.contains("made_write_conn"));
    }
}

TEST_F(SignInTest, DroppingTheChannelEndsAHeldPollAtOnce) {
    standin_.control(QStringLiteral("settings"), {{"hold_ms", 20000}});
    ASSERT_EQ(signIn(), (std::pair{1, 1}));
    // The channel client gets the session's cookies with the next service request.
    http_->serviceGet(QStringLiteral("/home.php"), QString());
    const QString seq = QString::number(
        standin_.controlGet(QStringLiteral("channel?id=") + kAlice)[u"next_seq"].toInteger());
    // Nothing waits on the channel, so this poll is held for the whole hold time.
    const QString held = QStringLiteral("http://0.") + state_.ChannelName.get() +
                         QStringLiteral(".facebook.test/x/1/false/p_") + kAlice + u'=' + seq +
                         QStringLiteral("?__a=1&nctr[n]=1 ");
    QString answer;
    QElapsedTimer sinceDrop;
    QThread* poller = QThread::create([&] { answer = http_->channelGet(held, QString()); });
    poller->start();
    EXPECT_TRUE(standin_.waitForHeldPolls(1)) << "the poll must be held before it is dropped";
    sinceDrop.start();
    http_->dropChannelConnection();
    ASSERT_TRUE(poller->wait(5000));
    delete poller;
    EXPECT_EQ(answer, QStringLiteral("reconnect"));
    // Well under the 20 s hold, whatever the machine: the figure is the benchmark's.
    EXPECT_LT(sinceDrop.elapsed(), 10000) << "the poll must end with the drop, not its hold";
}

TEST_F(SignInTest, SignOutEndsTheServiceSessionWithFormOrLinkOnly) {
    for (bool linkOnly : {false, true}) {
        SCOPED_TRACE(linkOnly ? "link only" : "logout form");
        standin_.control(QStringLiteral("account"), {{"id", kAlice}, {"logout_link", linkOnly}});
        state_.Email.set(QStringLiteral("alice@quillo.test"));
        state_.Password.set(QStringLiteral("alice"));
        ASSERT_EQ(signIn(), (std::pair{1, 1}));
        EXPECT_FALSE(session(kAlice).isEmpty());
        LogOut(state_, *http_);
        EXPECT_TRUE(state_.Email.get().isEmpty());
        EXPECT_TRUE(state_.Password.get().isEmpty());
        EXPECT_TRUE(session(kAlice).isEmpty()) << "the service no longer lists the session";
    }
}

TEST(SignInTls, LoginFormPostedOverVerifiedTls) {
    StandInProcess::Options options;
    options.tls = true;
    StandInProcess standin(options);
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    SessionState state;
    HttpLayer http(state, standin.endpoints());
    state.Email.set(QStringLiteral("alice@quillo.test"));
    state.Password.set(QStringLiteral("alice"));
    RecordingSink sink;
    SignInThread(state, http, &sink, {});
    EXPECT_EQ(sink.events(), (QList<std::pair<int, int>>{{1, 1}}));
    bool sawTls = false;
    for (const QJsonValue& r : standin.requests(QStringLiteral("path=/login.php")))
        sawTls = sawTls || r[u"scheme"].toString() == u"https";
    EXPECT_TRUE(sawTls) << "the credentials went over TLS";

    // Without the authority's certificate the same sign-in must fail: nothing unverified.
    Endpoints untrusted = standin.endpoints();
    untrusted.caFile = QStringLiteral(QUILLO_SOURCE_DIR "/tests/support/no_such_ca.pem");
    SessionState other;
    HttpLayer otherHttp(other, untrusted);
    other.Email.set(QStringLiteral("alice@quillo.test"));
    other.Password.set(QStringLiteral("alice"));
    RecordingSink refused;
    SignInThread(other, otherHttp, &refused, {});
    EXPECT_EQ(refused.events(), (QList<std::pair<int, int>>{{1, 0}}));
}

// The login page comes over plain HTTP, so anyone on the way may rewrite its form. Each case
// serves the real login page with another action; only the service's own https address may
// get the credentials, and the stand-in (which every host name reaches here) must see no
// other request carry them, nor any POST at all. The stand-in signs people in on a look-alike
// login host too, with a valid certificate for it: a client that posted there would succeed.
TEST(SignInTls, CredentialsGoOnlyToTheServiceOverTls) {
    StandInProcess::Options options;
    options.tls = true;
    options.extraArguments = {QStringLiteral("--login-host"), QStringLiteral("evilfacebook.test")};
    StandInProcess standin(options);
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    const QString password = QStringLiteral("Pw-7q3k9zx");
    standin.control(QStringLiteral("account"), {{"id", kAlice}, {"password", password}});

    const QString served = QStringLiteral("https://www.facebook.test/login.php?login_attempt=1");
    QString loginPage;
    {
        SessionState state;
        HttpLayer http(state, standin.endpoints());
        http.resetServiceClient(nullptr);
        loginPage = http.serviceGet(standin.endpoints().rootUrl(), QString());
    }
    const QString servedAttribute = QStringLiteral("action=\"") + served + u'"';
    ASSERT_TRUE(loginPage.contains(servedAttribute)) << loginPage.left(2000).toStdString();

    const struct {
        const char* what;
        const char* action;
        std::pair<int, int> expected;
    } cases[] = {
        {"http on the web host", "http://www.facebook.test/login.php?login_attempt=1", {1, 0}},
        {"http on a subdomain", "http://login.facebook.test/login.php?login_attempt=1", {1, 0}},
        {"https on a foreign host", "https://evil.test/login.php?login_attempt=1", {1, 0}},
        {"https on a look-alike domain",
         "https://evilfacebook.test/login.php?login_attempt=1",
         {1, 0}},
        {"https with the service as user part",
         "https://www.facebook.test@evil.test/login.php",
         {1, 0}},
        {"relative (the page's http)", "/login.php?login_attempt=1", {1, 0}},
        {"javascript", "javascript:document.forms[1].submit()", {1, 0}},
        {"protocol-relative", "//login.facebook.test/login.php?login_attempt=1", {1, 0}},
        {"the service's own https", "https://www.facebook.test/login.php?login_attempt=1", {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        standin.control(QStringLiteral("faults/clear"));
        QString page = loginPage;
        page.replace(servedAttribute,
                     QStringLiteral("action=\"") + QString::fromLatin1(c.action) + u'"');
        standin.control(QStringLiteral("faults"), {{"host", "www.facebook.test"},
                                                   {"path", "/"},
                                                   {"method", "GET"},
                                                   {"action", "body"},
                                                   {"body", page}});
        const qint64 before = standin.controlGet(QStringLiteral("requests"))[u"last"].toInteger();

        SessionState state;
        HttpLayer http(state, standin.endpoints());
        state.Email.set(QStringLiteral("alice@quillo.test"));
        state.Password.set(password);
        RecordingSink sink;
        SignInThread(state, http, &sink, {});
        EXPECT_EQ(sink.events(), (QList<std::pair<int, int>>{c.expected}));

        int carrying = 0;
        int posts = 0;
        for (const QJsonValue& r : standin.requests(QStringLiteral("since=%1").arg(before))) {
            const QByteArray seen = QJsonDocument(r.toObject()).toJson(QJsonDocument::Compact);
            if (seen.contains(password.toUtf8())) {
                ++carrying;
                EXPECT_EQ(r[u"scheme"].toString(), QStringLiteral("https"));
                EXPECT_EQ(r[u"host"].toString(), QStringLiteral("www.facebook.test"));
            }
            if (r[u"method"].toString() == u"POST")
                ++posts;
        }
        const bool good = c.expected == std::pair{1, 1};
        EXPECT_EQ(carrying, good ? 1 : 0) << "requests carrying the password";
        if (!good) {
            EXPECT_EQ(posts, 0) << "nothing is posted for a refused action";
        }
    }
}
