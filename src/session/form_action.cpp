/*
 * Turns an HTML form's action into an absolute URL against the page it came from.
 * ResolveFormAction handles three kinds of action. A query-only action replaces the page's query.
 * An action with its own scheme is kept. Any other action is joined to the page's scheme and host,
 * plus the page's directory when the path has no leading slash. A fragment is then cut, unless its
 * "#" opens a character reference, and "&amp;" becomes "&".
 */
#include "session/form_action.h"

#include "platform/hex_digits.h"
#include "session/pattern_search.h"

namespace quillo {

namespace {

constexpr QStringView kSchemeEnd = u"://";

QString withPlainAmpersands(const QString& url) {
    // Case is ignored, so "&AMP;" is replaced too; other entities stay as they are.
    return ReplaceAll(url, u"&amp;", u"&", Qt::CaseInsensitive);
}

// Letters are allowed anywhere; digits, "+", "-" and "." only after the first unit.
bool isSchemeUnit(char16_t u, bool first) {
    const char16_t lower = AsciiLower(u);
    if (lower >= u'a' && lower <= u'z')
        return true;
    return !first && ((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.');
}

// Whether the action names its own scheme. A "://" further on, as in
// "next.php?continue=http://x", does not make a relative action absolute.
bool hasScheme(QStringView action) {
    const qsizetype end = action.indexOf(kSchemeEnd);
    // end <= 0 also rejects an action that starts with "://", whose scheme would be empty.
    if (end <= 0)
        return false;
    for (qsizetype i = 0; i < end; ++i) {
        if (!isSchemeUnit(action[i].unicode(), i == 0))
            return false;
    }
    return true;
}

QStringView afterScheme(QStringView url) {
    const qsizetype end = url.indexOf(kSchemeEnd);
    return end < 0 ? url : url.sliced(end + kSchemeEnd.size());
}

QStringView cutBefore(QStringView text, QChar c) {
    const qsizetype at = text.indexOf(c);
    return at < 0 ? text : text.first(at);
}

// Whether the "#" at `hash` opens a character reference such as "&#38;" or "&#x26;", which
// the caller decodes later; such a "#" does not start the fragment.
bool opensCharacterReference(QStringView url, qsizetype hash) {
    // For example, in "a=1&#38;b" the "#" follows "&", "38" are digits and ";" closes them, so it
    // is a reference. "&#x;" has no digits and is not.
    if (hash == 0 || url[hash - 1] != u'&')
        return false;
    qsizetype i = hash + 1;
    const bool hex = i < url.size() && AsciiLower(url[i].unicode()) == u'x';
    if (hex)
        ++i;
    const qsizetype digitsStart = i;
    while (i < url.size() &&
           (hex ? HexDigitValue(url[i]) >= 0 : (url[i] >= u'0' && url[i] <= u'9')))
        ++i;
    // At least one digit and a closing ";" are required, so an unclosed "&#38" at the end counts
    // as a fragment.
    return i > digitsStart && i < url.size() && url[i] == u';';
}

qsizetype fragmentStart(QStringView url) {
    for (qsizetype hash = url.indexOf(u'#'); hash >= 0; hash = url.indexOf(u'#', hash + 1)) {
        if (!opensCharacterReference(url, hash))
            return hash;
    }
    return -1;
}

} // namespace

QString ResolveFormAction(QStringView action, QStringView pageUrl) {
    QStringView target = action.trimmed();
    const QStringView page = pageUrl.trimmed();
    if (target.isEmpty())
        return {};

    if (target.startsWith(u'?')) {
        QString joined = cutBefore(page, u'?').toString();
        joined.append(target);
        return withPlainAmpersands(joined.trimmed());
    }

    QString result;
    if (hasScheme(target)) {
        result = target.toString();
    } else {
        // A leading "./" is stripped once; an action of just "./" then yields empty text.
        if (target.startsWith(u"./"))
            target = target.sliced(2);
        if (target.isEmpty())
            return {};
        const qsizetype schemeEnd = page.indexOf(kSchemeEnd);
        // A page without "://" falls back to "http".
        result = schemeEnd < 0 ? QStringLiteral("http") : page.first(schemeEnd).toString();
        result += kSchemeEnd;
        result += UrlHost(page);
        if (!target.startsWith(u'/'))
            result += UrlDirectory(page);
        result += target;
    }
    const qsizetype hash = fragmentStart(result);
    if (hash >= 0)
        result.truncate(hash);
    return withPlainAmpersands(result.trimmed());
}

QString UrlHost(QStringView url) {
    QStringView host = afterScheme(url);
    host = cutBefore(host, u'/');
    host = cutBefore(host, u'?');
    // Cutting at ":" removes a port number from the host.
    host = cutBefore(host, u':');
    return host.toString();
}

QString UrlDirectory(QStringView url) {
    QStringView path = afterScheme(url);
    const qsizetype slash = path.indexOf(u'/');
    // A URL with no path after the host gives the root directory "/".
    path = slash < 0 ? QStringView() : path.sliced(slash);
    path = cutBefore(path, u'?');
    // Keeps everything through the last slash, so "/a/b.php" gives "/a/". The query was cut first,
    // so a slash inside it does not count.
    path = path.first(path.lastIndexOf(u'/') + 1);
    QString directory = path.toString();
    if (!directory.endsWith(u'/'))
        directory += u'/';
    return directory;
}

} // namespace quillo
