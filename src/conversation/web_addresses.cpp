#include "conversation/web_addresses.h"

#include <QUrl>

#include "session/pattern_search.h"

namespace quillo {

namespace {

constexpr QStringView kSchemes[] = {u"http://", u"https://"};
constexpr QStringView kWww = u"www.";

bool startsAt(QStringView text, qsizetype at, QStringView prefix) {
    return text.size() - at >= prefix.size() &&
           EqualsNoCase(text.sliced(at, prefix.size()), prefix);
}

// The punctuation of Chinese and Japanese text and of the full-width forms: a sentence that
// goes on right after an address ("…/c。谢谢") ends it there.
bool isWideTextPunctuation(char16_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
           (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

// How many units of text at `at` belong to an address: 0 where it ends, 2 for a pair of
// surrogates.
qsizetype addressUnitsAt(QStringView text, qsizetype at) {
    const QChar c = text[at];
    const char16_t u = c.unicode();
    if (u < 0x80) {
        // Printable ASCII but the characters that end an attribute, an element or a quotation.
        return u > 0x20 && u != 0x7F && u != u'"' && u != u'<' && u != u'>' && u != u'`' ? 1 : 0;
    }
    if (c.isHighSurrogate())
        return at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 0;
    if (c.isSurrogate() || c.isSpace() || isWideTextPunctuation(u))
        return 0;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format: // direction overrides and invisible marks: no hidden turns
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return 0;
    default:
        return 1;
    }
}

bool closesASentence(char16_t c) {
    switch (c) {
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'!':
    case u'?':
    case u'\'':
    case u'*': // the bold and underline markers around an address
    case u'_':
    case 0x2026: // "…"
        return true;
    default:
        return false;
    }
}

// The length of the address that starts at `start` and may run to `end`, once the punctuation
// after it is taken off.
qsizetype withoutClosingPunctuation(QStringView text, qsizetype start, qsizetype end) {
    qsizetype openRound = 0;
    qsizetype closeRound = 0;
    qsizetype openSquare = 0;
    qsizetype closeSquare = 0;
    for (qsizetype i = start; i < end; ++i) {
        switch (text[i].unicode()) {
        case u'(':
            ++openRound;
            break;
        case u')':
            ++closeRound;
            break;
        case u'[':
            ++openSquare;
            break;
        case u']':
            ++closeSquare;
            break;
        default:
            break;
        }
    }
    while (end > start) {
        const char16_t last = text[end - 1].unicode();
        if (closesASentence(last)) {
            --end;
        } else if (last == u')' && closeRound > openRound) {
            --closeRound; // "(see https://a.b/c)": the address opened no bracket
            --end;
        } else if (last == u']' && closeSquare > openSquare) {
            --closeSquare;
            --end;
        } else {
            break;
        }
    }
    return end - start;
}

bool isLetterOrDigit(QChar c) {
    return c.isLetterOrNumber() || c.isHighSurrogate(); // a pair: a letter of a further plane
}

// "www.example.org": the name after "www." (at `from`) holds a further dot followed by a letter
// or digit before the name ends. Read before the end of the address is looked for, so that a
// candidate that is none costs only its name.
bool isWwwHost(QStringView text, qsizetype from) {
    for (qsizetype i = from; i + 1 < text.size();) {
        const char16_t c = text[i].unicode();
        const qsizetype units = addressUnitsAt(text, i);
        if (units == 0 || c == u'/' || c == u'?' || c == u'#' || c == u':')
            return false;
        if (c == u'.' && isLetterOrDigit(text[i + 1]))
            return true;
        i += units;
    }
    return false;
}

// The address that may start at `at`, or nothing.
WebAddress addressAt(QStringView text, qsizetype at) {
    qsizetype prefix = 0;
    bool www = false;
    for (QStringView scheme : kSchemes) {
        if (startsAt(text, at, scheme))
            prefix = scheme.size();
    }
    if (prefix == 0 && startsAt(text, at, kWww)) {
        prefix = kWww.size();
        www = true;
    }
    if (prefix == 0)
        return {};
    if (at > 0) {
        // "xhttp://" and "name@www.example.org" are parts of something else. (A letter of a
        // script written without spaces may come right before an address.)
        const char16_t before = text[at - 1].unicode();
        if (before < 0x80 && (QChar::isLetterOrNumber(before) ||
                              (www && QStringView(u"./@-_:%+~#=&?").contains(QChar(before)))))
            return {};
    }
    if (at + prefix >= text.size())
        return {};
    const QChar first = text[at + prefix];
    if (!isLetterOrDigit(first) && !(!www && first == u'['))
        return {};
    if (www && !isWwwHost(text, at + prefix))
        return {};
    qsizetype end = at + prefix;
    while (end < text.size()) {
        const qsizetype units = addressUnitsAt(text, end);
        if (units == 0)
            break;
        end += units;
    }
    const qsizetype length = withoutClosingPunctuation(text, at, end);
    if (length <= prefix)
        return {};
    const QStringView address = text.sliced(at, length);
    return {at, length, www ? QStringLiteral("http://") + address.toString() : address.toString()};
}

} // namespace

QList<WebAddress> FindWebAddresses(QStringView text) {
    QList<WebAddress> found;
    for (qsizetype at = 0; at < text.size();) {
        const char16_t c = AsciiLower(text[at].unicode());
        if (c != u'h' && c != u'w') {
            ++at;
            continue;
        }
        WebAddress address = addressAt(text, at);
        if (address.length == 0) {
            ++at;
            continue;
        }
        at += address.length;
        found.append(std::move(address));
    }
    return found;
}

bool OpensInBrowser(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
            scheme.compare(u"https", Qt::CaseInsensitive) == 0);
}

QString WebAddressLinkHtml(const QString& url, const QString& shownHtml) {
    QString href;
    href.reserve(url.size() + 8);
    for (const QChar c : url) {
        switch (c.unicode()) {
        case u'"':
            href.append(u"%22");
            break;
        case u'\'':
            href.append(u"%27");
            break;
        case u'<':
            href.append(u"%3C");
            break;
        case u'>':
            href.append(u"%3E");
            break;
        case u'&':
            href.append(u"&amp;");
            break;
        default:
            href.append(c);
        }
    }
    return QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + shownHtml +
           QStringLiteral("</a>");
}

} // namespace quillo
