// The bulk dialog, the recommendation and the preferences in the whole program against the
// stand-in: what a person does from the contact tree, the links and the Tools menu, and what
// the service records.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/ui/main_window_names.h"
#include "conversation/ui/link_label.h"
#include "harness/demo_accounts.h"
#include "platform/autorun.h"
#include "prefs/ui/option_dialog.h"
#include "prefs/ui/option_dialog_names.h"
#include "signed_in_messenger.h"
#include "social/ui/bulk_dialog.h"
#include "support/main_window_parts.h"

using namespace quillo;
using namespace quillo::test;

namespace {

class SocialStandInTest : public SignedInMessengerTest {
protected:
    // Fetched from the messenger on each call rather than kept, so a test always reads the dialog
    // the messenger holds at that moment.
    BulkDialog* bulk() { return messenger_->bulkDialog(); }
    // Looks an action up by object name among the tree's popup menu children; the name must match
    // exactly, since findChild gives nullptr when nothing matches and the callers trigger the
    // result unchecked.
    QAction* menuItem(const char* name) {
        return tree()->popupMenu()->findChild<QAction*>(QLatin1String(name));
    }
    // Clears first so an earlier selection never adds recipients, then selects each id's online
    // node in list order; the tests later compare recorded posts index by index against that same
    // order.
    void select(const QStringList& ids) {
        tree()->clearSelection();
        for (const QString& id : ids)
            tree()->selectNode(onlineNode(id));
    }
    // Keeps the service's recorded posts whose kind matches, in recording order; an unknown kind
    // gives an empty list rather than an error.
    QList<QJsonObject> posts(const QString& kind) {
        QList<QJsonObject> found;
        for (const QJsonValue& post : standin_.records(QStringLiteral("posts"))) {
            if (post[u"kind"].toString() == kind)
                found.append(post.toObject());
        }
        return found;
    }
    // A post's fields are stored as [name, value] pairs; this returns the value of the first pair
    // with that name, or an empty string when none has it, so a missing field reads like an empty
    // one.
    static QString field(const QJsonObject& post, const QString& name) {
        for (const QJsonValue& pair : post[u"fields"].toArray()) {
            if (pair[0].toString() == name)
                return pair[1].toString();
        }
        return {};
    }
    // Answers every message box that comes up while the test runs, noting its text.
    void answerMessageBoxes() {
        // A modal box runs its own event loop, where the test's code cannot reach it, but timers
        // still fire there, so a 20 ms poll parented to the messenger answers it and stops when
        // the messenger goes.
        auto* watcher = new QTimer(messenger_.get());
        QObject::connect(watcher, &QTimer::timeout, [this] {
            // Only a QMessageBox that is the active modal widget is handled, and accept() closes
            // it before the next tick, so each box's text is noted once.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes_.append(box->text());
                box->accept();
            }
        });
        watcher->start(20);
    }

    // The order here is the order the tests expect in the recorded posts and message ids.
    const QStringList three_ = {kZoe, kEcho, QStringLiteral("100000101000973")};
    // Texts of the answered boxes in the order they came up; the recommendation test reads entries
    // 0 and 1.
    QStringList boxes_;
};

} // namespace

TEST_F(SocialStandInTest, WallPostsToThreeFriendsFromTheTreesMenu) {
    select(three_);
    menuItem("Writetouserswall1")->trigger();
    ASSERT_TRUE(bulk()->isVisible());
    EXPECT_EQ(bulk()->mode(), BulkKind::WallPost);
    EXPECT_EQ(bulk()->recipients().size(), 3);
    EXPECT_TRUE(bulk()->textEdit()->toPlainText().isEmpty());
    // The surrounding spaces are there to show that each wall post's status arrives trimmed.
    bulk()->textEdit()->setPlainText(QStringLiteral("  Happy new year! 🎆  "));
    bulk()->sendButton()->click();
    // Sending runs asynchronously; the OK button turning visible is the sign that the whole batch
    // has finished.
    ASSERT_TRUE(WaitUntil([&] { return bulk()->okButton()->isVisible(); }));
    EXPECT_EQ(bulk()->statusLabel()->text(), QStringLiteral("Done"));
    const QList<QJsonObject> walls = posts(QStringLiteral("wall"));
    ASSERT_EQ(walls.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(field(walls[i], QStringLiteral("target_id")), three_[i]);
        EXPECT_EQ(field(walls[i], QStringLiteral("status")), QStringLiteral("Happy new year! 🎆"));
    }
    // OK hides the dialog and clears its mode, so the next opening starts with no mode.
    bulk()->okButton()->click();
    EXPECT_TRUE(bulk()->isHidden());
    EXPECT_EQ(bulk()->mode(), std::nullopt);
}

TEST_F(SocialStandInTest, TheRecommendationLinkSendsPrivateMessagesWithTheTextFilledIn) {
    select(three_);
    // Emitting clicked drives the link's handler without a mouse event; the dialog opens in
    // private-message mode with the subject and body already filled with the signed-in user's
    // name.
    emit test::SendMailLink(main())->clicked();
    ASSERT_TRUE(bulk()->isVisible());
    EXPECT_EQ(bulk()->mode(), BulkKind::PrivateMessage);
    EXPECT_EQ(bulk()->subjectEdit()->text(),
              QStringLiteral("Alice Lindqvist Recommends Quillo for Facebook"));
    EXPECT_TRUE(bulk()->textEdit()->toPlainText().contains(
        QStringLiteral("Alice Lindqvist is using Quillo for Facebook")));

    bulk()->sendButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return bulk()->okButton()->isVisible(); }));
    const QList<QJsonObject> messages = posts(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 3);
    // ids[0] carries a message's recipient, so the third recorded message must go to the third
    // selected id.
    EXPECT_EQ(field(messages[2], QStringLiteral("ids[0]")), three_[2]);
    EXPECT_EQ(field(messages[0], QStringLiteral("subject")),
              QStringLiteral("Alice Lindqvist Recommends Quillo for Facebook"));
}

// The links act on the selection whatever menus were opened before, and their fill-in is for
// their own opening only.
TEST_F(SocialStandInTest, TheLinksFollowTheSelectionAndLeaveNoFillInBehind) {
    // Preparing the context menu on the online group's header puts the links in the state a
    // right-click on a group would leave.
    tree()->prepareContextMenu(tree()->visualRect(tree()->onlineGroup()).center());
    EXPECT_FALSE(test::SendWallLink(main())->isEnabled()) << "a group is no friend";
    select({kZoe});
    EXPECT_TRUE(test::SendWallLink(main())->isEnabled());
    EXPECT_TRUE(test::SendMailLink(main())->isEnabled());
    emit test::SendWallLink(main())->clicked();
    ASSERT_TRUE(bulk()->isVisible());
    EXPECT_EQ(bulk()->mode(), BulkKind::WallPost);
    EXPECT_FALSE(bulk()->textEdit()->toPlainText().isEmpty()) << "the recommendation";

    // The menu's Sendmail1 command reuses the open dialog, switching its mode and emptying the
    // body that the link had filled.
    tree()->prepareContextMenu(tree()->visualRect(onlineNode(kZoe)).center());
    menuItem("Sendmail1")->trigger();
    EXPECT_EQ(bulk()->mode(), BulkKind::PrivateMessage);
    EXPECT_TRUE(bulk()->textEdit()->toPlainText().isEmpty()) << "the menu's command fills nothing";

    tree()->clearSelection();
    EXPECT_FALSE(test::SendMailLink(main())->isEnabled());
}

TEST_F(SocialStandInTest, ASecondSendWhileOneRunsSendsBoth) {
    // Each status update is held 300 ms, so the second click lands while the first batch is still
    // sending; both batches must reach the service, six posts for three friends.
    standin_.control(QStringLiteral("faults"),
                     {{"path", "/ajax/updatestatus.php"}, {"action", "delay"}, {"ms", 300}});
    select(three_);
    menuItem("Writetouserswall1")->trigger();
    bulk()->textEdit()->setPlainText(QStringLiteral("twice"));
    bulk()->sendButton()->click();
    bulk()->sendButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return posts(QStringLiteral("wall")).size() == 6; }));
    ASSERT_TRUE(WaitUntil([&] { return bulk()->okButton()->isVisible(); }));
}

TEST_F(SocialStandInTest, RecommendingKeepsTheWindowAliveWhileTheServiceTakesItsTime) {
    answerMessageBoxes();
    // The chat send is held 2000 ms, so the box with the answer cannot come up before about 2 s.
    standin_.control(
        QStringLiteral("faults"),
        {{"path", "/ajax/chat/send.php"}, {"action", "delay"}, {"ms", 2000}, {"count", 1}});
    // The window goes on painting and answering while the recommendation waits.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    // The ticker records the widest spacing between its 10 ms ticks; if the interface thread
    // blocked on the network, no ticks would fire and the gap would grow toward 2000 ms.
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(10);
    // Emitted the way the tree raises its recommend command, with the friend's id and the name to
    // show.
    emit tree()->recommendRequested(ContactId::fromText(kZoe), QStringLiteral("Zoë Ångström"));
    // Up to 10 s, well above the 2 s hold.
    ASSERT_TRUE(WaitUntil([&] { return !boxes_.isEmpty(); }, 10000));
    EXPECT_GE(clock.elapsed(), 1900) << "the answer was held";
    // A loaded test machine may stall the loop a little; the answer alone takes 2 s.
    EXPECT_LT(longestGap, 1200) << "the user-interface thread waited for the network";
    EXPECT_EQ(boxes_.value(0), QStringLiteral("Message sent."));

    // A friend who left meanwhile.
    standin_.control(QStringLiteral("act"), {{QStringLiteral("as"), kZoe.toLongLong()},
                                             {QStringLiteral("online"), false}});
    // Sent again after the friend has gone offline: the second box must name her, and at least one
    // chat line must still have reached the service.
    emit tree()->recommendRequested(ContactId::fromText(kZoe), QStringLiteral("Zoë Ångström"));
    ASSERT_TRUE(WaitUntil([&] { return boxes_.size() == 2; }));
    EXPECT_TRUE(boxes_[1].contains(QStringLiteral("Zoë Ångström"))) << boxes_[1].toStdString();
    const QJsonArray chats = standin_.records(QStringLiteral("chat"));
    ASSERT_FALSE(chats.isEmpty());
}

TEST_F(SocialStandInTest, PreferencesChangeOnlyWithOkAndTakeEffectAtOnce) {
    OptionDialog* options = messenger_->optionDialog();
    struct Round {
        bool ok;
        bool autorun;
        bool hideOffline;
    };
    // Expected values change only on OK rounds: after round one both are true, the Cancel round
    // leaves them true, and the last round makes both false.
    const Round rounds[] = {{true, true, true}, {false, false, false}, {true, false, false}};
    bool expectAutorun = false;
    bool expectHide = false;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.ok);
        // The dialog is modal, so its ticks and its button click are queued at 0 ms and run inside
        // the dialog's own loop once trigger() opens it.
        QTimer::singleShot(0, options, [&] {
            options->box(option_dialog_names::kAutorunBox)->setChecked(round.autorun);
            options->box(option_dialog_names::kHideOfflineBox)->setChecked(round.hideOffline);
            options->box(option_dialog_names::kShowStatusBox)->setChecked(true);
            options
                ->findChild<QPushButton*>(QLatin1String(
                    round.ok ? option_dialog_names::kOkButton : option_dialog_names::kCancelButton))
                ->click();
        });
        main()
            ->findChild<QAction*>(QString::fromLatin1(main_window_names::kPreferencesCommand))
            ->trigger();
        if (round.ok) {
            expectAutorun = round.autorun;
            expectHide = round.hideOffline;
        }
        EXPECT_EQ(IsAutorunRegistered(), expectAutorun);
        EXPECT_EQ(tree()->hideOffline(), expectHide);
        // Read back from store_ to prove each choice was saved and not only applied to the running
        // program.
        Settings stored;
        Demographics demographic;
        SessionState state;
        LoadSettings(*store_, stored, demographic, state);
        EXPECT_EQ(stored.Autorun.load(), expectAutorun);
        EXPECT_EQ(stored.HideOffline.load(), expectHide);
        // The consent goes with the account signed in (every round ticks it; the first is OK).
        Settings consent;
        ReadAccountConsent(*store_, kAliceEmail, consent);
        EXPECT_TRUE(consent.ShowStatus.load());
    }
}

// Before any sign-in, Preferences show the remembered account's answer about status posts, and
// OK without a change keeps it: the default "No" once replaced a "Yes".
TEST(PreferencesBeforeSignIn, KeepTheRememberedAccountsConsent) {
    TempHome home;
    StandInProcess standin;
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    // Both answers are tried, so a default that happened to match one of them fails on the other.
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        auto store = std::make_unique<MemorySettingsStore>();
        // store moves into the messenger, so kept is the way to read what the run wrote.
        MemorySettingsStore* kept = store.get();
        Settings remembered;
        remembered.RememberSignin = true;
        Demographics demographic;
        SessionState session;
        // Only the address is remembered, so the dialog can only find the consent by account, with
        // no sign-in.
        session.Email.set(kAliceEmail);
        ASSERT_TRUE(SaveSettings(*store, remembered, demographic, session).ok());
        WriteAccountConsent(*store, kAliceEmail, consent);
        Messenger messenger(std::move(store), standin.endpoints());
        messenger.start();
        ASSERT_TRUE(WaitUntil(
            [&] { return messenger.mainWindow() && messenger.mainWindow()->isVisible(); }));
        OptionDialog* options = messenger.optionDialog();
        // Starts opposite to the expected value, so a lambda that never ran fails the check.
        bool shown = !consent;
        QTimer::singleShot(0, options, [&] {
            shown = options->box(option_dialog_names::kShowStatusBox)->isChecked();
            options->findChild<QPushButton*>(QString::fromLatin1(option_dialog_names::kOkButton))
                ->click();
        });
        messenger.mainWindow()
            ->findChild<QAction*>(QString::fromLatin1(main_window_names::kPreferencesCommand))
            ->trigger();
        EXPECT_EQ(shown, consent) << "the account's own answer is shown";
        Settings after;
        ASSERT_TRUE(ReadAccountConsent(*kept, kAliceEmail, after).ok());
        EXPECT_EQ(after.ShowStatus.load(), consent);
    }
}
