// The main window through a signed-in session against the stand-in, as a person meets it: the
// close box puts the window in the tray while the session goes on, Sign out shows its steps and
// ends offline, a run of expired sessions makes Sign in ask first, and notices stay away once
// turned off in the preferences.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/ui/main_window_names.h"
#include "conversation/ui/chat_window.h"
#include "conversation/ui/link_label.h"
#include "desktop/ui/notify_dialog.h"
#include "desktop/ui/tray_icon.h"
#include "desktop/ui/tray_icon_names.h"
#include "harness/demo_accounts.h"
#include "modal_answerer.h"
#include "platform/ui/placement.h"
#include "platform/ui/plain_text.h"
#include "prefs/language_strings.h"
#include "prefs/ui/option_dialog.h"
#include "prefs/ui/option_dialog_names.h"
#include "signed_in_messenger.h"
#include "support/main_window_parts.h"

using namespace quillo;
using namespace quillo::test;

namespace {

const QString kSoren = QStringLiteral("100000109000867"); // offline in the demo data

class MainWindowSessionTest : public SignedInMessengerTest {
protected:
    QAction* trayItem(const char* name) {
        return messenger_->trayIcon()->menu()->findChild<QAction*>(QLatin1String(name));
    }
    qsizetype requestsTo(const char* path) {
        return standin_.requests(QStringLiteral("path=") + QLatin1String(path)).size();
    }
    QLabel* label(const char* name) { return main()->findChild<QLabel*>(QLatin1String(name)); }
    bool errorShows(LanguageKey key) {
        return !label(main_window_names::kLoginErrorLabel)->isHidden() &&
               label(main_window_names::kLoginErrorLabel)->text() ==
                   WithSingleLineBreaks(strings_.text(key));
    }
    void act(const QString& as, const QJsonObject& what) {
        QJsonObject body = what;
        body.insert(QStringLiteral("as"), as.toLongLong());
        standin_.control(QStringLiteral("act"), body);
    }
    // The notices on the screen that name someone.
    static QStringList noticesNaming(const QString& name) {
        QStringList texts;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* notice = qobject_cast<NotifyDialog*>(window);
            if (notice && notice->isVisible() && notice->text().contains(name))
                texts.append(notice->text());
        }
        return texts;
    }

    const LanguageStrings strings_;
};

} // namespace

TEST_F(MainWindowSessionTest, TheCloseBoxPutsTheWindowAwayWhileTheSessionGoesOn) {
    bool ended = false;
    QObject::connect(messenger_.get(), &Messenger::finished, [&] { ended = true; });
    const qsizetype signOuts = requestsTo("/logout.php");
    main()->move(10, 10); // wherever the person had put it
    main()->close();
    QTest::qWait(50);
    // Without a notification area it is minimised instead: it could never be had back.
    if (TrayIcon::trayAvailable())
        EXPECT_FALSE(main()->isVisible());
    else
        EXPECT_TRUE(main()->isMinimized());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(messenger_->engine().signedIn());

    trayItem(tray_icon_names::kShowMainWindowCommand)->trigger();
    QTest::qWait(50);
    EXPECT_TRUE(main()->isVisible());
    EXPECT_FALSE(main()->isMinimized());
    EXPECT_TRUE(main()->contactPageShown()) << "the session is where it was";
    const QRect screen = availableArea(nullptr);
    const QRect frame = main()->frameGeometry();
    EXPECT_EQ(frame.right(), screen.right()) << "back at the right edge";
    EXPECT_EQ(frame.bottom(), screen.bottom() - 30) << "30 pixels above the bottom";
    EXPECT_EQ(requestsTo("/logout.php"), signOuts);
}

TEST_F(MainWindowSessionTest, SignOutShowsItsStepsAndEndsOffline) {
    tree()->openChatWithNode(tree()->model()->index(0, 0, tree()->onlineGroup()));
    ChatWindow* chat = messenger_->chatWindow();
    ASSERT_TRUE(chat->isVisible());
    ASSERT_FALSE(chat->tabs().isEmpty());
    ASSERT_TRUE(trayItem(tray_icon_names::kSignOutCommand)->isEnabled());
    const qsizetype signOuts = requestsTo("/logout.php");

    QTest::mouseClick(
        main()->findChild<LinkLabel*>(QString::fromLatin1(main_window_names::kSignOutLink)),
        Qt::LeftButton);
    // At once: the login page under the panel, without Cancel, and no conversation left.
    EXPECT_FALSE(main()->contactPageShown());
    EXPECT_TRUE(main()->signingPanelShown());
    EXPECT_EQ(label(main_window_names::kSigningPanel)->text(),
              strings_.text(LanguageKey::msgSigningOut));
    EXPECT_TRUE(test::CancelButton(main())->isHidden()) << "a sign-out cannot be cancelled";
    EXPECT_FALSE(chat->isVisible());
    EXPECT_TRUE(chat->tabs().isEmpty());

    ASSERT_TRUE(WaitUntil([&] { return !main()->signingPanelShown(); }));
    EXPECT_EQ(requestsTo("/logout.php"), signOuts + 1);
    EXPECT_FALSE(main()->contactPageShown());
    EXPECT_FALSE(test::SignOutCommand(main())->isEnabled());
    EXPECT_FALSE(trayItem(tray_icon_names::kSignOutCommand)->isEnabled());
    EXPECT_EQ(messenger_->trayIcon()->trayState(), TrayState::Offline);
    EXPECT_TRUE(test::SignInButton(main())->isEnabled());
    EXPECT_TRUE(label(main_window_names::kLoginErrorLabel)->isHidden())
        << "signing out is no failure";
}

// Two sessions of this run have expired before; the third and the fourth end now, and the
// person signs in again by hand after each.
TEST_F(MainWindowSessionTest, AfterFourExpiredSessionsSignInAsksFirst) {
    messenger_->engine().state().ExpiryCount = 2;
    ModalAnswerer boxes(messenger_.get());
    const QString question = WithSingleLineBreaks(strings_.text(LanguageKey::msgConflic));
    const auto expire = [&] {
        act(kAlice, {{"expire", true}});
        return WaitUntil([&] { return errorShows(LanguageKey::msgLoginExpire); });
    };

    ASSERT_TRUE(expire()) << "the third expiry";
    ASSERT_TRUE(SignInAsAlice(*messenger_));
    EXPECT_TRUE(boxes.seen.isEmpty()) << "asked after only three";

    ASSERT_TRUE(expire()) << "the fourth expiry";
    const qsizetype signIns = requestsTo("/login.php");
    test::EmailField(main())->setText(kAliceEmail);
    test::PasswordField(main())->setText(QStringLiteral("alice"));
    boxes.answerYes = false;
    test::SignInButton(main())->click();
    EXPECT_TRUE(WaitUntil([&] { return boxes.seen == QStringList{question}; }));
    // No: the login page as it was.
    QTest::qWait(100);
    EXPECT_FALSE(main()->signingPanelShown());
    EXPECT_TRUE(test::SignInButton(main())->isEnabled());
    EXPECT_TRUE(errorShows(LanguageKey::msgLoginExpire));
    EXPECT_EQ(test::EmailField(main())->text(), kAliceEmail);
    EXPECT_EQ(requestsTo("/login.php"), signIns);

    boxes.answerYes = true;
    test::SignInButton(main())->click();
    EXPECT_TRUE(WaitUntil([&] { return boxes.seen == QStringList{question, question}; }));
    EXPECT_TRUE(WaitUntil([&] { return main()->contactPageShown(); }));
}

// A preference reaches the engine when OK is pressed and holds from the next sign-in: with
// "Show last messages." turned off, signing in again replays no history.
TEST_F(MainWindowSessionTest, APreferenceChangedInTheDialogHoldsFromTheNextSignIn) {
    const qsizetype replays = requestsTo("/ajax/chat/history.php");
    ASSERT_GT(replays, 0) << "the first sign-in replayed the history";
    OptionDialog* options = messenger_->optionDialog();
    QTimer::singleShot(0, options, [&] {
        options->box(option_dialog_names::kShowLastMessagesBox)->setChecked(false);
        options->findChild<QPushButton*>(QString::fromLatin1(option_dialog_names::kOkButton))
            ->click();
    });
    main()
        ->findChild<QAction*>(QString::fromLatin1(main_window_names::kPreferencesCommand))
        ->trigger();
    QTest::mouseClick(
        main()->findChild<LinkLabel*>(QString::fromLatin1(main_window_names::kSignOutLink)),
        Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !main()->signingPanelShown(); }));

    ASSERT_TRUE(SignInAsAlice(*messenger_));
    ASSERT_TRUE(WaitUntil([this] { return standin_.waitForHeldPolls(1, 0); }));
    EXPECT_EQ(requestsTo("/ajax/chat/history.php"), replays);
}

// Notices come when a friend listed offline writes (the message shows the friend is online),
// until the person turns them off in the preferences; the friend moves all the same.
TEST_F(MainWindowSessionTest, NoticesStayAwayOnceTurnedOff) {
    const struct {
        bool turnOff;
        QString friendId;
        QString name;
    } rounds[] = {{false, kLukasz, QStringLiteral("Łukasz Wójcik")},
                  {true, kSoren, QStringLiteral("Søren Kjær")}};
    OptionDialog* options = messenger_->optionDialog();
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.turnOff);
        QTimer::singleShot(0, options, [&] {
            options->box(option_dialog_names::kTurnOffNotifyBox)->setChecked(round.turnOff);
            options->findChild<QPushButton*>(QString::fromLatin1(option_dialog_names::kOkButton))
                ->click();
        });
        main()
            ->findChild<QAction*>(QString::fromLatin1(main_window_names::kPreferencesCommand))
            ->trigger();
        ASSERT_FALSE(onlineNode(round.friendId).isValid()) << "listed offline";

        act(round.friendId, {{"send", QJsonObject{{"to", kAlice.toLongLong()}, {"text", "hi"}}}});
        ASSERT_TRUE(WaitUntil([&] { return onlineNode(round.friendId).isValid(); }));
        QTest::qWait(100);
        if (round.turnOff) {
            EXPECT_EQ(noticesNaming(round.name), QStringList());
        } else {
            EXPECT_EQ(noticesNaming(round.name),
                      QStringList{round.name + QStringLiteral(" ") +
                                  strings_.text(LanguageKey::msgOnlinenotify)});
        }
    }
}
