// The chat window on its own, with a session double: tabs, what a line does to the window, the
// send path with each outcome, logs, the links and the input's keyboard. The same window against
// the stand-in is in tests/app/ui.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "conversation/chat_log.h"
#include "conversation/emoticons.h"
#include "conversation/shown_text.h"
#include "conversation/ui/chat_input.h"
#include "conversation/ui/chat_session.h"
#include "conversation/ui/chat_tab.h"
#include "conversation/ui/chat_tab_names.h"
#include "conversation/ui/chat_window.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/emoticon_picker.h"
#include "conversation/ui/link_label.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"
#include "support/qt_printers.h"
#include "support/shipped_languages.h"
#include "support/temp_home.h"

using namespace quillo;

namespace {

// The user's own id: ownId reports it, chatLogPath builds each log path from it, and a line sent
// from it counts as the user's own.
const ContactId kMe(100001);
const ContactId kZoe(4242);
const ContactId kBob(77);

// Answers the window's questions from public fields the tests set, and records each send, status
// post and history clear in lists the tests check afterwards.
class FakeSession final : public ChatSession {
public:
    // The name comes back still escaped; the own-line test expects the window to decode the escape
    // before it shows the name in the view.
    QString ownEscapedName() const override { return QStringLiteral("Al \\u00ee"); }
    ContactId ownId() const override { return kMe; }
    // Read by the clear-history link: while this is true the window refuses at once and asks no
    // question.
    bool historyLoading() const override { return loading; }
    // Read when a send outcome arrives: with NotSent and this true, the window says nothing in the
    // status bar and leaves the input read-only.
    bool sessionEnding() const override { return ending; }
    // Each entry pairs the recipient with the markup the window built from the input, so tests
    // compare exactly what would go out.
    void sendMessage(ContactId to, const QString& markup) override { sent.append({to, markup}); }
    // One entry per send, holding the tab count the window reported; with one open tab a single
    // send gives {1}.
    void postChattingStatus(int tabCount) override { statusTabCounts.append(tabCount); }
    void clearHistory(ContactId with) override { cleared.append(with); }
    // The real path for this pair, so the log tests can find it again in the status bar.
    QString chatLogPath(ContactId with) const override { return ChatLogPath(kMe, with); }
    // The callback is dropped, so no picture ever reaches the window in these tests.
    void fetchFriendPicture(ContactId, QSize, QObject*, std::function<void(QImage)>) override {}

    bool loading = false;
    bool ending = false;
    QList<QPair<ContactId, QString>> sent;
    QList<int> statusTabCounts;
    QList<ContactId> cleared;
};

// Builds a live line in the friend's own conversation, which the window announces. The name is
// passed escaped, as the session sends it, and the default time is all digits; one test passes a
// time that is not.
ChatMessage friendLine(ContactId from, const QString& name, const QString& text,
                       const QString& time = QStringLiteral("1262304000000")) {
    ChatMessage m;
    m.conversation = from;
    m.from = from;
    m.fromName = name;
    m.text = text;
    m.time = time;
    m.live = true;
    return m;
}

// An empty string for a file that cannot be opened, so a contains check then fails instead of the
// test stopping.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Members are built in declaration order: home, strings, settings and session exist before the
// window that takes them, and the dialog fields are ready before the constructor body hands the
// hooks over.
class ChatWindowTest : public ::testing::Test {
protected:
    ChatWindowTest()
        : window_(session_, strings_, settings_, EmoticonFolderUrl(QStringLiteral("/opt/q/"))) {
        // Every dialog the window would open goes through these hooks, so none blocks: confirm
        // records the question and answers with answer_, saveFileName returns savePath_, and
        // inform records the text.
        ChatWindowDialogs dialogs;
        dialogs.confirm = [this](QWidget*, const QString& q) {
            questions_.append(q);
            return answer_;
        };
        dialogs.saveFileName = [this](QWidget*) { return savePath_; };
        dialogs.inform = [this](QWidget*, const QString& text) { informed_.append(text); };
        window_.setDialogs(dialogs);
    }

    ChatTab* zoeTab() { return window_.tabOf(kZoe); }
    // openChatWith with a name opens the tab online: later tests find its input, send button and
    // emoticon button enabled.
    ChatTab* openOnline(ContactId id, const QString& name) {
        window_.openChatWith(id, name);
        return window_.tabOf(id);
    }
    // Each press carries the character as its text and no key code, so the input takes it as
    // typed, in whatever bold or underline format is on.
    void type(ChatTab* tab, const QString& text) {
        tab->input()->setFocus();
        // Key by key, as typed; QTest::keyClicks knows only ASCII.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(tab->input(), &press);
        }
    }
    // Plain Return sends; the same key with Shift breaks the line instead.
    void pressEnter(ChatTab* tab) { QTest::keyClick(tab->input(), Qt::Key_Return); }
    // Plain text only; tests that look for emoticon pictures read toHtml.
    QString shown(ChatTab* tab) { return tab->view()->toPlainText(); }

    test::TempHome home_;
    LanguageStrings strings_;
    Settings settings_;
    FakeSession session_;
    ChatWindow window_;
    QStringList questions_;
    bool answer_ = true;
    QString savePath_;
    QStringList informed_;
};

} // namespace

// The window is hidden before the line comes, to show that a friend's line brings it back while
// the tab the user had stays in front.
TEST_F(ChatWindowTest, AFriendsLineOpensATabWithoutTakingTheActiveOne) {
    ChatTab* bob = openOnline(kBob, QStringLiteral("Bob"));
    window_.hide();
    window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("Hi :) ")),
                        {QStringLiteral("Zoë"), true});
    ASSERT_NE(zoeTab(), nullptr);
    EXPECT_TRUE(window_.isVisible()) << "a hidden window comes back";
    EXPECT_EQ(window_.activeTab(), bob);
    EXPECT_EQ(window_.pages()->indexOf(zoeTab()), 1) << "at the end of the row";
    EXPECT_EQ(zoeTab()->image(), TabImage::Unread);
    EXPECT_EQ(window_.tabCaption(zoeTab()), QStringLiteral("Zoë"));
    // The count in brackets is the one unread tab; the rest of the title names the tab in front.
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("(1) Quillo for Facebook - Bob"));
    EXPECT_EQ(zoeTab()->statusText(), QStringLiteral("Zoë  is online."));
    EXPECT_TRUE(zoeTab()->saveLink()->isEnabled());
    EXPECT_EQ(window_.statusText(), QStringLiteral("Message received from Zoë"));
    EXPECT_TRUE(shown(zoeTab()).contains(QStringLiteral("Zoë (")));

    // The person brings the window to the front and turns to the tab.
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    window_.pages()->setCurrentWidget(zoeTab());
    // Only once the window is active and the tab is current does Unread turn to Online, and the
    // count leaves the title.
    EXPECT_EQ(zoeTab()->image(), TabImage::Online) << "read once it is looked at";
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Zoë"));
}

TEST_F(ChatWindowTest, ALineFromAFriendNotOnlineShowsTheOfflineTab) {
    // With no friend details, the tab opens offline, and its input and emoticon button stay off.
    window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("hello")), {});
    ASSERT_NE(zoeTab(), nullptr);
    window_.activateWindow(); // in front, the line is read
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    EXPECT_EQ(zoeTab()->image(), TabImage::Offline);
    EXPECT_EQ(zoeTab()->statusText(), QStringLiteral("Zoë  is offline."));
    EXPECT_FALSE(zoeTab()->input()->isEnabled());
    EXPECT_FALSE(zoeTab()->emoticonButton()->isEnabled());

    // Presence alone turns on the controls the offline tab had off and changes the tab's status
    // line.
    window_.setConversationPresence(kZoe, true);
    EXPECT_EQ(zoeTab()->image(), TabImage::Online);
    EXPECT_TRUE(zoeTab()->input()->isEnabled());
    EXPECT_TRUE(zoeTab()->sendButton()->isEnabled());
    EXPECT_EQ(zoeTab()->statusText(), QStringLiteral("Zoë  is online."));
}

TEST_F(ChatWindowTest, HostileTextShowsAsTypedInTheView) {
    // Each text arrives escaped, as the session sends it; the view must show the decoded
    // characters as plain text, a broken escape as it came, and none may stop the lines after it.
    const QString texts[] = {
        QStringLiteral("\\u003cscript>alert(1)\\u003c/script>"),
        QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\">"),
        QStringLiteral("&lt;b&gt;not bold&lt;/b&gt;"),
        QStringLiteral("broken \\u00"),
        QStringLiteral("lone \\ud800 surrogate"),
    };
    for (const QString& text : texts)
        window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), text),
                            {QStringLiteral("Zoë"), true});
    const QString view = shown(zoeTab());
    EXPECT_TRUE(view.contains(QStringLiteral("<script>alert(1)</script>")));
    EXPECT_TRUE(view.contains(QStringLiteral("<img src=\"http://127.0.0.1:9/x.png\">")));
    EXPECT_TRUE(view.contains(QStringLiteral("<b>not bold</b>")));
    EXPECT_TRUE(view.contains(QStringLiteral("broken \\u00")));
    // The image tag may appear only as text: the view's HTML must hold no image element built from
    // it.
    const QString html = zoeTab()->view()->toHtml();
    EXPECT_FALSE(html.contains(QStringLiteral("<img src=\"http"))) << "no live element";
}

TEST_F(ChatWindowTest, ALineWhoseTimeIsNotANumberIsShownWithoutATime) {
    // A time that is not all digits is left out, so the name and colon are followed straight by
    // the text.
    window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("still here"),
                                   QStringLiteral("12:00")),
                        {QStringLiteral("Zoë"), true});
    EXPECT_TRUE(shown(zoeTab()).contains(QStringLiteral("Zoë:\nstill here")));
}

TEST_F(ChatWindowTest, AReplayedLineIsShownButNotAnnounced) {
    // live off and replayed on: the line goes into the view with nothing in the status bar.
    ChatMessage replayed = friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("earlier"));
    replayed.live = false;
    replayed.replayed = true;
    window_.showMessage(replayed, {QStringLiteral("Zoë"), true});
    EXPECT_TRUE(shown(zoeTab()).contains(QStringLiteral("earlier")));
    EXPECT_TRUE(window_.statusText().isEmpty());
}

// The user's own line, back in a replay: unlike a friend's line it brings its conversation's tab
// to the front. The friend details here mark the friend offline, and the <Br> tag becomes a line
// break.
TEST_F(ChatWindowTest, TheUsersOwnReplayedLineGoesToItsConversationInFront) {
    openOnline(kBob, QStringLiteral("Bob"));
    ChatMessage own;
    own.conversation = kZoe;
    own.from = kMe;
    own.fromName = session_.ownEscapedName();
    own.text = QStringLiteral("see you<Br>tomorrow");
    own.time = QStringLiteral("1262304000000");
    own.own = true;
    window_.showMessage(own, {QStringLiteral("Zoë"), false});
    ASSERT_NE(zoeTab(), nullptr);
    EXPECT_EQ(window_.activeTab(), zoeTab());
    EXPECT_EQ(window_.tabCaption(zoeTab()), QStringLiteral("Zoë"));
    EXPECT_EQ(zoeTab()->image(), TabImage::Offline);
    EXPECT_TRUE(shown(zoeTab()).contains(QStringLiteral("Al î (")));
    EXPECT_TRUE(shown(zoeTab()).contains(QStringLiteral("see you\ntomorrow")));
    // Bob's tab was in front before, yet gets nothing of Zoë's line.
    EXPECT_TRUE(window_.tabOf(kBob)->view()->document()->isEmpty());
}

// Bold is on only while the first word is typed, so the markup puts that word between asterisks
// with a space on each side and the rest follows as typed.
TEST_F(ChatWindowTest, SendShowsAndSendsTheTextAsTyped) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    tab->toggleBold();
    type(tab, QStringLiteral("Привет"));
    tab->toggleBold();
    type(tab, QStringLiteral(" <3 "));
    pressEnter(tab);
    ASSERT_EQ(session_.sent.size(), 1);
    EXPECT_EQ(session_.sent[0].first, kZoe);
    EXPECT_EQ(session_.sent[0].second, QStringLiteral(" *Привет*  <3 "));
    EXPECT_EQ(session_.statusTabCounts, QList<int>{1});
    // After Enter the input empties and locks and the send button turns off, until onMessageSent
    // reports an outcome.
    EXPECT_TRUE(tab->input()->toPlainText().isEmpty());
    EXPECT_TRUE(tab->input()->isReadOnly()) << "until the outcome";
    EXPECT_FALSE(tab->sendButton()->isEnabled());
    EXPECT_TRUE(shown(tab).contains(QStringLiteral("Привет")));
    // The emoticon in the typed line is shown in the view as a picture file, seen only in the
    // HTML.
    EXPECT_TRUE(zoeTab()->view()->toHtml().contains(QStringLiteral("ref20.gif")));
    EXPECT_TRUE(window_.statusText().isEmpty()) << "one's own line announces nothing";

    // Sent unlocks the input and the button again and says so in the status bar.
    window_.onMessageSent(kZoe, session_.sent[0].second, SendOutcome::Sent);
    EXPECT_EQ(window_.statusText(), QStringLiteral("Message sent."));
    EXPECT_FALSE(tab->input()->isReadOnly());
    EXPECT_TRUE(tab->sendButton()->isEnabled());
}

// Enter with nothing typed adds nothing to the view and sends nothing, yet still turns the save
// link on.
TEST_F(ChatWindowTest, EnterInAnEmptyInputSendsNothingButOffersToSave) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    EXPECT_FALSE(tab->saveLink()->isEnabled());
    pressEnter(tab);
    EXPECT_TRUE(session_.sent.isEmpty());
    EXPECT_TRUE(tab->saveLink()->isEnabled());
    EXPECT_TRUE(tab->view()->document()->isEmpty());
}

TEST_F(ChatWindowTest, EachOutcomeOfASend) {
    struct Case {
        SendOutcome outcome;
        bool ending;
        const char* status; // the status bar afterwards
        bool notice;        // the undelivered notice in the conversation
        bool inputWritable;
    };
    // Only Sent and a NotSent without an ending session speak in the status bar; Offline instead
    // adds a notice to the conversation; a NotSent during an ending session leaves the input
    // locked.
    const Case cases[] = {
        {SendOutcome::Sent, false, "Message sent.", false, true},
        {SendOutcome::Offline, false, "", false, true},
        {SendOutcome::NotSent, false, "No reponsding from server. Send message fail!", false, true},
        {SendOutcome::NotSent, true, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        // Each case starts from a new tab so that an earlier case's notice cannot match.
        window_.removeAllTabs();
        ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
        type(tab, QStringLiteral("are you there?"));
        pressEnter(tab);
        // Cleared after Enter so that only what the outcome writes is compared.
        window_.clearStatus();
        // Ending is set only around the outcome call, so the next case opens its tab and sends
        // with a running session.
        session_.ending = c.ending;
        window_.onMessageSent(kZoe, QStringLiteral("are you there?"), c.outcome);
        session_.ending = false;
        EXPECT_EQ(window_.statusText(), QLatin1String(c.status));
        EXPECT_EQ(!tab->input()->isReadOnly(), c.inputWritable);
        EXPECT_TRUE(shown(tab).contains(QStringLiteral("are you there?"))) << "kept in the view";
        if (c.outcome == SendOutcome::Offline) {
            EXPECT_TRUE(shown(tab).contains(QStringLiteral(
                "Zoë is no longer online. Following message \"are you there?\" has not been "
                "sent.")));
        }
    }
}

// A notice for a conversation with no tab, or for the user's own id, is ignored; a stop clears
// only the typing notice, not a message notice that came after it.
TEST_F(ChatWindowTest, TypingNoticesNameTheTabAndEndWhenTheFriendStops) {
    openOnline(kZoe, QStringLiteral("Alice"));
    window_.clearStatus();
    window_.showTypingNotice(kBob, true);
    window_.showTypingNotice(kMe, true);
    EXPECT_TRUE(window_.statusText().isEmpty()) << "no tab, or the user's own id";
    window_.showTypingNotice(kZoe, true);
    EXPECT_EQ(window_.statusText(), QStringLiteral("Alice is typing message..."));
    window_.showTypingNotice(kZoe, false);
    EXPECT_TRUE(window_.statusText().isEmpty());
    window_.showMessage(friendLine(kZoe, QStringLiteral("Alice"), QStringLiteral("x")),
                        {QStringLiteral("Alice"), true});
    window_.showTypingNotice(kZoe, false);
    EXPECT_EQ(window_.statusText(), QStringLiteral("Message received from Alice"))
        << "a stop does not take away another notice";
}

// Each click flips one flag and the button's formatOn property follows it: two bold clicks give 0,
// bold and underline together give 3.
TEST_F(ChatWindowTest, BoldAndUnderlineButtonsKeepTheirMask) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    auto* bold = tab->findChild<QToolButton*>(QString::fromLatin1(chat_tab_names::kBoldButton));
    auto* underline =
        tab->findChild<QToolButton*>(QString::fromLatin1(chat_tab_names::kUnderlineButton));
    bold->click();
    bold->click();
    EXPECT_EQ(tab->formatMask(), 0);
    EXPECT_FALSE(bold->property("formatOn").toBool());
    bold->click();
    underline->click();
    EXPECT_EQ(tab->formatMask(), 3);
    EXPECT_TRUE(underline->property("formatOn").toBool());
    type(tab, QStringLiteral("x"));
    pressEnter(tab);
    // Both formats wrap the text, underline inside bold, with the same spaces as a bold-only send;
    // value(0) gives an empty pair if nothing was sent, so the check fails instead of crashing.
    EXPECT_EQ(session_.sent.value(0).second, QStringLiteral(" * _x_ * "));
    EXPECT_TRUE(tab->input()->currentCharFormat().fontUnderline()) << "kept for the next line";
    EXPECT_EQ(tab->input()->currentCharFormat().fontWeight(), QFont::Bold);
}

// Inserted text past kMaxLength is cut, so 1200 characters leave kMaxLength. Shift+Return goes out
// as a newline then a carriage return, and shows as one line break.
TEST_F(ChatWindowTest, TheInputHoldsAThousandCharactersAndShiftEnterBreaksTheLine) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    tab->input()->insertPlainText(QString(1200, u'a'));
    EXPECT_EQ(tab->input()->length(), ChatInput::kMaxLength);
    tab->input()->clear();
    type(tab, QStringLiteral("one"));
    QTest::keyClick(tab->input(), Qt::Key_Return, Qt::ShiftModifier);
    type(tab, QStringLiteral("two"));
    pressEnter(tab);
    EXPECT_EQ(session_.sent.value(0).second, QStringLiteral("one\n\rtwo"));
    EXPECT_TRUE(shown(tab).contains(QStringLiteral("one\ntwo")));
}

TEST_F(ChatWindowTest, PickedEmoticonGoesIntoTheActiveInputAtTheCaret) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    type(tab, QStringLiteral("Hi"));
    // The chosen text, spaces included, goes in at the caret of the input in front: after Hi the
    // input reads "Hi :) ".
    emit window_.emoticonPicker()->emoticonChosen(QStringLiteral(" :) "));
    EXPECT_EQ(tab->input()->toPlainText(), QStringLiteral("Hi :) "));
    pressEnter(tab);
    EXPECT_TRUE(tab->view()->toHtml().contains(QStringLiteral("ref1.png")));
}

// The session could not write a line's log: the status bar names the file, after whatever the
// lines still being taken in have to say.
TEST_F(ChatWindowTest, ALogThatCannotBeWrittenIsNamedInTheStatusBar) {
    // The path only appears in text; nothing is written to it.
    const QString path = QStringLiteral("/home/al/100001_4242.htm");
    window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("kept")),
                        {QStringLiteral("Zoë"), true});
    window_.showChatLogFailure(path, QStringLiteral("Is a directory"));
    EXPECT_TRUE(shown(zoeTab()).contains(QStringLiteral("kept")));
    EXPECT_TRUE(window_.statusText().contains(path)) << window_.statusText().toStdString();

    window_.clearStatus();
    // 500 lines are more than one slice takes, so some still wait when the failure comes; the
    // failure must then wait until they are in.
    QList<ChatMessage> burst;
    for (int i = 0; i < 500; ++i) {
        burst.append(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("n%1").arg(i)));
        burst.last().conversationFriend = {QStringLiteral("Zoë"), true};
    }
    window_.showMessages(burst);
    ASSERT_GT(window_.waitingLines(), 0);
    window_.showChatLogFailure(path, QStringLiteral("Is a directory"));
    EXPECT_FALSE(window_.statusText().contains(path)) << "not while lines still come in";
    // Runs the event loop until the slices drain, with a bound so that a stuck queue fails the
    // test instead of hanging it.
    for (int i = 0; i < 100000 && window_.waitingLines() > 0; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(window_.waitingLines(), 0);
    EXPECT_TRUE(window_.statusText().contains(path)) << window_.statusText().toStdString();
}

// Three clicks: while history loads nothing is asked; a No leaves the session and the view alone;
// a Yes has the session clear and empties the view, which turns save off but leaves clear on.
TEST_F(ChatWindowTest, ClearHistoryAsksThenClearsTheSessionAndTheView) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("a")),
                        {QStringLiteral("Zoë"), true});

    session_.loading = true;
    emit tab->clearLink()->clicked();
    EXPECT_TRUE(questions_.isEmpty()) << "refused while the history is replayed";
    session_.loading = false;

    answer_ = false;
    emit tab->clearLink()->clicked();
    EXPECT_EQ(questions_.value(0),
              QStringLiteral("Are you sure you wish to clear the chat history with Zoë?"));
    EXPECT_TRUE(session_.cleared.isEmpty());
    EXPECT_FALSE(tab->view()->document()->isEmpty());

    answer_ = true;
    emit tab->clearLink()->clicked();
    EXPECT_EQ(session_.cleared, QList<ContactId>{kZoe}) << "the session clears the log too";
    EXPECT_TRUE(tab->view()->document()->isEmpty());
    EXPECT_FALSE(tab->saveLink()->isEnabled());
    EXPECT_TRUE(tab->clearLink()->isEnabled());
}

// Run with auto clear off, then on: closing hides the window and keeps both tabs, and with auto
// clear on only Zoë's conversation, the one with a line, is cleared.
TEST_F(ChatWindowTest, ClosingWithAutoClearClearsOnlyConversationsWithContent) {
    for (const bool autoClear : {false, true}) {
        SCOPED_TRACE(autoClear);
        window_.removeAllTabs();
        session_.cleared.clear();
        settings_.AutoClearHistory = autoClear;
        openOnline(kBob, QStringLiteral("Bob")); // nothing said
        window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("a")),
                            {QStringLiteral("Zoë"), true});
        window_.close();
        EXPECT_TRUE(window_.isHidden());
        EXPECT_EQ(window_.tabs().size(), 2) << "closing only hides";
        EXPECT_EQ(session_.cleared, autoClear ? QList<ContactId>{kZoe} : QList<ContactId>{});
    }
}

// A tab goes away once the event loop runs after its click; the title then names the tab left, and
// closing the last one hides the window.
TEST_F(ChatWindowTest, TheCloseButtonClosesItsTabAndTheLastOneHidesTheWindow) {
    ChatTab* zoe = openOnline(kZoe, QStringLiteral("Zoë"));
    openOnline(kBob, QStringLiteral("Bob"));
    zoe->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_.tabOf(kZoe), nullptr);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Bob"));
    window_.tabOf(kBob)->closeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_.tabs().isEmpty());
    EXPECT_TRUE(window_.isHidden());
}

// An empty conversation is not saved and says nothing; one with a line is written and reported; a
// path in a missing folder gives the failure message.
TEST_F(ChatWindowTest, SaveConversationWritesTheViewOrSaysItCouldNot) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    savePath_ = home_.path() + QStringLiteral("/saved.htm");
    emit tab->saveLink()->clicked();
    EXPECT_TRUE(informed_.isEmpty()) << "an empty conversation is not saved";

    window_.showMessage(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("keep me")),
                        {QStringLiteral("Zoë"), true});
    emit tab->saveLink()->clicked();
    EXPECT_EQ(informed_.value(0), QStringLiteral("Conversation saved successfully!"));
    EXPECT_TRUE(readFile(savePath_).contains(QStringLiteral("keep me")));

    savePath_ = home_.path() + QStringLiteral("/no/such/folder/saved.htm");
    emit tab->saveLink()->clicked();
    EXPECT_TRUE(informed_.value(1).startsWith(QStringLiteral("The conversation could not")));
}

// The texts the window makes itself come from the language strings of the moment they show: the
// strings change after the window was made, and a file without the later keys shows them in
// English.
TEST_F(ChatWindowTest, ItsOwnTextsAreInTheLanguageInUse) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    // The status bar names the log with the platform's separators.
    const QString logPath = QDir::toNativeSeparators(ChatLogPath(kMe, kZoe));
    const auto line = [](const QString& text) {
        return friendLine(kZoe, QStringLiteral("Zo\\u00eb"), text);
    };
    const QString unsaved = home_.path() + QStringLiteral("/no/such/folder/saved.htm");
    // A slice that used its whole share (a slow machine) leaves what comes in the same turn of
    // the event loop to the next one; the cases do not run the loop between them.
    const auto takeInQueued = [] { QCoreApplication::processEvents(); };
    const struct {
        const char* what;
        LanguageKey key;
        QStringList values; // a system's reason at the end is left out
        std::function<QString()> show;
    } cases[] = {
        {"a line whose log cannot be written",
         LanguageKey::msgChatLogWriteFail,
         {logPath},
         [&] {
             window_.showMessage(line(QStringLiteral("one")), {QStringLiteral("Zoë"), true});
             window_.showChatLogFailure(ChatLogPath(kMe, kZoe), QStringLiteral("Is a directory"));
             return window_.statusText();
         }},
        {"a burst whose log cannot be written",
         LanguageKey::msgChatLogWriteFail,
         {logPath},
         [&] {
             ChatMessage two = line(QStringLiteral("two"));
             two.conversationFriend = {QStringLiteral("Zoë"), true};
             window_.showMessages({two});
             window_.showChatLogFailure(ChatLogPath(kMe, kZoe), QStringLiteral("Is a directory"));
             takeInQueued();
             return window_.statusText();
         }},
        {"a message cut in the view",
         LanguageKey::msgMessageCut,
         {QStringLiteral("7")},
         [&] {
             // The line is 7 characters past the longest shown, so the view cuts those 7 and its
             // notice names that count.
             window_.showMessage(line(QString(kLongestShownMessage + 7, u'a')),
                                 {QStringLiteral("Zoë"), true});
             return shown(tab);
         }},
        {"messages the service dropped",
         LanguageKey::msgMessagesMissed,
         {},
         [&] {
             // The notice is taken in through the event loop, so the loop runs once before the
             // view is read.
             window_.showMessagesMayBeMissing(kZoe);
             takeInQueued();
             return shown(tab);
         }},
        {"a conversation that cannot be saved",
         LanguageKey::msgSaveConversationFail,
         {QDir::toNativeSeparators(unsaved)},
         [&] {
             window_.showMessage(line(QStringLiteral("three")), {QStringLiteral("Zoë"), true});
             savePath_ = unsaved;
             emit tab->saveLink()->clicked();
             return informed_.value(0);
         }},
    };
    // Every shipped language in turn replaces the strings the window already holds; each case then
    // checks whether this language translates the later keys, and that the shown text holds the
    // key's text formatted with the case's values.
    for (const test::LanguageCase& language : test::kLanguageCases) {
        strings_ = language.strings();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language.name) + ": " + c.what);
            EXPECT_EQ(strings_.text(c.key) != DefaultLanguageText(c.key),
                      language.translatesLaterKeys);
            // Status, view and dialog texts are cleared before each case so only its own text is
            // compared.
            window_.clearStatus();
            tab->view()->clearConversation();
            informed_.clear();
            const QString shownText = c.show();
            const QString expected = strings_.format(c.key, c.values);
            EXPECT_TRUE(shownText.contains(expected))
                << shownText.left(300).toStdString() << "\n  lacks: " << expected.toStdString();
        }
    }
}

// In tab text a single ampersand marks a shortcut, so the window doubles it there; the title shows
// the name as it is.
TEST_F(ChatWindowTest, ANameWithAnAmpersandShowsInTheTabRowAsItIs) {
    openOnline(kZoe, QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(window_.pages()->tabText(0), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Quillo for Facebook - Tom & Jerry"));
}

// A burst: the window takes in a slice at a time, so it never freezes, and every line reaches
// the view once, in order, with the user's own line after those that came first.
TEST_F(ChatWindowTest, ABurstIsTakenInSliceBySliceWholeAndInOrder) {
    ChatTab* tab = openOnline(kZoe, QStringLiteral("Zoë"));
    QList<ChatMessage> burst;
    // The dot after each number keeps n1. from matching inside n10. or n100., so each line's count
    // is exact.
    for (int i = 1; i <= 3000; ++i) {
        burst.append(friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("n%1.").arg(i)));
        burst.last().conversationFriend = {QStringLiteral("Zoë"), true};
    }
    int attention = 0;
    // Counts attentionWanted; 3000 lines under 100 signals means the signal goes out per slice,
    // not per line.
    QObject::connect(&window_, &ChatWindow::attentionWanted, [&] { ++attention; });
    window_.showMessages(burst);
    EXPECT_GT(window_.waitingLines(), 0) << "not all at once";
    EXPECT_LT(window_.waitingLines(), 3000) << "the first slice at once";

    // The user answers in the middle of it: the answer follows every line that arrived.
    type(tab, QStringLiteral("mine"));
    // Sending takes in every waiting line first, so the user's line lands after all 3000.
    pressEnter(tab);
    EXPECT_EQ(window_.waitingLines(), 0);
    ChatMessage last = friendLine(kZoe, QStringLiteral("Zo\\u00eb"), QStringLiteral("last."));
    last.conversationFriend = {QStringLiteral("Zoë"), true};
    window_.showMessages({last});
    // A later line and the missed-messages notice go through the queue too, so the loop runs until
    // it is empty.
    window_.showMessagesMayBeMissing(kZoe);
    for (int i = 0; i < 1000 && window_.waitingLines() > 0; ++i)
        QCoreApplication::processEvents();

    const QString view = shown(tab);
    qsizetype at = 0;
    // Each line must occur once and be found at or after the previous one; indexOf returns -1 when
    // it is missing past that point, which fails the check.
    for (int i = 1; i <= 3000; ++i) {
        const QString line = QStringLiteral("n%1.").arg(i);
        ASSERT_EQ(view.count(line), 1) << line.toStdString();
        const qsizetype next = view.indexOf(line, at);
        ASSERT_GT(next, at - 1) << line.toStdString() << " out of order";
        at = next;
    }
    EXPECT_GT(view.indexOf(QStringLiteral("mine")), at);
    EXPECT_GT(view.indexOf(QStringLiteral("last.")), view.indexOf(QStringLiteral("mine")));
    EXPECT_TRUE(view.contains(QStringLiteral("may have been missed")));
    // The limit allows for one signal per slice for however many slices 3000 lines take.
    EXPECT_LT(attention, 100) << "once per slice, not once per line";
}
