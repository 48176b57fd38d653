// The main window's commands that lead out of the program or show something of its own: Help,
// Home page and the login page's Forgot password open their pages in the web browser, About
// shows the about box until OK, Check for Update with a newer version published says so and
// opens the download page, and the fold button folds the recommendation panel.
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "app/ui/main_window_names.h"
#include "app/ui/messenger.h"
#include "contacts/ui/buddy_tree.h"
#include "conversation/ui/link_label.h"
#include "desktop/ui/about_box.h"
#include "desktop/ui/about_box_names.h"
#include "modal_answerer.h"
#include "platform/memory_settings_store.h"
#include "platform/ui/plain_text.h"
#include "prefs/language_detect.h"
#include "prefs/language_strings.h"
#include "signed_in_messenger.h"

using namespace quillo;
using namespace quillo::test;

namespace {

// The program on its login page, as after its start, with the pages it opens noted.
class HelpMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin_.started()) << standin_.problem().toStdString();
        messenger_ = std::make_unique<Messenger>(std::make_unique<MemorySettingsStore>(),
                                                 standin_.endpoints());
        messenger_->setUrlOpener([this](const QUrl& url) { opened_.append(url); });
        messenger_->start();
        ASSERT_TRUE(WaitUntil([this] { return main() && main()->isVisible(); }));
        boxes_ = std::make_unique<ModalAnswerer>(messenger_.get());
    }

    MainWindow* main() { return messenger_->mainWindow(); }
    QAction* command(const char* name) { return main()->findChild<QAction*>(QLatin1String(name)); }
    QString makerPage(const QString& path) const {
        return QStringLiteral("http://") + standin_.endpoints().makerWebHost + path;
    }

    TempHome home_;
    StandInProcess standin_;
    std::unique_ptr<Messenger> messenger_;
    std::unique_ptr<ModalAnswerer> boxes_;
    QList<QUrl> opened_;
};

} // namespace

TEST_F(HelpMenuTest, EachPageOpensInTheBrowserAtItsAddress) {
    const struct {
        const char* what;
        std::function<void()> act;
        QString page;
    } cases[] = {
        {"Help", [this] { command(main_window_names::kHelpCommand)->trigger(); },
         makerPage(QStringLiteral("/index.php?act=hlp&lang=") + DetectLanguage())},
        {"Home page", [this] { command(main_window_names::kHomePageCommand)->trigger(); },
         makerPage(QStringLiteral("/index.php?lang=en"))},
        {"Forgot password",
         [this] {
             auto* link = main()->findChild<LinkLabel*>(
                 QString::fromLatin1(main_window_names::kForgotPasswordLink));
             ASSERT_TRUE(link->isVisible());
             QTest::mouseClick(link, Qt::LeftButton);
         },
         standin_.endpoints().rootUrl() + QStringLiteral("/reset.php")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened_.clear();
        c.act();
        EXPECT_EQ(opened_, QList<QUrl>{QUrl(c.page)});
        EXPECT_TRUE(boxes_->seen.isEmpty()) << "a page opens without a question";
        EXPECT_TRUE(main()->isVisible());
    }
}

TEST_F(HelpMenuTest, AboutShowsTheProgramAndItsVersionUntilOk) {
    QString version;
    QWidget* owner = nullptr;
    boxes_->look = [&](QWidget* modal) {
        if (auto* about = qobject_cast<AboutBox*>(modal)) {
            version = about->findChild<QLabel*>(QString::fromLatin1(about_box_names::kVersionLabel))
                          ->text();
            owner = about->parentWidget();
        }
    };
    command(main_window_names::kAboutCommand)->trigger(); // returns when the box is closed
    EXPECT_EQ(boxes_->seen, QStringList{QStringLiteral("About")});
    EXPECT_EQ(version, QStringLiteral("Version ") + AboutBox::ownVersion());
    EXPECT_EQ(owner, main()) << "the box belongs over the main window";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(opened_.isEmpty());
}

// At start a newer version ends the program; asked for later, it only says so: the person may
// download it and go on meanwhile.
TEST_F(HelpMenuTest, CheckForUpdateWithANewerVersionSaysSoAndOpensTheDownloadPage) {
    standin_.control(QStringLiteral("settings"), {{"version", "1.362"}});
    bool ended = false;
    QObject::connect(messenger_.get(), &Messenger::finished, [&] { ended = true; });
    command(main_window_names::kCheckForUpdateCommand)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !boxes_->seen.isEmpty(); }));
    const LanguageStrings strings;
    EXPECT_EQ(boxes_->seen,
              QStringList{WithSingleLineBreaks(strings.text(LanguageKey::msgNewVersion))});
    EXPECT_EQ(opened_, QList<QUrl>{QUrl(makerPage(QStringLiteral("/download")))});
    EXPECT_TRUE(command(main_window_names::kCheckForUpdateCommand)->isEnabled());
    QTest::qWait(50);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(main()->isVisible());
}

// The fold button gives the contact tree the panel's room, and gives it back.
TEST(RecommendPanelFold, TheFoldButtonFoldsAndUnfoldsThePanel) {
    const LanguageStrings strings;
    MainWindow window(strings);
    Roster roster;
    auto* tree = new BuddyTree(roster, strings);
    window.setContactTree(tree);
    roster.load({{ContactId(1), QStringLiteral("Ann"), true}});
    window.resize(300, 600);
    window.showContactPage();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* panel =
        window.findChild<QWidget*>(QString::fromLatin1(main_window_names::kRecommendPanel));
    auto* fold =
        window.findChild<LinkLabel*>(QString::fromLatin1(main_window_names::kRecommendFoldButton));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(fold, nullptr);
    ASSERT_EQ(panel->height(), 75);
    const int treeHeight = tree->height();

    const struct {
        int panelHeight;
        const char* caption;
    } steps[] = {{30, "^"}, {75, "x"}, {30, "^"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.caption);
        QTest::mouseClick(fold, Qt::LeftButton);
        QTest::qWait(10); // the layout settles
        EXPECT_EQ(panel->height(), step.panelHeight);
        EXPECT_EQ(fold->text(), QLatin1String(step.caption));
        EXPECT_EQ(tree->height(), treeHeight + 75 - step.panelHeight);
        EXPECT_TRUE(fold->isVisible()) << "the button to unfold stays in reach";
    }
}
