// Web addresses in messages: which text becomes a link, what the link opens, and the view HTML
// around it, with text that tries to break out of the link or to become one.
#include <QElapsedTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "conversation/message_html.h"
#include "conversation/shown_text.h"
#include "conversation/web_addresses.h"

using namespace quillo;
using namespace Qt::StringLiterals;

namespace {

const QString kFolder = QStringLiteral("file:///opt/quillo/Emoticons");

// As written, a lone surrogate too.
QString q(const char16_t* s) {
    return QStringView(s).toString();
}

QString img(const char* file) {
    return QStringLiteral("<img src=\"%1/%2\"></img>").arg(kFolder, QLatin1String(file));
}

QString viewHtml(const QString& text) {
    return ViewMessageBodyHtml(text, kFolder,
                               [](qsizetype n) { return QStringLiteral("[%1 more]").arg(n); });
}

// The addresses of text as the text of each, and what each opens.
QStringList found(const QString& text) {
    QStringList out;
    for (const WebAddress& address : FindWebAddresses(text)) {
        const QString shown = text.sliced(address.start, address.length);
        out.append(shown == address.url ? shown : shown + QStringLiteral(" -> ") + address.url);
    }
    return out;
}

// Every element of a view body is a formatting one, a picture of the folder, or a link to an
// http or https address whose href holds no quote or bracket; no ">" stands alone and every "&"
// is an escape.
::testing::AssertionResult OnlySafeMarkup(const QString& html) {
    const QString picture = QStringLiteral("<img src=\"") + kFolder + QStringLiteral("/ref");
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QStringView rest = QStringView(html).sliced(i);
        if (html[i] == u'&') {
            if (!rest.startsWith(u"&amp;") && !rest.startsWith(u"&lt;") &&
                !rest.startsWith(u"&gt;"))
                return ::testing::AssertionFailure() << "a reference at " << i;
            continue;
        }
        if (html[i] == u'>')
            return ::testing::AssertionFailure() << "a stray > at " << i;
        if (html[i] != u'<')
            continue;
        qsizetype length = 0;
        // <i> is the view's own: the notice after a message cut for the view.
        for (QStringView tag :
             {u"<B>", u"</B>", u"<U>", u"</U>", u"<Br>", u"</img>", u"</a>", u"<i>", u"</i>"}) {
            if (rest.startsWith(tag))
                length = tag.size();
        }
        if (length == 0 && rest.startsWith(picture)) {
            length = rest.indexOf(u"\">") + 2;
        } else if (length == 0 && rest.startsWith(u"<a href=\"")) {
            const qsizetype close = rest.indexOf(u"\">");
            if (close < 0)
                return ::testing::AssertionFailure() << "an open link at " << i;
            const QStringView href = rest.sliced(9, close - 9);
            if (!href.startsWith(u"http://") && !href.startsWith(u"https://"))
                return ::testing::AssertionFailure()
                       << "a link to " << href.toString().toStdString();
            for (const QChar c : href) {
                if (c == u'"' || c == u'\'' || c == u'<' || c == u'>')
                    return ::testing::AssertionFailure()
                           << "a link whose address breaks out: " << href.toString().toStdString();
            }
            length = close + 2;
        }
        if (length <= 0)
            return ::testing::AssertionFailure()
                   << "markup at " << i << ": " << rest.left(40).toString().toStdString();
        i += length - 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(FindWebAddresses, Table) {
    const struct {
        const char16_t* text;
        QStringList addresses;
    } cases[] = {
        {u"see https://a.b/c", {u"https://a.b/c"_s}},
        {u"see https://a.b/c.", {u"https://a.b/c"_s}},
        {u"see https://a.b/c...", {u"https://a.b/c"_s}},
        {u"is it https://a.b/c?!", {u"https://a.b/c"_s}},
        {u"https://a.b/c?x=1&y=2 ok", {u"https://a.b/c?x=1&y=2"_s}},
        {u"(https://a.b/c)", {u"https://a.b/c"_s}},
        {u"[https://a.b/c]", {u"https://a.b/c"_s}},
        {u"https://en.wikipedia.org/wiki/Foo_(bar)",
         {u"https://en.wikipedia.org/wiki/Foo_(bar)"_s}},
        {u"(see https://en.wikipedia.org/wiki/Foo_(bar)).",
         {u"https://en.wikipedia.org/wiki/Foo_(bar)"_s}},
        {u"'https://a.b/c'", {u"https://a.b/c"_s}},
        {u"\"https://a.b/c\"", {u"https://a.b/c"_s}},
        {u"*https://a.b/c*", {u"https://a.b/c"_s}},
        {u"_https://a.b/x_y_", {u"https://a.b/x_y"_s}},
        {u"a https://a.b/c, and http://d.e/f; ok", {u"https://a.b/c"_s, u"http://d.e/f"_s}},
        {u"HTTPS://A.B/C", {u"HTTPS://A.B/C"_s}},
        {u"Http://a.b", {u"Http://a.b"_s}},
        {u"https://[::1]:8080/x", {u"https://[::1]:8080/x"_s}},
        {u"http://localhost:8080", {u"http://localhost:8080"_s}},
        {u"www.x.y", {u"www.x.y -> http://www.x.y"_s}},
        {u"(www.example.org/a)", {u"www.example.org/a -> http://www.example.org/a"_s}},
        {u"WWW.Example.ORG", {u"WWW.Example.ORG -> http://WWW.Example.ORG"_s}},
        {u"http://www.x.y", {u"http://www.x.y"_s}},
        {u"line\nhttps://a.b\nnext", {u"https://a.b"_s}},
        // Names and paths beyond ASCII.
        {u"https://bücher.example/straße", {u"https://bücher.example/straße"_s}},
        {u"www.bücher.example", {u"www.bücher.example -> http://www.bücher.example"_s}},
        {u"http://a.b/😀x", {u"http://a.b/😀x"_s}},
        {u"看https://例え.jp/パス。谢谢", {u"https://例え.jp/パス"_s}},
        {u"https://a.b/c，好的", {u"https://a.b/c"_s}},
        // Where an address ends, whatever follows.
        {u"http://x\"onmouseover=alert(1)", {u"http://x"_s}},
        {u"http://x'onmouseover='alert(1)'", {u"http://x'onmouseover='alert(1)"_s}},
        {u"https://a.b/<script>alert(1)</script>", {u"https://a.b/"_s}},
        {u"https://a.b/c`d", {u"https://a.b/c"_s}},
        {u"https://a.b/c\u202Egpj.exe", {u"https://a.b/c"_s}},
        {u"https://a.b/c\u200Bd", {u"https://a.b/c"_s}},
        {u"https://a.b/c\u00A0d", {u"https://a.b/c"_s}},
        {u"https://a.b/c\td", {u"https://a.b/c"_s}},
        {u"https://a.b/c\xD800"
         u"d",
         {u"https://a.b/c"_s}}, // a lone surrogate
        // No address.
        {u"javascript:alert(1)", {}},
        {u"file:///etc/passwd", {}},
        {u"ftp://a.b/c", {}},
        {u"data:text/html,<b>x</b>", {}},
        {u"mailto:a@b.c", {}},
        {u"www.", {}},
        {u"www. x.y", {}},
        {u"www.x", {}},
        {u"www.x.", {}},
        {u"www..x.y", {}},
        {u"http://", {}},
        {u"http:// a.b", {}},
        {u"http://-a.b", {}},
        {u"http://\"a.b", {}},
        {u"https://.", {}},
        {u"xhttp://a.b", {}},
        {u"user@www.x.y", {}},
        {u"a.www.x.y", {}},
        {u"/www.x.y", {}},
        {u"http:/a.b", {}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(q(c.text)), c.addresses) << q(c.text).toStdString();
}

TEST(OpensInBrowser, OnlyWebAddresses) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://a.b/c", true},
        {"https://a.b/c", true},
        {"HTTPS://A.B/C", true},
        {"hTTp://a.b", true},
        {"http://www.x.y", true},
        {"https://xn--bcher-kva.example/", true},
        {"https:///nohost", false},
        {"http:", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://a.b/c", false},
        {"data:text/html,x", false},
        {"mailto:a@b.c", false},
        {"www.x.y", false}, // no scheme: the view's own links always have one
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpensInBrowser(QUrl(QString::fromLatin1(c.url))), c.opens) << c.url;
    EXPECT_TRUE(OpensInBrowser(QUrl(q(u"https://bücher.example/straße"))));
}

TEST(ViewMessageBodyHtml, AddressesBecomeLinksAroundTheEscapedText) {
    const struct {
        const char16_t* text;
        QString html;
    } cases[] = {
        {u"see https://a.b/c.", u"see <a href=\"https://a.b/c\">https://a.b/c</a>. "_s},
        {u"(https://a.b/c)", u"(<a href=\"https://a.b/c\">https://a.b/c</a>) "_s},
        {u"www.x.y", u"<a href=\"http://www.x.y\">www.x.y</a> "_s},
        {u"a&b https://a.b/?x=1&y=2",
         u"a&amp;b <a href=\"https://a.b/?x=1&amp;y=2\">https://a.b/?x=1&amp;y=2</a> "_s},
        {u"https://bücher.example",
         u"<a href=\"https://bücher.example\">https://bücher.example</a> "_s},
        {u"two http://a.b\nhttp://c.d",
         u"two <a href=\"http://a.b\">http://a.b</a><Br><a href=\"http://c.d\">http://c.d</a> "_s},
        // Text that tries to leave the link or to make one.
        {u"http://x\"onmouseover=alert(1)",
         u"<a href=\"http://x\">http://x</a>\"onmouseover=alert(1) "_s},
        {u"https://a.b/?q='x'>", u"<a href=\"https://a.b/?q=%27x\">https://a.b/?q='x</a>'&gt; "_s},
        {u"https://a.b/<script>", u"<a href=\"https://a.b/\">https://a.b/</a>&lt;script&gt; "_s},
        {u"https://a.b/&quot;&gt;x",
         u"<a href=\"https://a.b/&amp;quot;&amp;gt;x\">https://a.b/&amp;quot;&amp;gt;x</a> "_s},
        {u"javascript:alert(1)", u"javascript:alert(1) "_s},
        {u"file:///etc/passwd", u"file:///etc/passwd "_s},
        {u"<a href=\"javascript:x\">www.</a>", u"&lt;a href=\"javascript:x\"&gt;www.&lt;/a&gt; "_s},
        // Emoticon codes are text around a link, never a picture inside one: ":/" of
        // "http://", ":v" and "%0A" in an address stay as typed, and a code after it is one.
        {u"http://a.b/:video%0A", u"<a href=\"http://a.b/:video%0A\">http://a.b/:video%0A</a> "_s},
        {u"http://a.b/c :) %0A",
         u"<a href=\"http://a.b/c\">http://a.b/c</a> "_s + img("ref1.png") + u"<Br> "_s},
        {u"http://a.b/c:) ",
         u"<a href=\"http://a.b/c\">http://a.b/c</a>"_s + img("ref1.png") + u" "_s},
        // The markers of the text pair across a link; those in an address are its characters.
        {u"*look https://a.b/x_y_z*",
         u"<B>look <a href=\"https://a.b/x_y_z\">https://a.b/x_y_z</a></B> "_s},
        {u"_under_ https://a.b/c_",
         u"<U>under</U> <a href=\"https://a.b/c\">https://a.b/c</a>_ "_s},
        {u"https://a.b/*x*", u"<a href=\"https://a.b/*x\">https://a.b/*x</a>* "_s},
    };
    for (const auto& c : cases) {
        const QString html = viewHtml(q(c.text));
        EXPECT_EQ(html, c.html) << q(c.text).toStdString();
        EXPECT_TRUE(OnlySafeMarkup(html)) << q(c.text).toStdString();
    }
}

TEST(ViewMessageBodyHtml, TheLogKeepsAddressesAsText) {
    const QString text = QStringLiteral("see https://a.b/c and www.x.y");
    const QString log = MessageBodyHtml(text, kFolder);
    EXPECT_EQ(log, QStringLiteral("see https://a.b/c and www.x.y "));
    EXPECT_TRUE(viewHtml(text).contains(u"<a href=\"https://a.b/c\">"));
}

TEST(ViewMessageBodyHtml, OnlyAnAddressShownWholeIsALink) {
    const QString start(kLongestShownMessage - 20, u'x');
    // Cut by the view's limit: a link to its first part would open another page.
    const QString cut = start + QStringLiteral(" https://a.b/") + QString(100, u'p');
    const QString html = viewHtml(cut);
    EXPECT_FALSE(html.contains(u"<a ")) << "an address the cut goes through";
    EXPECT_TRUE(html.contains(u"[") && html.contains(u"more]"));
    // One that ends before the cut is.
    const QString whole = QStringLiteral("https://a.b/c ") + start + QString(100, u'y');
    EXPECT_TRUE(viewHtml(whole).startsWith(u"<a href=\"https://a.b/c\">https://a.b/c</a> xxx"));
}

TEST(ViewMessageBodyHtml, LongAndManyAddressesStayLinearAndSafe) {
    const char16_t* pieces[] = {u"http://a",
                                u"www.a.b ",
                                u"https://a.b/(((",
                                u"https://a.b/)))",
                                u"www.www.",
                                u"http://a\"",
                                u"h",
                                u"www.a/",
                                u"www.a~www.~",
                                u"~www.aaaaaaaa",
                                u"http://a.b/:v",
                                u"*_ http://a_*"};
    for (const char16_t* piece : pieces) {
        const QString unit = q(piece);
        const QString text = unit.repeated((1 << 20) / unit.size());
        QElapsedTimer timer;
        timer.start();
        const QList<WebAddress> addresses = FindWebAddresses(text);
        const QString html = viewHtml(text);
        EXPECT_LT(timer.elapsed(), 5000) << q(piece).toStdString();
        EXPECT_TRUE(OnlySafeMarkup(html)) << q(piece).toStdString();
        qsizetype end = 0;
        for (const WebAddress& address : addresses) {
            EXPECT_GE(address.start, end) << "addresses overlap";
            end = address.start + address.length;
        }
    }
    // One address as long as the view shows is one link.
    const QString longest =
        QStringLiteral("https://a.b/") + QString(kLongestShownMessage - 12, u'a');
    const QList<WebAddress> one = FindWebAddresses(longest);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.front().length, longest.size());
    EXPECT_TRUE(viewHtml(longest).startsWith(u"<a href=\"https://a.b/aaa"));
}
