// The texts of the presence notices and of the summary notice.
#include <QRect>
#include <QToolButton>
#include <gtest/gtest.h>

#include "desktop/ui/notice_stack.h"
#include "desktop/ui/notice_texts.h"
#include "desktop/ui/notify_dialog.h"
#include "event_waiting.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"
#include "support/shipped_languages.h"

namespace quillo {
namespace {

using namespace Qt::StringLiterals;

TEST(NoticeTexts, LongNamesAreCut) {
    // One code point made of two UTF-16 units, placed to test cutting in the middle of a surrogate
    // pair.
    const QString smile = u"\U0001F600"_s; // two UTF-16 units
    struct Case {
        const char* what;
        QString name;
        QString shown;
    } const cases[] = {
        {"short", u"Ann"_s, u"Ann"_s},
        {"exactly 20", u"ABCDEFGHIJKLMNOPQRST"_s, u"ABCDEFGHIJKLMNOPQRST"_s},
        {"21", u"ABCDEFGHIJKLMNOPQRSTU"_s, u"ABCDEFGHIJKLMNOPQRS..."_s},
        {"25", u"Maximilian Alexander Ray"_s + u"X"_s, u"Maximilian Alexande..."_s},
        {"pair across the cut", u"ABCDEFGHIJKLMNOPQR"_s + smile + u"XYZ"_s,
         u"ABCDEFGHIJKLMNOPQR..."_s},
        {"pair before the cut", u"ABCDEFGHIJKLMNOPQ"_s + smile + u"XYZ"_s,
         u"ABCDEFGHIJKLMNOPQ"_s + smile + u"..."_s},
        {"empty", QString(), QString()},
    };
    // Names of up to 20 UTF-16 units are kept whole. Longer ones are cut and "..." is added. With
    // 21 letters, 19 letters are kept. With the pair at units 19–20, only 18 letters are kept so
    // the pair is not split. With the pair at units 18–19, the pair fits and is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShortNoticeName(c.name), c.shown);
    }
}

TEST(NoticeTexts, PresenceTextsComeFromTheLanguageStrings) {
    LanguageStrings strings;
    // The name and the message are joined by one space. Since "ist online." gives a single space,
    // the default English message must itself start with a space.
    EXPECT_EQ(PresenceNoticeText(strings, u"Ann"_s, true), u"Ann  is online."_s);
    EXPECT_EQ(PresenceNoticeText(strings, u"Ann"_s, false), u"Ann  is offline."_s);
    strings.setText(LanguageKey::msgOnlinenotify, u"ist online."_s);
    // The name is shortened before it is joined.
    EXPECT_EQ(PresenceNoticeText(strings, u"ABCDEFGHIJKLMNOPQRSTU"_s, true),
              u"ABCDEFGHIJKLMNOPQRS... ist online."_s);
}

TEST(NoticeTexts, SummaryCountsFriends) {
    struct Case {
        int online;
        int offline;
        QString text;
    } const cases[] = {
        {2, 0, u"2 friends are online"_s},     {1, 0, u"1 friend is online"_s},
        {396, 0, u"396 friends are online"_s}, {0, 1, u"1 friend is offline"_s},
        {0, 5, u"5 friends are offline"_s},    {3, 2, u"3 friends are online, 2 offline"_s},
    };
    const LanguageStrings english;
    // Covers singular and plural, and the combined form used when both counts are non-zero.
    for (const Case& c : cases)
        EXPECT_EQ(SummaryNoticeText(english, c.online, c.offline), c.text)
            << c.online << "/" << c.offline;
}

// A language counts in its own words; a file without the summary's keys counts in English.
TEST(NoticeTexts, SummaryCountsInTheLanguageInUse) {
    // older lacks the summary keys, so every one of its rows expects the English text.
    struct Case {
        int online;
        int offline;
        QString german;
        QString older; // German.lang without the later keys
    } const cases[] = {
        {1, 0, u"1 Freund ist online"_s, u"1 friend is online"_s},
        {2, 0, u"2 Freunde sind online"_s, u"2 friends are online"_s},
        {0, 1, u"1 Freund ist offline"_s, u"1 friend is offline"_s},
        {0, 5, u"5 Freunde sind offline"_s, u"5 friends are offline"_s},
        {1, 1, u"1 Freund ist online, offline: 1"_s, u"1 friend is online, 1 offline"_s},
        {3, 2, u"3 Freunde sind online, offline: 2"_s, u"3 friends are online, 2 offline"_s},
    };
    const LanguageStrings german = test::GermanStrings();
    const LanguageStrings older = test::OlderGermanStrings();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << "/" << c.offline);
        EXPECT_EQ(SummaryNoticeText(german, c.online, c.offline), c.german);
        EXPECT_EQ(SummaryNoticeText(older, c.online, c.offline), c.older);
    }
}

// The summary on the screen takes its words when it counts, not when the stack was made.
TEST(NoticeTexts, TheShownSummaryIsInTheLanguageInUse) {
    LanguageStrings strings;
    int frame = 0;
    {
        NoticeStack probe(strings);
        probe.showPresenceNotice(u"Probe"_s, ContactId(1), true);
        frame = probe.notices().value(0)->frameGeometry().height();
    }
    // Room for one notice: the second and later ones are counted in the summary.
    const QRect area(100, 40, 1280, NoticeStack::kBottomGap + frame + frame / 2);
    NoticeStack stack(strings);
    stack.setAvailableArea([area] { return area; });
    // The strings change to German after the stack is built, yet both summaries below read German,
    // so the summary takes its text from the strings each time its count changes.
    strings = test::GermanStrings();
    stack.showPresenceNotice(u"Ann"_s, ContactId(2), true);
    stack.showPresenceNotice(u"Bob"_s, ContactId(3), false);
    ASSERT_NE(stack.summary(), nullptr);
    EXPECT_EQ(stack.summary()->text(), u"1 Freund ist online, offline: 1"_s);
    stack.showPresenceNotice(u"Cid"_s, ContactId(4), true);
    EXPECT_EQ(stack.summary()->text(), u"2 Freunde sind online, offline: 1"_s);
    // Lets deferred deletions run while the stack and the strings still exist.
    LetEventsRun();
}

// A screen reader names a notice's close box in the language in use when the notice shows; a
// file without the later keys leaves it English.
TEST(NoticeTexts, TheCloseBoxIsNamedInTheLanguageInUse) {
    // One stack is reused. Before each notice is shown the strings are replaced, and each notice
    // gets a new id.
    LanguageStrings strings;
    NoticeStack stack(strings);
    const QRect area(100, 40, 1280, 1024);
    stack.setAvailableArea([area] { return area; });
    const struct {
        LanguageStrings strings;
        QString name;
    } cases[] = {
        {test::GermanStrings(), u"Schließen"_s},
        {test::OlderGermanStrings(), u"Close"_s},
        {LanguageStrings(), u"Close"_s},
    };
    qint64 id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        strings = c.strings;
        stack.showPresenceNotice(u"Ann"_s, ContactId(id++), true);
        ASSERT_FALSE(stack.notices().isEmpty());
        EXPECT_EQ(stack.notices().last()->closeBox()->accessibleName(), c.name);
    }
    LetEventsRun();
}

} // namespace
} // namespace quillo
