// Spelling in the chat input as a person meets it: misspelt words are underlined while typing,
// the context menu on one offers the dictionary's suggestions and "Add to dictionary", and the
// message itself never carries the underline.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>

#include "conversation/ui/chat_input.h"
#include "platform/spelling/spell_checker.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"
#include "support/small_dictionary.h"

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

class SpellingInputTest : public ::testing::Test {
protected:
    SpellingInputTest()
        : checker_(test::WriteSmallDictionary(dir_.path(), "UTF-8",
                                              {u"hello"_s, u"world"_s, u"word"_s, u"café"_s}),
                   dir_.path() + u"/dictionary.txt"_s) {}

    void SetUp() override {
        ASSERT_TRUE(test::WaitForDictionary(checker_)) << checker_.failure().toStdString();
        strings_.setText(LanguageKey::msgSpellAdd, u"Ins Wörterbuch"_s);
        input_.setSpellChecker(&checker_, strings_);
        input_.resize(400, 80);
        input_.show();
    }

    // The words shown underlined, as the person sees them.
    static QStringList underlined(const ChatInput& input) {
        QStringList words;
        for (QTextBlock block = input.document()->begin(); block.isValid(); block = block.next()) {
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                    words << block.text().mid(range.start, range.length);
            }
        }
        return words;
    }

    std::unique_ptr<QMenu> menuAt(int position) {
        QTextCursor cursor(input_.document());
        cursor.setPosition(position);
        return std::unique_ptr<QMenu>(input_.createContextMenu(input_.cursorRect(cursor).center()));
    }

    static QStringList texts(const QMenu& menu) {
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << (action->isSeparator() ? u"-"_s : action->text());
        return texts;
    }

    QTemporaryDir dir_;
    SpellChecker checker_;
    LanguageStrings strings_;
    ChatInput input_;
};

TEST_F(SpellingInputTest, UnderlinesMisspeltWordsAsTheyAreTypedButNeverInTheMessage) {
    QTest::keyClicks(&input_, u"hello wrold caf"_s);
    EXPECT_EQ(underlined(input_), (QStringList{u"wrold"_s, u"caf"_s}));
    input_.textCursor().insertText(u"é"_s); // as an input method gives it
    QTest::keyClicks(&input_, u", :P 2nd www.exampel.org"_s);
    EXPECT_EQ(underlined(input_), QStringList{u"wrold"_s});
    // The underline is only drawn: the text's own format has none.
    QTextCursor cursor(input_.document());
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
    EXPECT_FALSE(input_.toHtml().contains(u"wave"_s));
}

TEST_F(SpellingInputTest, TheMenuOnAMisspeltWordOffersSuggestionsThatKeepTheWordsFormat) {
    QTest::keyClicks(&input_, u"hello "_s);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    input_.mergeCurrentCharFormat(bold);
    QTest::keyClicks(&input_, u"wrold"_s);
    const std::unique_ptr<QMenu> menu = menuAt(8);
    const QStringList shown = texts(*menu);
    ASSERT_GE(shown.size(), 4);
    EXPECT_EQ(shown[0], u"world"_s);
    const qsizetype add = shown.indexOf(u"Ins Wörterbuch"_s);
    ASSERT_GT(add, 0);
    EXPECT_EQ(shown[add + 1], u"-"_s) << "the usual commands follow";
    menu->actions().at(0)->trigger();
    EXPECT_EQ(input_.toPlainText(), u"hello world"_s);
    QTextCursor cursor(input_.document());
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(underlined(input_).isEmpty());
}

TEST_F(SpellingInputTest, ARightWordOrNoSuggestionGivesTheMenuItsDue) {
    QTest::keyClicks(&input_, u"hello qqqqqqq"_s);
    const QString usualFirst =
        std::unique_ptr<QMenu>(input_.createContextMenu({-100, -100}))->actions().value(0)->text();
    EXPECT_EQ(texts(*menuAt(2)).value(0), usualFirst) << "a right word: the usual menu";
    const QStringList none = texts(*menuAt(9));
    EXPECT_EQ(none.value(0), strings_.text(LanguageKey::msgSpellNone));
    EXPECT_FALSE(menuAt(9)->actions().value(0)->isEnabled());
}

TEST_F(SpellingInputTest, AnAddedWordIsRightInEveryInputAndKeptForTheNextRun) {
    ChatInput other;
    other.setSpellChecker(&checker_, strings_);
    QTest::keyClicks(&input_, u"hello Quillo"_s);
    QTest::keyClicks(&other, u"Quillo world"_s);
    ASSERT_EQ(underlined(other), QStringList{u"Quillo"_s});
    const std::unique_ptr<QMenu> menu = menuAt(8);
    const auto actions = menu->actions();
    const auto add = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction* a) {
        return a->text() == strings_.text(LanguageKey::msgSpellAdd);
    });
    ASSERT_NE(add, actions.cend());
    (*add)->trigger();
    EXPECT_TRUE(underlined(input_).isEmpty());
    EXPECT_TRUE(underlined(other).isEmpty());
    EXPECT_EQ(input_.toPlainText(), u"hello Quillo"_s) << "adding changes no text";

    SpellChecker nextRun(test::WriteSmallDictionary(dir_.path(), "UTF-8", {u"hello"_s}),
                         dir_.path() + u"/dictionary.txt"_s);
    ASSERT_TRUE(test::WaitForDictionary(nextRun));
    EXPECT_TRUE(nextRun.isCorrect(u"Quillo"));
}

TEST_F(SpellingInputTest, MarksNothingWhenTheCheckerGoes) {
    auto checker = std::make_unique<SpellChecker>(
        test::WriteSmallDictionary(dir_.path(), "UTF-8", {u"hello"_s}), dir_.path() + u"/d.txt"_s);
    ASSERT_TRUE(test::WaitForDictionary(*checker));
    ChatInput input;
    input.setSpellChecker(checker.get(), strings_);
    QTest::keyClicks(&input, u"helo"_s);
    EXPECT_EQ(underlined(input), QStringList{u"helo"_s});
    checker.reset();
    QTest::keyClicks(&input, u" wrold"_s);
    EXPECT_EQ(input.toPlainText(), u"helo wrold"_s);
    EXPECT_TRUE(std::unique_ptr<QMenu>(input.createContextMenu({1, 1}))->actions().size() > 0);
}

} // namespace
