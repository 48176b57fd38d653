// DesktopNotifier and the program's NoticeRouter against a notification server of the test's
// own, on a private session bus (the test runs under dbus-run-session): what the server is sent,
// what a click reports, and where the notices go by the person's choice.
#include "app/ui/notice_router.h"
#include "desktop/ui/notice_stack.h"
#include "platform/notifications/desktop_notifier.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace quillo {
namespace {

// The well-known name and object path a desktop notification server owns; the fixture's server
// connection claims both.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// Records every call it is sent, as a desktop's notification server would receive them.
class RecordingServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call as the server saw it, with the id the server answered.
    struct Received {
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };

    // Returned by GetCapabilities. Tests change it to offer a server with or without body-markup.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    QList<Received> received;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& appName, uint /*replacesId*/, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int /*timeout*/) {
        // The ids come out as 41, 42, ... in the order the calls arrive, so each notice has its
        // own id.
        received.append({appName, appIcon, summary, body, actions, hints, ++lastId_});
        return lastId_;
    }
    void CloseNotification(uint /*id*/) {}

private:
    uint lastId_ = 40;
};

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus: run under dbus-run-session";
        // A second, named connection to the same bus plays the server. The notifier uses the
        // default session connection, so its calls go over the bus to the recorder as they would
        // to another process.
        server_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                QStringLiteral("notification-server"));
        // ExportAllSlots makes GetCapabilities, Notify and CloseNotification callable as D-Bus
        // methods.
        ASSERT_TRUE(server_.registerObject(kPath, &recorder_, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(server_.registerService(kService));
    }
    void TearDown() override {
        // The name, the path and the named connection are released so the next test can claim them
        // again.
        server_.unregisterService(kService);
        server_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-server"));
    }

    // Polls up to 100 times at 20 ms, about 2 s, running the event loop meanwhile. It is true only
    // for exactly count calls, so an extra notice also fails.
    bool waitForNotices(qsizetype count) {
        for (int i = 0; i < 100 && recorder_.received.size() < count; ++i)
            QTest::qWait(20);
        return recorder_.received.size() == count;
    }
    // Emits ActionInvoked from the server's connection, as a server does on a click; "default" is
    // the click on the notice itself.
    void click(uint id, const QString& action = QStringLiteral("default")) {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
        signal << id << action;
        server_.send(signal);
    }

    RecordingServer recorder_;
    // Not connected until SetUp replaces it with the named connection.
    QDBusConnection server_{QString()};
    DesktopNotifier notifier_{QDBusConnection::sessionBus(), QStringLiteral("Quillo for Facebook"),
                              QStringLiteral("io.github.quillo.Quillo"),
                              QStringLiteral("io.github.quillo.Quillo")};
};

TEST_F(DesktopNotifierTest, ANoticeReachesTheServerWithTheProgramsNameAndIcon) {
    QSignalSpy delivered(&notifier_, &DesktopNotifier::delivered);
    // The third argument is the key a click reports back. The returned ticket names this notice in
    // the delivered and failed signals.
    const quint64 ticket =
        notifier_.notify(QStringLiteral("Zoë"), QStringLiteral("Hej!"), QStringLiteral("1001"));
    // No key is given, so this notice should offer no action (checked below).
    notifier_.notify(QStringLiteral("Quillo for Facebook"), QStringLiteral("Ana is offline"));
    ASSERT_TRUE(waitForNotices(2));
    // delivered comes once the server's answer is back, after the call itself, so it is waited for
    // on its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 2; }, 2000));
    EXPECT_EQ(delivered[0].at(0).toULongLong(), ticket);
    const auto& first = recorder_.received[0];
    EXPECT_EQ(first.appName, QStringLiteral("Quillo for Facebook"));
    EXPECT_EQ(first.appIcon, QStringLiteral("io.github.quillo.Quillo"));
    EXPECT_EQ(first.summary, QStringLiteral("Zoë"));
    EXPECT_EQ(first.body, QStringLiteral("Hej!"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("io.github.quillo.Quillo"));
    // Only a notice that opens something offers the click.
    EXPECT_EQ(first.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
    EXPECT_TRUE(recorder_.received[1].actions.isEmpty());
}

// A friend's words are text: escaped for a server that reads markup, as they are for one that
// does not, and cut to what a notice can show.
TEST_F(DesktopNotifierTest, TheBodyIsTextWhateverTheServerReads) {
    // Markup, an ampersand and a link to a local file, each of which must arrive as literal text.
    const QString hostile = QStringLiteral("<b>bold</b> & <a href=\"file:///etc/passwd\">x</a>");
    struct Case {
        bool markup;
        QString expected;
    } cases[] = {
        {false, hostile},
        {true, QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a "
                              "href=&quot;file:///etc/passwd&quot;&gt;x&lt;/a&gt;")},
    };
    for (const Case& c : cases) {
        recorder_.received.clear();
        recorder_.capabilities = {QStringLiteral("actions")};
        if (c.markup)
            recorder_.capabilities << QStringLiteral("body-markup");
        // A fresh notifier per case, made after the capabilities are set. With an empty icon and
        // desktop entry, no desktop-entry hint is expected.
        DesktopNotifier notifier(QDBusConnection::sessionBus(), QStringLiteral("Q"), QString(),
                                 QString());
        notifier.notify(QStringLiteral("<i>Zoë</i>"), hostile);
        ASSERT_TRUE(waitForNotices(1)) << c.markup;
        EXPECT_EQ(recorder_.received[0].body, c.expected) << c.markup;
        // The summary arrives unchanged in both cases.
        EXPECT_EQ(recorder_.received[0].summary, QStringLiteral("<i>Zoë</i>"));
        EXPECT_FALSE(recorder_.received[0].hints.contains(QStringLiteral("desktop-entry")));
    }

    recorder_.received.clear();
    const QString pair = QStringLiteral("\U0001F600");
    // With L = kBodyLimit, the body is L-4 x's, a surrogate pair of two UTF-16 units, then "more",
    // which overflows L. Keeping L-3 units would take the x's plus the pair's first half, and
    // "..." would bring it to L. The cut must drop the pair whole and end in "x...".
    notifier_.notify(QString(200, u'n'), QString(DesktopNotifier::kBodyLimit - 4, u'x') + pair +
                                             QStringLiteral("more"));
    ASSERT_TRUE(waitForNotices(1));
    // The 200-letter summary is cut to exactly kSummaryLimit.
    EXPECT_EQ(recorder_.received[0].summary.size(), DesktopNotifier::kSummaryLimit);
    const QString body = recorder_.received[0].body;
    EXPECT_LE(body.size(), DesktopNotifier::kBodyLimit);
    EXPECT_TRUE(body.endsWith(QStringLiteral("x..."))) << "half of the pair was kept";
}

TEST_F(DesktopNotifierTest, AClickReportsTheNoticesKeyOnce) {
    QSignalSpy activated(&notifier_, &DesktopNotifier::activated);
    notifier_.notify(QStringLiteral("Zoë"), QStringLiteral("Hej!"), QStringLiteral("1001"));
    notifier_.notify(QStringLiteral("Ana"), QStringLiteral("Hi"), QStringLiteral("1002"));
    ASSERT_TRUE(waitForNotices(2));
    // The ids reach the notifier only in the Notify answers; until then it has nothing to match a
    // click against.
    QTest::qWait(50); // the ids come back to the notifier with the answers

    click(recorder_.received[1].id);
    ASSERT_TRUE(activated.wait(2000));
    // The key of the second notice, not the first.
    EXPECT_EQ(activated.takeFirst().at(0).toString(), QStringLiteral("1002"));

    // Another program's notice, another action, the same notice again: nothing opens.
    click(777);
    // Only the default action opens; another action on a known notice reports nothing.
    click(recorder_.received[0].id, QStringLiteral("reply"));
    // The second notice was already reported, so a repeat click reports nothing.
    click(recorder_.received[1].id);
    QTest::qWait(200);
    EXPECT_EQ(activated.size(), 0);
}

TEST_F(DesktopNotifierTest, WithoutAServerTheNoticeFailsAtOnceAndTheNextOneAsksAgain) {
    // With no owner of the name, the bus answers the notifier's calls with an error instead of
    // letting them hang.
    server_.unregisterService(kService);
    QSignalSpy failed(&notifier_, &DesktopNotifier::failed);
    QElapsedTimer clock;
    clock.start();
    // Both calls return their tickets at once; the failure arrives later through the failed
    // signal.
    const quint64 first = notifier_.notify(QStringLiteral("Zoë"), QStringLiteral("Hej!"));
    const quint64 second = notifier_.notify(QStringLiteral("Ana"), QStringLiteral("Hi"));
    EXPECT_LT(clock.elapsed(), 1000) << "the call waited for the bus";
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 2; }, 5000));
    EXPECT_EQ(failed[0].at(0).toULongLong(), first);
    EXPECT_EQ(failed[1].at(0).toULongLong(), second);

    // Once the name is back, the next notice reaches the server, so the earlier failures did not
    // stop the notifier from asking.
    ASSERT_TRUE(server_.registerService(kService));
    notifier_.notify(QStringLiteral("Zoë"), QStringLiteral("again"));
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(recorder_.received[0].body, QStringLiteral("again"));
}

class NoticeRouterTest : public DesktopNotifierTest {
protected:
    NoticeRouterTest() {
        // The stack gets a fixed 1280 by 800 area to place its notices in.
        stack_.setAvailableArea([] { return QRect(0, 0, 1280, 800); });
    }

    Settings settings_;
    LanguageStrings strings_;
    NoticeStack stack_{strings_};
    // The router builds its desktop notifier through this factory, on the default session
    // connection, so it reaches the fixture's server.
    NoticeRouter router_{settings_, strings_, stack_, [] {
                             return std::make_unique<DesktopNotifier>(QDBusConnection::sessionBus(),
                                                                      QStringLiteral("Quillo"),
                                                                      QString(), QString());
                         }};
    const ContactId zoe_ = ContactId::fromText(u"100000418294721");
};

TEST_F(NoticeRouterTest, PresenceNoticesGoWhereThePersonChose) {
    // DesktopNotify is still as Settings starts it, so the program's own stack takes the notice
    // and the server must get none.
    router_.showPresence(QStringLiteral("Zoë"), zoe_, true);
    EXPECT_EQ(stack_.notices().size(), 1);
    QTest::qWait(100);
    EXPECT_TRUE(recorder_.received.isEmpty()) << "the desktop was sent a notice it was not meant";

    settings_.DesktopNotify = true;
    QSignalSpy open(&router_, &NoticeRouter::openChatRequested);
    // The name ends in a right-to-left override character, which must not reach the body.
    router_.showPresence(QStringLiteral("Zoë\u202e"), zoe_, true);
    // false: Ana going offline, a notice with nothing to open.
    router_.showPresence(QStringLiteral("Ana"), ContactId::fromText(u"100000100000331"), false);
    ASSERT_TRUE(waitForNotices(2));
    // Still one: once the desktop is chosen, neither new notice goes to the stack.
    EXPECT_EQ(stack_.notices().size(), 1);
    // A presence notice carries the program's name as summary and the friend's name in the body.
    EXPECT_EQ(recorder_.received[0].summary, QStringLiteral("Quillo for Facebook"));
    // The name as a window shows it: the override that would turn the text around is gone.
    EXPECT_EQ(recorder_.received[0].body,
              (QStringLiteral("Zoë ") + strings_.text(LanguageKey::msgOnlinenotify)).simplified());
    // Only an online friend's notice opens the conversation, as the program's own.
    EXPECT_EQ(recorder_.received[0].actions.size(), 2);
    EXPECT_TRUE(recorder_.received[1].actions.isEmpty());
    // Waits for the Notify answers so the click can be matched to its notice.
    QTest::qWait(50);

    click(recorder_.received[0].id);
    ASSERT_TRUE(open.wait(2000));
    // The click reports the contact id the router was given, not the notifier's text key.
    EXPECT_EQ(open.takeFirst().at(0).value<ContactId>(), zoe_);
}

TEST_F(NoticeRouterTest, WithoutAServerTheProgramShowsItsOwnNotice) {
    server_.unregisterService(kService);
    settings_.DesktopNotify = true;
    router_.showPresence(QStringLiteral("Zoë"), zoe_, true);
    // The stack's notice appears only after the desktop call has failed, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack_.notices().size() == 1; }, 5000));
}

TEST_F(NoticeRouterTest, AFriendsWordsReachTheDesktopOnlyWhenChosen) {
    // With DesktopNotify not set, a message notice stays off the desktop.
    router_.showMessage(QStringLiteral("Zoë"), zoe_, QStringLiteral("<b>Hej</b>"));
    QTest::qWait(100);
    EXPECT_TRUE(recorder_.received.isEmpty());

    settings_.DesktopNotify = true;
    QSignalSpy open(&router_, &NoticeRouter::openChatRequested);
    router_.showMessage(QStringLiteral("Zoë"), zoe_, QStringLiteral("<b>Hej</b>"));
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(recorder_.received[0].summary, QStringLiteral("Zoë"));
    // The fixture's server offers no body-markup, so the words pass as plain text, unescaped.
    EXPECT_EQ(recorder_.received[0].body, QStringLiteral("<b>Hej</b>"));
    QTest::qWait(50);
    click(recorder_.received[0].id);
    ASSERT_TRUE(open.wait(2000));
    EXPECT_EQ(open.takeFirst().at(0).value<ContactId>(), zoe_);
    // A notice that went to the desktop is not also shown in the stack.
    EXPECT_TRUE(stack_.notices().isEmpty());
}

} // namespace
} // namespace quillo

#include "desktop_notifier_test.moc"
