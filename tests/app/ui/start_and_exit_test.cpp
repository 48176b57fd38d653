// The program's start and end as a person meets them over several runs on one settings file: a
// newer version published ends the start with the download page, the remembered address and
// password come back in the next run and sign in by themselves when asked to, and what the login
// page holds at Exit is what the next run finds.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "app/ui/main_window_names.h"
#include "app/ui/messenger.h"
#include "app/ui/splash_screen.h"
#include "desktop/ui/tray_icon.h"
#include "modal_answerer.h"
#include "platform/memory_settings_store.h"
#include "platform/ui/plain_text.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"
#include "signed_in_messenger.h"
#include "support/main_window_parts.h"

using namespace quillo;
using namespace quillo::test;

namespace {

// What the settings file holds of the sign-in.
struct Remembered {
    bool remember = false;
    bool automatic = false;
    QString email;
    QString password;
    bool operator==(const Remembered&) const = default;
};

// Lets gtest print both sides of a failed Remembered comparison.
std::ostream& operator<<(std::ostream& out, const Remembered& r) {
    return out << "remember " << r.remember << ", automatic " << r.automatic << ", "
               << r.email.toStdString() << " / " << r.password.toStdString();
}

// A fresh store from CreateUserSettingsStore sees only what a run has actually saved, not what a
// running program holds in memory.
Remembered StoredSignIn() {
    Settings settings;
    Demographics demographic;
    SessionState session;
    LoadSettings(*CreateUserSettingsStore(), settings, demographic, session);
    return {settings.RememberSignin, settings.AutoSignin, session.Email.get(),
            session.Password.get()};
}

// The same on the login page.
Remembered Shown(const MainWindow& window) {
    // Fields in the same order as StoredSignIn, so the two compare directly.
    return {test::RememberBox(window)->isChecked(), test::AutoSignInBox(window)->isChecked(),
            test::EmailField(window)->text(), test::PasswordField(window)->text()};
}

class StartAndExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString();
        // A recorded consent answer keeps sign-in from raising the status question, which would
        // otherwise stop the runs.
        WriteAccountConsent(*CreateUserSettingsStore(), kAliceEmail, false);
    }

    // One run of the program on the user's settings file, up to its main window.
    std::unique_ptr<Messenger> startRun() {
        auto messenger =
            std::make_unique<Messenger>(CreateUserSettingsStore(), standin_.endpoints());
        // Addresses the program asks to open are collected in opened_ instead of being opened.
        messenger->setUrlOpener([this](const QUrl& url) { opened_.append(url); });
        messenger->start();
        EXPECT_TRUE(WaitUntil(
            [&] { return messenger->mainWindow() && messenger->mainWindow()->isVisible(); }));
        return messenger;
    }
    // finished must already have fired when trigger() returns, so Exit ends the run at once.
    static void exitRun(std::unique_ptr<Messenger> messenger) {
        bool ended = false;
        QObject::connect(messenger.get(), &Messenger::finished, [&] { ended = true; });
        messenger->mainWindow()
            ->findChild<QAction*>(QString::fromLatin1(main_window_names::kExitCommand))
            ->trigger();
        EXPECT_TRUE(ended);
    }
    // Counts the login requests the service has seen so far; the runs compare it before and after
    // starting.
    qsizetype signIns() { return standin_.requests(QStringLiteral("path=/login.php")).size(); }
    // Signing in by itself shows the signing-in panel at once; nothing then means nothing.
    static bool signsInByItself(const MainWindow& window) {
        QTest::qWait(200);
        return window.signingPanelShown() || window.contactPageShown();
    }

    // Declared first, so the home folder exists before the service starts and outlives it.
    TempHome home_;
    StandInProcess standin_;
    QList<QUrl> opened_;
};

} // namespace

TEST_F(StartAndExitTest, ANewerVersionAtStartSaysSoOpensTheDownloadPageAndEnds) {
    // Sets the published version the service reports; the start-up check then ends the start
    // instead of opening the main window.
    standin_.control(QStringLiteral("settings"), {{"version", "1.362"}});
    auto store = std::make_unique<MemorySettingsStore>();
    MemorySettingsStore* kept = store.get();
    Messenger messenger(std::move(store), standin_.endpoints());
    messenger.setUrlOpener([this](const QUrl& url) { opened_.append(url); });
    ModalAnswerer boxes(&messenger);
    QWidget* owner = nullptr;
    // Keeps the parent of each box as it comes up, to tell what window the box was shown over.
    boxes.look = [&](QWidget* box) { owner = box->parentWidget(); };
    bool ended = false;
    QObject::connect(&messenger, &Messenger::finished, [&] { ended = true; });
    messenger.start();
    ASSERT_TRUE(WaitUntil([&] { return ended; }));

    const LanguageStrings strings;
    EXPECT_EQ(boxes.seen,
              QStringList{WithSingleLineBreaks(strings.text(LanguageKey::msgNewVersion))});
    EXPECT_EQ(owner, messenger.splash()) << "the box comes up over the splash";
    EXPECT_EQ(opened_,
              QList<QUrl>{QUrl(QStringLiteral("http://") + standin_.endpoints().makerWebHost +
                               QStringLiteral("/download"))});
    QTest::qWait(1300); // longer than the pause before the main window would come
    EXPECT_EQ(messenger.mainWindow(), nullptr);
    EXPECT_FALSE(messenger.trayIcon()->systemTrayIcon()->isVisible());
    // The settings are written even though the run ended before its main window.
    EXPECT_TRUE(kept->keyExists()) << "the settings are saved all the same";
    EXPECT_TRUE(standin_.requests(QStringLiteral("path=/login.php")).isEmpty());
}

TEST_F(StartAndExitTest, TheLoginPageAtExitIsWhatTheNextRunFinds) {
    // What the first run leaves behind: both boxes ticked, with the address and password used to
    // sign in.
    const Remembered alice{true, true, kAliceEmail, QStringLiteral("alice")};
    const Remembered nothing;
    {
        SCOPED_TRACE("the first run: sign in remembered, sign out, tick automatic, Exit");
        std::unique_ptr<Messenger> run = startRun();
        MainWindow* main = run->mainWindow();
        EXPECT_EQ(Shown(*main), nothing);
        EXPECT_FALSE(test::AutoSignInBox(main)->isEnabled()) << "nothing to sign in with";
        test::RememberBox(main)->click();
        ASSERT_TRUE(SignInAsAlice(*run));
        test::SignOutCommand(main)->trigger();
        ASSERT_TRUE(WaitUntil([&] { return !main->signingPanelShown(); }));
        test::AutoSignInBox(main)->click(); // only Exit keeps this
        exitRun(std::move(run));
        EXPECT_EQ(StoredSignIn(), alice) << "the sign-out forgot nothing";
    }
    {
        SCOPED_TRACE("the public address cannot be learned: the page waits for the person");
        // Fails that request with 503 for this run only; faults/clear below removes the rule
        // before the next run.
        standin_.control(
            QStringLiteral("faults"),
            {{"path", "/automation/n09230945.asp"}, {"action", "status"}, {"status", 503}});
        const qsizetype before = signIns();
        std::unique_ptr<Messenger> run = startRun();
        EXPECT_EQ(Shown(*run->mainWindow()), alice);
        EXPECT_FALSE(signsInByItself(*run->mainWindow()));
        EXPECT_EQ(signIns(), before);
        standin_.control(QStringLiteral("faults/clear"));
        exitRun(std::move(run));
        EXPECT_EQ(StoredSignIn(), alice);
    }
    {
        SCOPED_TRACE("the next run signs in by itself; then remember is unticked before Exit");
        const qsizetype before = signIns();
        std::unique_ptr<Messenger> run = startRun();
        MainWindow* main = run->mainWindow();
        EXPECT_EQ(Shown(*main), alice);
        ASSERT_TRUE(WaitUntil([&] { return main->contactPageShown(); })) << "no sign-in by itself";
        // Exactly one login: the sign-in by itself, with no retry.
        EXPECT_EQ(signIns(), before + 1);
        test::RememberBox(main)->click();
        // Unticking remember also unticks automatic sign-in and disables it.
        EXPECT_FALSE(test::AutoSignInBox(main)->isChecked());
        EXPECT_FALSE(test::AutoSignInBox(main)->isEnabled());
        exitRun(std::move(run));
        EXPECT_EQ(StoredSignIn(), nothing) << "the address and the password stay behind";
    }
    {
        SCOPED_TRACE("the last run finds nothing and waits");
        const qsizetype before = signIns();
        std::unique_ptr<Messenger> run = startRun();
        EXPECT_EQ(Shown(*run->mainWindow()), nothing);
        EXPECT_FALSE(signsInByItself(*run->mainWindow()));
        // With nothing remembered, no login request is made.
        EXPECT_EQ(signIns(), before);
    }
}
