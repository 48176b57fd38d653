// Finding in a conversation, in a chat tab and in the log viewer, by keys as a person does it:
// Ctrl+F, typing, Enter and Shift+Enter round the matches, Escape back to where the keys were.
// The matches are painted over the view; the conversation itself never changes.
#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "conversation/chat_log.h"
#include "conversation/emoticons.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "conversation/ui/chat_input.h"
#include "conversation/ui/chat_log_viewer.h"
#include "conversation/ui/chat_tab.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/find_bar.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// Emoticons stand before the matches: each is one picture character in the view, which the
// matches' places must count as the view does.
const QString kFirstLine = u"Hi :) Café au lait"_s;
const QString kSecondLine = u"CAFE :D"_s;

QString viewLine(const QString& folderUrl, const QString& text) {
    return MessageViewBlock(kOtherPartyColor, u"Ann"_s, QString(),
                            MessageBodyHtml(text, folderUrl));
}

// The text under each highlight of the view, in order.
QStringList highlighted(const QTextEdit* view) {
    QStringList texts;
    for (const QTextEdit::ExtraSelection& selection : view->extraSelections())
        texts.append(selection.cursor.selectedText());
    return texts;
}

// Which highlight is painted as the current match, when exactly one is and every other one as a
// match; -1 otherwise.
int paintedAsCurrent(const QTextEdit* view) {
    int current = -1;
    const auto selections = view->extraSelections();
    for (int i = 0; i < selections.size(); ++i) {
        const QTextCharFormat& format = selections[i].format;
        if (format.foreground().color() != Qt::black)
            return -1;
        const QColor colour = format.background().color();
        if (colour == FindBar::currentColour() && current < 0)
            current = i;
        else if (colour != FindBar::matchColour())
            return -1;
    }
    return current;
}

// Whether the start of the current match shows in the view.
bool currentInView(const QTextEdit* view, const FindBar* bar) {
    QTextCursor at(view->document());
    at.setPosition(int(bar->matches().at(bar->currentMatch()).start));
    return view->viewport()->rect().contains(view->cursorRect(at).center());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

// The whole walk, the same in any window with a find bar: the view holds kFirstLine and
// kSecondLine (and lines between them enough to scroll), the keys are in keysFrom, and Escape
// gives them back there.
void findCafeByKeys(FindBar* bar, QTextEdit* view, QWidget* keysFrom) {
    const QString documentBefore = view->toHtml();
    // From the top, where the first match shows: finding starts from what the reader sees.
    view->verticalScrollBar()->setValue(0);
    keysFrom->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), keysFrom);
    EXPECT_FALSE(bar->isVisible());

    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible()) << "Ctrl+F opens the bar";
    EXPECT_EQ(QApplication::focusWidget(), bar->field()) << "with the keys in its field";
    EXPECT_EQ(bar->countLabel()->text(), QString());

    QTest::keyClicks(bar->field(), u"cafe"_s);
    EXPECT_EQ(highlighted(view), (QStringList{u"Café"_s, u"CAFE"_s}));
    EXPECT_EQ(bar->countLabel()->text(), u"1 of 2"_s);
    EXPECT_EQ(paintedAsCurrent(view), 0);
    EXPECT_TRUE(currentInView(view, bar));

    const struct {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* count;
        int current;
    } steps[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, "2 of 2", 1},
        {"Enter past the last", Qt::Key_Return, Qt::NoModifier, "1 of 2", 0},
        {"Shift+Enter before the first", Qt::Key_Return, Qt::ShiftModifier, "2 of 2", 1},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, "1 of 2", 0},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "2 of 2", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        press(step.key, step.modifiers);
        EXPECT_EQ(bar->countLabel()->text(), QLatin1String(step.count));
        EXPECT_EQ(bar->currentMatch(), step.current);
        EXPECT_EQ(paintedAsCurrent(view), step.current);
        EXPECT_TRUE(currentInView(view, bar)) << "the current match is scrolled into view";
        EXPECT_TRUE(bar->isVisible());
    }

    // Typing on looks again at once; a word that is nowhere says so.
    QTest::keyClick(bar->field(), Qt::Key_S);
    EXPECT_EQ(bar->countLabel()->text(), u"No matches"_s);
    EXPECT_TRUE(view->extraSelections().isEmpty());
    press(Qt::Key_Return); // nothing to go to
    QTest::keyClick(bar->field(), Qt::Key_Backspace);
    EXPECT_EQ(bar->countLabel()->text(), u"2 of 2"_s) << "the match at hand stays current";

    press(Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible()) << "Escape closes the bar";
    EXPECT_TRUE(view->extraSelections().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), keysFrom) << "and the keys go back";
    EXPECT_EQ(view->toHtml(), documentBefore) << "finding changes nothing of the conversation";

    // Opened again, the bar looks for what it looked for before, ready to be typed over.
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(bar->field()->selectedText(), u"cafe"_s);
    EXPECT_EQ(bar->matches().size(), 2);
    press(Qt::Key_Escape);
}

class FindInChatTab : public ::testing::Test {
protected:
    FindInChatTab()
        : folderUrl_(EmoticonFolderUrl(u"/opt/quillo/"_s))
        , tab_(ContactId(1), u"Ann"_s + strings_.text(LanguageKey::msgOnlinenotify), true, strings_,
               folderUrl_, QIcon()) {
        tab_.resize(400, 300);
    }

    void showLine(const QString& text) {
        tab_.view()->appendBlock(viewLine(folderUrl_, text), true);
    }

    void showAndActivate() {
        tab_.show();
        tab_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tab_));
    }

    LanguageStrings strings_;
    QString folderUrl_;
    ChatTab tab_;
};

TEST_F(FindInChatTab, FindsByKeysAndGivesTheKeysBackToTheInput) {
    showLine(kFirstLine);
    for (int i = 0; i < 60; ++i)
        showLine(u"filler line %1"_s.arg(i));
    showLine(kSecondLine);
    showAndActivate();
    findCafeByKeys(tab_.findBar(), tab_.view(), tab_.input());
}

TEST_F(FindInChatTab, FindingStartsFromWhatTheReaderSees) {
    showLine(kFirstLine);
    for (int i = 0; i < 60; ++i)
        showLine(u"filler line %1"_s.arg(i));
    showLine(kSecondLine);
    showAndActivate();
    QScrollBar* scroll = tab_.view()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    ASSERT_GT(scroll->maximum(), 0);

    FindBar* bar = tab_.findBar();
    bar->open();
    QTest::keyClicks(bar->field(), u"cafe"_s);
    EXPECT_EQ(bar->countLabel()->text(), u"2 of 2"_s) << "the match at the bottom, in view";
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "the view stays where the reader is";
}

TEST_F(FindInChatTab, LinesThatArriveWhileTheBarIsOpenAreCounted) {
    showLine(kFirstLine);
    showLine(kSecondLine);
    showAndActivate();
    FindBar* bar = tab_.findBar();
    bar->open();
    QTest::keyClicks(bar->field(), u"cafe"_s);
    ASSERT_EQ(bar->countLabel()->text(), u"1 of 2"_s);
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_EQ(bar->countLabel()->text(), u"2 of 2"_s);

    showLine(u"un café crème ?"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->countLabel()->text() == u"2 of 3"_s; }))
        << bar->countLabel()->text().toStdString() << " (the current match stays current)";
    EXPECT_EQ(highlighted(tab_.view()), (QStringList{u"Café"_s, u"CAFE"_s, u"café"_s}));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    EXPECT_EQ(bar->countLabel()->text(), u"3 of 3"_s);

    // The history cleared: nothing left to find.
    tab_.view()->clearConversation();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->countLabel()->text() == u"No matches"_s; }));
    EXPECT_TRUE(tab_.view()->extraSelections().isEmpty());
}

TEST_F(FindInChatTab, TextThatLooksLikeMarkupIsFoundAsText) {
    showLine(u"<b>bold?</b> & <i>"_s);
    showAndActivate();
    FindBar* bar = tab_.findBar();
    bar->open();
    QTest::keyClicks(bar->field(), u"<B>BOLD"_s);
    EXPECT_EQ(highlighted(tab_.view()), QStringList{u"<b>bold"_s});
    bar->field()->setText(u"& <i>"_s);
    EXPECT_EQ(highlighted(tab_.view()), QStringList{u"& <i>"_s});
}

class FindInLogViewer : public ::testing::Test {
protected:
    FindInLogViewer()
        : folderUrl_(EmoticonFolderUrl(dir_.path() + u'/'))
        , viewer_(strings_, folderUrl_) {}

    QString writeLog(const QString& name, const QStringList& lines) {
        const QString path = dir_.filePath(name);
        for (const QString& text : lines) {
            const QString block =
                MessageLogBlock(kOtherPartyColor, u"Ann"_s, QString(),
                                MessageBodyHtml(text, folderUrl_), QDate(2024, 3, 5));
            EXPECT_TRUE(AppendLogLine(path, block).ok);
        }
        return path;
    }

    QTemporaryDir dir_;
    LanguageStrings strings_;
    QString folderUrl_;
    ChatLogViewer viewer_;
};

TEST_F(FindInLogViewer, FindsByKeysAndEscapeClosesTheBarBeforeTheViewer) {
    // Enough lines to scroll, few enough that the viewer reads them all in at once.
    QStringList lines{kFirstLine};
    for (int i = 0; i < 20; ++i)
        lines.append(u"filler line %1"_s.arg(i));
    lines.append(kSecondLine);
    viewer_.showChatLog(writeLog(u"1_2.htm"_s, lines), u"Ann"_s);
    viewer_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer_));
    findCafeByKeys(viewer_.findBar(), viewer_.view(), viewer_.view());

    // Escape from the view with the bar open closes the bar; with it closed, the viewer.
    viewer_.view()->setFocus();
    press(Qt::Key_F, Qt::ControlModifier);
    viewer_.view()->setFocus();
    press(Qt::Key_Escape);
    EXPECT_FALSE(viewer_.findBar()->isVisible());
    EXPECT_TRUE(viewer_.isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(viewer_.isVisible());
}

TEST_F(FindInLogViewer, AnotherLogShownWhileTheBarIsOpenIsLookedThrough) {
    viewer_.showChatLog(writeLog(u"1_2.htm"_s, {kFirstLine, kSecondLine}), u"Ann"_s);
    FindBar* bar = viewer_.findBar();
    bar->open();
    bar->field()->setText(u"cafe"_s);
    ASSERT_EQ(bar->countLabel()->text(), u"1 of 2"_s);

    viewer_.showChatLog(writeLog(u"1_3.htm"_s, {u"no coffee here"_s, u"Cafés!"_s}), u"Bea"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->countLabel()->text() == u"1 of 1"_s; }))
        << bar->countLabel()->text().toStdString();
    EXPECT_EQ(highlighted(viewer_.view()), QStringList{u"Café"_s});
}

} // namespace
