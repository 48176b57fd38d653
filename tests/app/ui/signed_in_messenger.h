#pragma once
// The whole program (Messenger: engine, main window, contact tree, dispatcher, chat window and
// dialogs) against a stand-in of its own, signed in as alice with the Sign in button, as a
// person does. For the tests of tests/app/ui.

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "contacts/ui/buddy_tree.h"
#include "harness/standin_process.h"
#include "platform/memory_settings_store.h"
#include "prefs/settings.h"
#include "support/main_window_parts.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

namespace quillo::test {

inline const QString kAliceEmail = QStringLiteral("alice@quillo.test");

// Types alice's e-mail address and password into the login page and presses Sign in; true once
// the contact page shows and the replay of recent conversations is over.
inline bool SignInAsAlice(Messenger& messenger) {
    MainWindow* main = messenger.mainWindow();
    test::EmailField(main)->setText(kAliceEmail);
    test::PasswordField(main)->setText(QStringLiteral("alice"));
    test::SignInButton(main)->click();
    return WaitUntil(
        [&] { return main->contactPageShown() && !messenger.engine().historyLoading(); });
}

class SignedInMessengerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString();
        auto store = std::make_unique<MemorySettingsStore>();
        store_ = store.get();
        WriteAccountConsent(*store, kAliceEmail, false); // no question at sign-in
        messenger_ = std::make_unique<Messenger>(std::move(store), standin_.endpoints());
        messenger_->start();
        ASSERT_TRUE(WaitUntil([this] { return main() && main()->isVisible(); }));
        ASSERT_TRUE(SignInAsAlice(*messenger_));
        // Lines replayed from the service's history have arrived by the first held poll.
        ASSERT_TRUE(WaitUntil([this] { return standin_.waitForHeldPolls(1, 0); }));
    }

    MainWindow* main() { return messenger_->mainWindow(); }
    BuddyTree* tree() { return main()->findChild<BuddyTree*>(); }
    QModelIndex onlineNode(const QString& id) {
        return tree()->findBuddyNode(tree()->onlineGroup(), ContactId::fromText(id));
    }

    TempHome home_;
    StandInProcess standin_;
    MemorySettingsStore* store_ = nullptr; // the messenger's
    std::unique_ptr<Messenger> messenger_;
};

} // namespace quillo::test
