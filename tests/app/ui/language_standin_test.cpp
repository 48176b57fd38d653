// The whole program with a language file installed where it looks for one: the texts the windows
// make themselves are in that language, and a file without the later keys shows those in
// English. The windows on their own are tested with the same files in their subsystems.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/ui/main_window_names.h"
#include "conversation/ui/chat_input.h"
#include "conversation/ui/chat_tab.h"
#include "conversation/ui/chat_window.h"
#include "conversation/ui/conversation_view.h"
#include "desktop/ui/tray_icon.h"
#include "prefs/language_detect.h"
#include "prefs/ui/option_dialog.h"
#include "prefs/ui/option_dialog_names.h"
#include "signed_in_messenger.h"
#include "support/shipped_languages.h"

using namespace quillo;
using namespace quillo::test;

namespace {

class LanguageStandInTest : public SignedInMessengerTest,
                            public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override {
        // The program's data folder, found through the user's data folder of the test's home;
        // the file has the name the program looks for on this machine.
        WriteLanguageFile(home_.path() + QStringLiteral("/data/" QUILLO_PROGRAM_NAME),
                          DetectLanguage() + QStringLiteral(".lang"), GetParam().bytes());
        strings_ = GetParam().strings();
        SignedInMessengerTest::SetUp();
    }

    // The text of key as the language file gives it (or English where it has none), with values.
    QString expected(LanguageKey key, const QStringList& values = {}) const {
        EXPECT_EQ(strings_.text(key) != DefaultLanguageText(key), GetParam().translatesLaterKeys)
            << LanguageKeyName(key).toStdString();
        return strings_.format(key, values);
    }

    LanguageStrings strings_;
};

} // namespace

TEST_P(LanguageStandInTest, TheMainWindowsOwnTextsAreInTheLanguageOfTheFile) {
    // The program read the file: an original key is German in either file.
    EXPECT_EQ(
        main()->findChild<QLabel*>(QString::fromLatin1(main_window_names::kIntroLabel))->text(),
        strings_.text(LanguageKey::msgIntro));
    EXPECT_NE(strings_.text(LanguageKey::msgIntro), DefaultLanguageText(LanguageKey::msgIntro));

    main()->showPasswordInFileNote();
    EXPECT_EQ(main()
                  ->findChild<QLabel*>(QString::fromLatin1(main_window_names::kPasswordInFileNote))
                  ->text(),
              expected(LanguageKey::msgPasswordInFile));

    // The consent cannot be stored: the box says so.
    store_->failWritesOf(kAliceEmail);
    QStringList boxes;
    auto* watcher = new QTimer(messenger_.get());
    QObject::connect(watcher, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            box->accept();
        }
    });
    watcher->start(20);
    OptionDialog* options = messenger_->optionDialog();
    QTimer::singleShot(0, options, [options] {
        QCheckBox* consent = options->box(option_dialog_names::kShowStatusBox);
        consent->setChecked(!consent->isChecked());
        options->findChild<QPushButton*>(QString::fromLatin1(option_dialog_names::kOkButton))
            ->click();
    });
    main()
        ->findChild<QAction*>(QString::fromLatin1(main_window_names::kPreferencesCommand))
        ->trigger();
    watcher->stop();
    ASSERT_EQ(boxes.size(), 1);
    // The store's own account of the failure comes last.
    EXPECT_TRUE(boxes[0].startsWith(expected(LanguageKey::msgConsentStoreFail)))
        << boxes[0].toStdString();

    main()->findChild<QAction*>(QString::fromLatin1(main_window_names::kSignOutCommand))->trigger();
    const QLabel* panel =
        main()->findChild<QLabel*>(QString::fromLatin1(main_window_names::kSigningPanel));
    EXPECT_EQ(panel->text(), expected(LanguageKey::msgSigningOut));
    EXPECT_TRUE(WaitUntil([&] { return !main()->signingPanelShown(); }));
}

// What a screen reader says for controls that show a sign, a picture or nothing is in the
// language of the file too.
TEST_P(LanguageStandInTest, ScreenReadersHearTheLanguageOfTheFile) {
    const auto name = [this](const char* objectName) {
        auto* widget = main()->findChild<QWidget*>(QLatin1String(objectName));
        return widget ? widget->accessibleName() : QStringLiteral("(no %1)").arg(objectName);
    };
    EXPECT_EQ(name(main_window_names::kRecommendFoldButton),
              expected(LanguageKey::msgAccessFoldRecommend));
    main()->toggleRecommendPanel();
    EXPECT_EQ(name(main_window_names::kRecommendFoldButton),
              expected(LanguageKey::msgAccessUnfoldRecommend));
    EXPECT_EQ(name(main_window_names::kBannerPicture), expected(LanguageKey::msgAccessBanner));
    EXPECT_EQ(tree()->accessibleName(), expected(LanguageKey::msgAccessContacts));

    const QModelIndex friendNode = tree()->model()->index(0, 0, tree()->onlineGroup());
    ASSERT_TRUE(friendNode.isValid());
    tree()->openChatWithNode(friendNode);
    ChatWindow* chat = messenger_->chatWindow();
    EXPECT_EQ(chat->pages()->accessibleName(), expected(LanguageKey::msgAccessConversations));
    EXPECT_EQ(chat->pages()->tabBar()->accessibleName(),
              expected(LanguageKey::msgAccessConversations));
    ChatTab* tab = chat->activeTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->input()->accessibleName(), expected(LanguageKey::msgAccessMessage));
    EXPECT_EQ(tab->view()->accessibleName(), expected(LanguageKey::msgAccessConversation));
    EXPECT_EQ(tab->closeButton()->accessibleName(),
              expected(LanguageKey::msgAccessCloseConversation));
}

// The tray's menu belongs to no window: the file reaches it only when the program takes it there.
TEST_P(LanguageStandInTest, TheTrayMenuIsInTheLanguageOfTheFile) {
    QStringList captions;
    for (const QAction* item : messenger_->trayIcon()->menu()->actions())
        captions.append(item->iconText()); // as read, without the mark of the menu's letter
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Rezidezo zori ruziva anzeigen"),
                                     QStringLiteral("Abmelden"), QStringLiteral("Beenden")}));
}

INSTANTIATE_TEST_SUITE_P(Langs, LanguageStandInTest, ::testing::ValuesIn(kLanguageCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& language) {
                             return language.param.translatesLaterKeys ? std::string("German")
                                                                       : std::string("OlderGerman");
                         });
