// A needle folded once and matched against many lines: the same matches as finding in one text,
// on the short way for plain ASCII lines as on the folding way for the others.
#include <gtest/gtest.h>

#include "conversation/text_find.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace Qt::StringLiterals;

TEST(TextMatcher, FindsWhatFindAllFinds) {
    const QString haystacks[] = {
        u"Cafe au lait, CAFE noir, café"_s,
        u"strasse and STRASSE"_s,
        u"Straße"_s,
        u"aaaa aaa"_s,
        u"fi and \uFB01"_s,
        u"naïve NAIVE naive"_s,
        u"1 + 1 = 2; [x] (y) {z} *b* _u_"_s,
        u"\u2028line\u2028 \uFFFC end "_s,
        u"Zoë"_s,
        QString(),
    };
    const QString needles[] = {
        u"cafe"_s,  u"CAFÉ"_s, u"strasse"_s, u"ß"_s,    u"aa"_s,     u"fi"_s,
        u"naïve"_s, u"= 2;"_s, u"[x]"_s,     u"line"_s, u"zoe"_s,    u"ZOË"_s,
        u"é"_s,     u" "_s,    u"\u0301"_s,  QString(), u"\uFFFC"_s, u"*b*"_s,
    };
    for (const QString& needle : needles) {
        const TextMatcher matcher(needle);
        EXPECT_EQ(matcher.isEmpty(), FoldForFind(needle).isEmpty()) << needle.toStdString();
        for (const QString& haystack : haystacks) {
            EXPECT_EQ(matcher.findAll(haystack), FindAll(haystack, needle))
                << "needle " << needle.toStdString() << " in " << haystack.toStdString();
        }
    }
}
