// The text of a chat log block read without a text document: the sender, the date and the
// message's lines, as a reader of the log sees them. (That the text is the viewer's page text
// to the character is checked against a real document in the window tests.)
#include <gtest/gtest.h>

#include "conversation/emoticons.h"
#include "conversation/log_block_text.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "support/qt_printers.h"

#include <QDate>
#include <QLocale>

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// Emoticon folder URL handed to MessageBodyHtml for every block written here, so that ":)" and
// "<3" in a message can be written as pictures.
const QString kFolder = u"file:///opt/quillo/Emoticons"_s;

// The block the program writes for a message.
QString Written(quint32 colour, const QString& name, const QString& text) {
    // The timestamp, date and English locale are fixed, so the header's date reads "Tuesday, March
    // 03, 2009" in every case; the test checks the clock time only by its am/pm ending.
    return MessageLogBlock(colour, name, u"1236096000"_s, MessageBodyHtml(text, kFolder),
                           QDate(2009, 3, 3), QLocale(QLocale::English));
}

// Copies the views MessageLines yields into owned strings so that they can be compared with
// expected lists; the views point into block, which must outlive the loop.
QStringList Lines(const LogBlockText& block) {
    QStringList lines;
    for (const QStringView line : MessageLines(block))
        lines.append(line.toString());
    return lines;
}

} // namespace

TEST(LogBlockText, ReadsTheSenderTheDateAndTheLinesOfAWrittenBlock) {
    // shownName differs from name only where the written name carries escaped text. The last
    // expected line keeps the trailing space the written block ends the message with. An empty
    // line between two breaks is expected as a null QString.
    const struct Case {
        const char* what;
        quint32 colour;
        QString name;
        QString text;
        QString shownName;
        QStringList lines;
    } cases[] = {
        {"a plain line",
         kOtherPartyColor,
         u"Zoë"_s,
         u"see you at eight"_s,
         u"Zoë"_s,
         {u"see you at eight "_s}},
        {"the user's own", kOwnMessageColor, u"Me"_s, u"ok"_s, u"Me"_s, {u"ok "_s}},
        {"markup of the person's is text",
         kOtherPartyColor,
         u"<b>Bob</b> & co"_s,
         u"a <i>b</i> &amp; c"_s,
         u"<b>Bob</b> & co"_s,
         {u"a <i>b</i> &amp; c "_s}},
        {"a name with brackets and colons",
         kOtherPartyColor,
         u"Ann (work): x"_s,
         u"hi"_s,
         u"Ann (work): x"_s,
         {u"hi "_s}},
        {"line breaks, empty lines and spaces",
         kOtherPartyColor,
         u"Zoë"_s,
         u"one  two\n\nthree\r\n  four"_s,
         u"Zoë"_s,
         {u"one two"_s, QString(), u"three"_s, u"four "_s}},
        {"bold and underline markers",
         kOtherPartyColor,
         u"Zoë"_s,
         u"*loud* and _low_"_s,
         u"Zoë"_s,
         {u"loud and low "_s}},
        {"escaped service text in the name",
         kOtherPartyColor,
         u"Ren\\u00e9"_s,
         u"x"_s,
         u"René"_s,
         {u"x "_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString html = Written(c.colour, c.name, c.text);
        const LogBlockText block = ReadLogBlock(html);
        // Whether a block is the user's own follows from its colour alone.
        EXPECT_EQ(block.own, c.colour == kOwnMessageColor);
        EXPECT_EQ(block.name, c.shownName);
        // The expected value is the fixed date plus the rest of when taken from itself, so only
        // the date prefix is pinned.
        EXPECT_EQ(block.when, u"Tuesday, March 03, 2009 "_s +
                                  block.when.sliced(u"Tuesday, March 03, 2009 "_s.size()));
        EXPECT_TRUE(block.when.endsWith(u"m"_s)) << block.when.toStdString(); // "h:nn am/pm"
        // messageStart splits the text: everything before it is "name (when):" followed by U+2028,
        // the line separator the reader puts where the markup had a break.
        EXPECT_EQ(block.text.left(block.messageStart),
                  block.name + u" ("_s + block.when + u"):\u2028"_s);
        // In the "line breaks" case, the double space folds to one, "\r\n" breaks like "\n", and
        // the leading spaces of "  four" are dropped.
        EXPECT_EQ(Lines(block), c.lines);
    }
}

TEST(LogBlockText, GivesPicturesAsTheDocumentDoesOrAsTheirCodes) {
    const QString html = Written(kOtherPartyColor, u"Zoë"_s, u"hi :) and <3 there"_s);
    const LogBlockText asDocument = ReadLogBlock(html);
    // By default each picture becomes U+FFFC, as in a text document. Here the space written after
    // each emoticon is gone, unlike in the code form below.
    EXPECT_EQ(Lines(asDocument), QStringList{u"hi \uFFFCand \uFFFCthere "_s});
    const LogBlockText asText = ReadLogBlock(html, LogPictures::EmoticonCode);
    EXPECT_EQ(Lines(asText), QStringList{u"hi :) and <3 there "_s});
    // A picture that is no emoticon has no code and leaves nothing.
    const LogBlockText other =
        ReadLogBlock(u"<font color=\"#0000FF\">A (x):<br /></font>a <img src=\"x.png\"> b<br />"_s,
                     LogPictures::EmoticonCode);
    // The two spaces around the dropped picture fold to one.
    EXPECT_EQ(Lines(other), QStringList{u"a b"_s});
}

// A header counts only at the very start of the block. Without one, or when it is cut short, name
// stays empty and all the text is message. The "without a date" case shows that a name and a colon
// are enough.
TEST(LogBlockText, ABlockOfAnotherShapeIsAllMessage) {
    const struct Case {
        const char* what;
        QString html;
        QString name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"no header",
         u"just text<br />more"_s,
         QString(),
         u"just text\u2028more"_s,
         {u"just text"_s, u"more"_s}},
        {"text before the header",
         u"x<font color=\"#0000FF\">A (d):<br /></font>m<br />"_s,
         QString(),
         u"xA (d):\u2028m\u2028"_s,
         {u"xA (d):"_s, u"m"_s}},
        {"a header cut short",
         u"<font color=\"#0000FF\">Zoë (Tue"_s,
         QString(),
         u"Zoë (Tue"_s,
         {u"Zoë (Tue"_s}},
        {"a header without a date",
         u"<font color=\"#800000\">Me:<br /></font>m<br />"_s,
         u"Me"_s,
         u"Me:\u2028m\u2028"_s,
         {u"m"_s}},
        {"unclosed tags and stray brackets",
         u"<font color='#0000FF'>A (d):<br>< b> a<b 3 <br"_s,
         u"A"_s,
         u"A (d):\u2028< b> a"_s,
         {u"< b> a"_s}},
        {"attribute with a bracket",
         u"<img src=\"a>b.png\">x"_s,
         QString(),
         u"\uFFFCx"_s,
         {u"\uFFFCx"_s}},
        {"references",
         u"&lt;3 &amp;amp; &#233;&#x1F600; &nbsp; &bogus; &#0;"_s,
         QString(),
         u"<3 &amp; é😀 \u00A0 &bogus; &#0;"_s,
         {u"<3 &amp; é😀 \u00A0 &bogus; &#0;"_s}},
        {"empty", QString(), QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogBlockText block = ReadLogBlock(c.html);
        EXPECT_EQ(block.name, c.name);
        // text includes the header, so these values show what is decoded: single-quoted attributes
        // are read, "<" followed by a space stays text, and an unfinished tag at the end is
        // dropped. "&amp;amp;" decodes once, while unknown and zero references stay as written.
        EXPECT_EQ(block.text, c.text);
        EXPECT_EQ(Lines(block), c.lines);
    }
}
