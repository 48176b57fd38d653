// What the main window shows for each report of the session engine, and the window's steps of
// signing in and out. The engine's signals are raised directly: the window's side alone.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

#include "app/session_engine.h"
#include "app/ui/main_window.h"
#include "app/ui/main_window_names.h"
#include "app/ui/session_dispatcher.h"
#include "contacts/ui/buddy_tree.h"
#include "platform/memory_settings_store.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"
#include "support/engine_roster.h"
#include "support/main_window_parts.h"

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// The real engine, window, tree and dispatcher are wired by hand with empty Endpoints; tests raise
// the engine's signals themselves.
class DispatcherTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so strings_, settings_ and store_ exist before they
    // are handed to the engine, window, tree and dispatcher.
    DispatcherTest()
        : engine_(Endpoints{}, strings_)
        , window_(strings_)
        , tree_(engine_.roster(), strings_)
        , dispatcher_(engine_, window_, strings_, settings_, store_) {
        window_.setContactTree(&tree_);
        // tray_ holds the latest TrayState the dispatcher emitted and stays empty until the first
        // one.
        QObject::connect(&dispatcher_, &SessionDispatcher::trayStateChanged,
                         [this](TrayState state) { tray_ = state; });
    }

    QLabel* label(const char* name) { return window_.findChild<QLabel*>(QLatin1String(name)); }
    // True only when the login error label is visible and holds the language text after
    // WithSingleLineBreaks, the form the label is compared in.
    bool errorShows(LanguageKey text) {
        QLabel* error = label(main_window_names::kLoginErrorLabel);
        return !error->isHidden() && error->text() == WithSingleLineBreaks(strings_.text(text));
    }
    void showContacts() {
        emit engine_.sessionEvent(SessionEventName::SignedIn);
        test::EngineRoster(engine_).load({{ContactId(7), QStringLiteral("Zo\\u00eb"), true},
                                          {ContactId(9), QStringLiteral("Bob"), false}});
        emit engine_.buddyListLoaded();
    }

    LanguageStrings strings_;
    Settings settings_;
    MemorySettingsStore store_;
    SessionEngine engine_;
    MainWindow window_;
    BuddyTree tree_;
    SessionDispatcher dispatcher_;
    std::optional<TrayState> tray_;
};

struct Failure {
    SessionEventName event;
    // Each row pairs a session event with the error text expected after it.
    std::optional<LanguageKey> text; // the error label's text; none: the label stays hidden
};

} // namespace

// Each row starts from the contact page with a busy signing panel on top, so the event alone must
// drop both, set the tray offline, enable Sign in and disable Sign out.
TEST_F(DispatcherTest, EveryFailureReturnsToTheLoginPageWithItsText) {
    const Failure failures[] = {
        {SessionEventName::LoginFailed, LanguageKey::msgLoginFail},
        {SessionEventName::ConnectionLost, LanguageKey::msgConnectFail},
        {SessionEventName::SessionExpired, LanguageKey::msgLoginExpire},
        {SessionEventName::NoContacts, LanguageKey::msgFriendList},
        {SessionEventName::SignInCancelled, std::nullopt},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(sessionEventKey(failure.event).toStdString());
        // Clearing the error first keeps a text left by an earlier row from spoiling the hidden
        // check of the SignInCancelled row.
        window_.hideLoginError();
        showContacts();
        ASSERT_TRUE(window_.contactPageShown());
        window_.showSigningPanel(QStringLiteral("busy"), true);
        emit engine_.sessionEvent(failure.event);
        EXPECT_FALSE(window_.contactPageShown());
        EXPECT_FALSE(window_.signingPanelShown());
        EXPECT_EQ(tray_, TrayState::Offline);
        EXPECT_TRUE(test::SignInButton(window_)->isEnabled());
        EXPECT_FALSE(test::SignOutCommand(window_)->isEnabled());
        if (failure.text)
            EXPECT_TRUE(errorShows(*failure.text));
        else
            EXPECT_TRUE(label(main_window_names::kLoginErrorLabel)->isHidden());
    }
}

// SignedIn alone keeps the signing panel up with msgGetBuddy and Cancel disabled; only
// buddyListLoaded brings the contact page.
TEST_F(DispatcherTest, SignedInThenTheListShowsTheContactPageOnline) {
    engine_.state().FullName.set(QStringLiteral("Zo\\u00eb \\u00c5ngstr\\u00f6m"));
    window_.showSigningPanel(QStringLiteral("Signing in"), true);
    emit engine_.sessionEvent(SessionEventName::SignedIn);
    EXPECT_TRUE(window_.signingPanelShown()) << "the list is still to come";
    EXPECT_FALSE(test::CancelButton(window_)->isEnabled());
    EXPECT_EQ(label(main_window_names::kSigningPanel)->text(),
              strings_.text(LanguageKey::msgGetBuddy));
    EXPECT_EQ(label(main_window_names::kUserNameLabel)->text(), QStringLiteral("Zoë Ångström"));

    // Connected after SignedIn, so the list records only what loading the roster emits: one true.
    QList<bool> signOutItems;
    QObject::connect(&dispatcher_, &SessionDispatcher::signOutEnabledChanged,
                     [&](bool enabled) { signOutItems.append(enabled); });
    test::EngineRoster(engine_).load({{ContactId(7), QStringLiteral("Zo\\u00eb"), true}});
    emit engine_.buddyListLoaded();
    EXPECT_TRUE(window_.contactPageShown());
    EXPECT_FALSE(window_.signingPanelShown());
    EXPECT_EQ(tray_, TrayState::Online);
    EXPECT_TRUE(test::SignOutCommand(window_)->isEnabled());
    EXPECT_EQ(signOutItems, QList<bool>{true});
    EXPECT_TRUE(tree_.findBuddyNode(tree_.onlineGroup(), ContactId(7)).isValid());
}

TEST_F(DispatcherTest, StartupCheckFailedShowsNoTextAndLetsTheUserTryAgain) {
    // Sign in is disabled first so that its being enabled again is visible.
    test::SignInButton(window_)->setEnabled(false);
    window_.showSigningPanel(QStringLiteral("Signing in"), true);
    emit engine_.sessionEvent(SessionEventName::StartupCheckFailed);
    EXPECT_FALSE(window_.signingPanelShown());
    EXPECT_TRUE(test::SignInButton(window_)->isEnabled());
    EXPECT_TRUE(label(main_window_names::kLoginErrorLabel)->isHidden());
    EXPECT_EQ(tray_, TrayState::Offline);
}

// An e-mail address without '@' is refused before any signing starts, with the
// msgIncorrectPassword text, and the signing panel never shows.
TEST_F(DispatcherTest, BadInputIsRefusedOnTheLoginPage) {
    test::EmailField(window_)->setText(QStringLiteral("no-at-sign"));
    test::PasswordField(window_)->setText(QStringLiteral("secret"));
    dispatcher_.startSignIn();
    EXPECT_TRUE(errorShows(LanguageKey::msgIncorrectPassword));
    EXPECT_TRUE(test::SignInButton(window_)->isEnabled());
    EXPECT_FALSE(window_.signingPanelShown());
}

TEST_F(DispatcherTest, ALostSessionSignsInAgainOnlyWhenAskedAndOnline) {
    // Signing in again needs both the automatic box and a known address; Remember is checked in
    // every row.
    const struct {
        bool automatic;
        bool addressKnown;
        bool signsInAgain;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.automatic << c.addressKnown);
        test::RememberBox(window_)->setChecked(true);
        test::AutoSignInBox(window_)->setChecked(c.automatic);
        // An empty IP stands for no address known.
        engine_.demographic().IP.set(c.addressKnown ? QStringLiteral("192.0.2.7") : QString());
        test::EmailField(window_)->setText(QStringLiteral("alice@quillo.test"));
        test::PasswordField(window_)->setText(QStringLiteral("alice"));
        showContacts();
        emit engine_.sessionEvent(SessionEventName::ConnectionLost);
        EXPECT_EQ(window_.signingPanelShown(), c.signsInAgain);
        EXPECT_EQ(!test::SignInButton(window_)->isEnabled(), c.signsInAgain);
        // Cancelling and reporting it returns the window to the login page before the next row.
        engine_.cancelSignIn();
        emit engine_.sessionEvent(SessionEventName::SignInCancelled);
    }
}

// A service that accepts the password but ends every session at once: the program signs in
// again at once the first time only, then waits (SignInAgainRule has the waits).
TEST_F(DispatcherTest, SessionsLostInARowAreNotFollowedBySignInsAtOnce) {
    test::RememberBox(window_)->setChecked(true);
    test::AutoSignInBox(window_)->setChecked(true);
    engine_.demographic().IP.set(QStringLiteral("192.0.2.7"));
    test::EmailField(window_)->setText(QStringLiteral("alice@quillo.test"));
    test::PasswordField(window_)->setText(QStringLiteral("alice"));
    QList<bool> signsInAtOnce;
    // Each loop signs in, loses the session and cancels, so the dispatcher sees three losses in a
    // row; only the first may show the signing panel at once.
    for (int loss = 0; loss < 3; ++loss) {
        showContacts();
        emit engine_.sessionEvent(SessionEventName::ConnectionLost);
        signsInAtOnce.append(window_.signingPanelShown());
        engine_.cancelSignIn();
        emit engine_.sessionEvent(SessionEventName::SignInCancelled);
    }
    EXPECT_EQ(signsInAtOnce, (QList<bool>{true, false, false}));
    // The last loss's reason stays on the login page while the program waits.
    EXPECT_TRUE(errorShows(LanguageKey::msgConnectFail)) << "the reason stays shown meanwhile";
}

// Zoë goes offline, notices are turned off, then she comes online: the tabs hear both moves,
// notices only the first.
TEST_F(DispatcherTest, RosterMovesReachTheTabsAndTheNoticesUnlessTheyAreTurnedOff) {
    showContacts();
    QStringList tabs;
    QStringList notices;
    QObject::connect(&dispatcher_, &SessionDispatcher::conversationPresenceChanged,
                     [&](ContactId id, bool online) {
                         // The tree shows the move before anyone is told of it.
                         const QModelIndex group =
                             online ? tree_.onlineGroup() : tree_.offlineGroup();
                         // Checked inside the slot, so the tree must already show the move when
                         // the signal fires.
                         EXPECT_TRUE(tree_.findBuddyNode(group, id).isValid());
                         tabs.append((online ? u'+' : u'-') + id.toText());
                     });
    QObject::connect(&dispatcher_, &SessionDispatcher::presenceNotice,
                     [&](const QString& name, ContactId, bool online) {
                         notices.append((online ? u'+' : u'-') + name);
                     });
    test::EngineRoster(engine_).setPresence(ContactId(7), false);
    settings_.TurnOffNotify = true;
    test::EngineRoster(engine_).setPresence(ContactId(7), true);
    EXPECT_EQ(tabs, (QStringList{"-7", "+7"}));
    EXPECT_EQ(notices, QStringList{u"-Zoë"_s}) << "decoded, and none while turned off";
}
