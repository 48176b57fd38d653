// The text of a log block read without a document is the text the viewer's page holds for it, to
// the character: otherwise the find bar would count one thing in the part of a log not read in
// and find another once it is. Checked against a real text document on many messages made of
// what messages hold: words, runs of spaces, line breaks, markers, emoticons, references,
// characters beyond ASCII.
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "conversation/log_block_text.h"
#include "conversation/message_block.h"
#include "conversation/message_html.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

// The text of the block's paragraphs, as the viewer copies them into its page.
QString DocumentText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    QStringList paragraphs;
    for (QTextBlock paragraph = document.begin(); paragraph.isValid(); paragraph = paragraph.next())
        paragraphs.append(paragraph.text());
    return paragraphs.join(u'\n');
}

QString RandomMessage(QRandomGenerator& random) {
    static const QStringList pieces = {
        u"word"_s,   u"Zoë"_s,      u" "_s,      u"  "_s,      u"\t"_s,     u"\n"_s,
        u"\r\n"_s,   u"&"_s,        u"<"_s,      u">"_s,       u"\""_s,     u"'"_s,
        u":) "_s,    u"<3 "_s,      u"*"_s,      u"_"_s,       u"😀"_s,      u"\u00A0"_s,
        u"&amp;"_s,  u"&#233;"_s,   u"中文"_s,   u"a\u0301"_s, u"^_^ "_s,   u"%0A"_s,
        u".."_s,     u"<b>x</b>"_s, u"\u2028"_s, u"\u2029"_s,  u"\u2003"_s, u"\u3000"_s,
        u"\u000B"_s, u"\u200B"_s,   u"\u0085"_s,
    };
    QString text;
    const int count = random.bounded(1, 14);
    for (int i = 0; i < count; ++i)
        text += pieces[random.bounded(int(pieces.size()))];
    return text;
}

} // namespace

TEST(LogBlockTextInTheView, IsTheTextOfTheViewersPage) {
    QRandomGenerator random(2009);
    const QString folder = u"file:///opt/quillo/Emoticons"_s;
    for (int i = 0; i < 2000; ++i) {
        const QString text = RandomMessage(random);
        const QString name = i % 5 ? u"Zoë"_s : RandomMessage(random);
        const QString html = MessageLogBlock(i % 2 ? kOwnMessageColor : kOtherPartyColor, name,
                                             i % 3 ? u"1236096000000"_s : QString(),
                                             MessageBodyHtml(text, folder), QDate(2024, 3, 5));
        ASSERT_EQ(ReadLogBlock(html).text, DocumentText(html))
            << "message " << QString(text).replace(u'\n', u"\\n"_s).toStdString() << "\n"
            << html.toStdString();
    }
}
