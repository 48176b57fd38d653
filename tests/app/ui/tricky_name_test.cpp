// One friend's name, written with every escape the service lets through, read alike by every
// view of the window program: the contact tree, the chat window's tab and its presence line,
// and the presence notice that the dispatcher raises when she leaves. The console reads the
// same name the same way (tests/console).
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "contacts/ui/buddy_tree.h"
#include "conversation/ui/chat_tab.h"
#include "conversation/ui/chat_window.h"
#include "desktop/ui/notify_dialog.h"
#include "harness/demo_accounts.h"
#include "harness/tricky_name.h"
#include "signed_in_messenger.h"

using namespace quillo;
using namespace quillo::test;

namespace {

StandInProcess::Options trickyStandIn(const QTemporaryDir& folder) {
    StandInProcess::Options options;
    options.dataFile = DemoDataWithTrickyZoe(folder.path());
    return options;
}

class TrickyNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString();
        auto store = std::make_unique<MemorySettingsStore>();
        WriteAccountConsent(*store, kAliceEmail, false);
        messenger_ = std::make_unique<Messenger>(std::move(store), standin_.endpoints());
        messenger_->start();
        ASSERT_TRUE(WaitUntil([this] { return main() && main()->isVisible(); }));
        ASSERT_TRUE(SignInAsAlice(*messenger_));
    }

    MainWindow* main() { return messenger_->mainWindow(); }
    BuddyTree* tree() { return main()->findChild<BuddyTree*>(); }

    TempHome home_;
    QTemporaryDir data_;
    StandInProcess standin_{trickyStandIn(data_)};
    std::unique_ptr<Messenger> messenger_;
};

} // namespace

TEST_F(TrickyNameTest, TheTreeTheChatWindowAndTheNoticesReadOneNameAlike) {
    const ContactId zoe = ContactId::fromText(kZoe);
    const QModelIndex node = tree()->findBuddyNode(tree()->onlineGroup(), zoe);
    ASSERT_TRUE(node.isValid());
    EXPECT_EQ(node.data().toString(), kTrickyNameShown) << node.data().toString().toStdString();

    // Her line names her in the tab (from the line) and in its presence line (from the roster).
    standin_.control(QStringLiteral("act"),
                     {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "hi"}}}});
    ChatWindow* chat = messenger_->chatWindow();
    ASSERT_TRUE(WaitUntil([&] { return chat->tabOf(zoe) != nullptr; }));
    ChatTab* tab = chat->tabOf(zoe);
    EXPECT_EQ(chat->tabCaption(tab), kTrickyNameShown);
    EXPECT_TRUE(tab->statusText().startsWith(kTrickyNameShown + u' '))
        << tab->statusText().toStdString();

    // She leaves; a line to her is refused, and the notice says who left.
    standin_.control(QStringLiteral("act"), {{"as", kZoe}, {"online", false}});
    messenger_->engine().sendMessage(zoe, QStringLiteral("still there?"));
    ASSERT_TRUE(
        WaitUntil([&] { return tree()->findBuddyNode(tree()->offlineGroup(), zoe).isValid(); }));
    QStringList notices;
    ASSERT_TRUE(WaitUntil([&] {
        notices.clear();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* notice = qobject_cast<NotifyDialog*>(window); notice && notice->isVisible())
                notices.append(notice->text());
        }
        return !notices.isEmpty();
    }));
    // The notice's small box shortens a long name; what it shows is read the same way.
    EXPECT_TRUE(notices.constFirst().startsWith(kTrickyNameShown.left(15)))
        << notices.join(u'|').toStdString();
    EXPECT_TRUE(tab->statusText().startsWith(kTrickyNameShown + u' '))
        << "the tab follows under the same name";
}
