/*
 * Decides which banner entries of a settings XML document are aimed at a user and turns them into
 * a sorted list of "|"-joined lines, then reads single lines back. LoadBannerList reads each root
 * child's six target texts into a BannerTargets and passes it to BannerTargeted, which calls
 * admits once per field, with a rewrite for gender and age. Each admitted line is inserted at its
 * collated place unless it repeats an earlier one. The other functions each work on one string and
 * keep no state between calls.
 */
#include "promo/banners.h"

#include <QCollator>
#include <QDomDocument>
#include <QLocale>
#include <QUrl>
#include <algorithm>

#include "prefs/settings.h"

namespace quillo {

namespace {

// Compared with the lower-cased, trimmed target, so "ALL" or " All " also admits everybody.
const QString kAll = QStringLiteral("all");

// Only the first occurrence is replaced; a text without `what` is left unchanged.
void replaceFirst(QString& text, const QString& what, const QString& with) {
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), with);
}

enum class Rewrite { None, Age, Gender };

// Matching is a substring test, not equality: a target "us,ca" admits the user value "ca".
bool admits(const QString& targetText, const QString& userValue, Rewrite rewrite) {
    QString target = targetText.toLower().trimmed();
    if (target == kAll)
        return true;
    QString user = userValue.toLower();
    if (rewrite == Rewrite::Age) {
        // The maker's documents escape the ampersand, so the parsed text still reads "&lt;18".
        replaceFirst(target, QStringLiteral("&lt;"), QStringLiteral("<"));
    } else if (rewrite == Rewrite::Gender) {
        // Otherwise "male" would be found inside every "female".
        replaceFirst(target, QStringLiteral("female"), QStringLiteral("fedale"));
        // Both sides are rewritten: a user "female" becomes "fedale" and is found in the target
        // "fedale", while a user "male" is not.
        replaceFirst(user, QStringLiteral("female"), QStringLiteral("fedale"));
    }
    // An empty text occurs in every text; an unknown value must not count as a match.
    return !user.isEmpty() && target.contains(user);
}

QCollator lineCollator() {
    // The C locale compares code points, which would put "10|" before "1|"; a real collation
    // sorts the separator ahead of the digits, so that the rank decides as the maker meant.
    QLocale locale;
    // Only the C locale is swapped for US English; any other system locale is used as it is.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    // Case is ignored here as in the duplicate test below, so the sort and the duplicate check
    // agree on letter case.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// The && chain stops at the first target that rejects, so the later fields are not examined.
bool BannerTargeted(const BannerTargets& entry, const Demographics& user) {
    return admits(entry.country, user.Country.get(), Rewrite::None) &&
           admits(entry.language, user.Language.get(), Rewrite::None) &&
           admits(entry.gender, user.Gender.get(), Rewrite::Gender) &&
           admits(entry.age, user.Age.get(), Rewrite::Age) &&
           admits(entry.education, user.Education.get(), Rewrite::None) &&
           admits(entry.income, user.AnnualHouseHold.get(), Rewrite::None);
}

QStringList LoadBannerList(const QString& xmlText, const Demographics& user) {
    QStringList lines;
    QDomDocument document;
    // A parse failure returns the empty list, never a partial one.
    if (!document.setContent(xmlText))
        return lines;
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return lines;

    const QCollator collator = lineCollator();
    for (QDomElement entry = root.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        // A missing element reads as empty text: as a target it then admits nobody.
        const auto text = [&entry](const char16_t* name) {
            // Only the first child element of that name is read; a repeated element is ignored.
            return entry.firstChildElement(QString::fromUtf16(name)).text().trimmed();
        };
        const BannerTargets targets{text(u"COUNTRY"), text(u"LANGUAGE"),  text(u"GENDER"),
                                    text(u"AGE"),     text(u"EDUCATION"), text(u"INCOME")};
        if (!BannerTargeted(targets, user))
            continue;
        // The fields are joined in the order ParseBannerLine reads them back; a "|" inside the
        // tooltip survives because the parser keeps the whole rest as the hint.
        const QString line = QStringList{text(u"RANK"), text(u"IMAGE"), text(u"LINKTO"),
                                         text(u"DURATION"), text(u"TOOLTIP")}
                                 .join(u'|');
        // A linear scan of the lines kept so far: of "1|A.png|…" and "1|a.png|…" only the one seen
        // first is kept.
        const bool known = std::any_of(lines.cbegin(), lines.cend(), [&line](const QString& kept) {
            return kept.compare(line, Qt::CaseInsensitive) == 0;
        });
        if (known)
            continue;
        // upper_bound on the already sorted list puts the line after any line that collates equal,
        // so such lines keep document order. For example, with "1|a" and "3|c" kept, "2|b" goes
        // between them.
        const auto at = std::upper_bound(
            lines.begin(), lines.end(), line,
            [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        lines.insert(at, line);
    }
    return lines;
}

BannerLine ParseBannerLine(const QString& line) {
    BannerLine parsed;
    QStringView rest = line;
    // Takes the text up to the next "|"; without one, the field and the rest stay empty.
    const auto cut = [&rest](QString* field) {
        const qsizetype bar = rest.indexOf(u'|');
        if (bar < 0)
            return false;
        if (field)
            *field = rest.left(bar).toString();
        rest = rest.mid(bar + 1);
        return true;
    };
    // The chain stops at the first missing bar. A field is set only when its closing bar is found,
    // so "2|p.png" leaves the address empty.
    if (!cut(nullptr) || !cut(&parsed.address) || !cut(&parsed.link) || !cut(&parsed.duration))
        return parsed;
    // Only one trailing "m" is removed.
    if (parsed.duration.endsWith(u'm'))
        parsed.duration.chop(1);
    parsed.hint = rest.toString();
    return parsed;
}

// For example, "12m" gives 12, "-3" gives 0, and "abc" or "" gives 5.
int BannerMinutes(const QString& duration) {
    QStringView number = duration;
    if (number.endsWith(u'm'))
        number.chop(1);
    bool ok = false;
    const int minutes = number.toInt(&ok, 10);
    if (!ok)
        return 5;
    return std::max(minutes, 0);
}

QByteArray BannerPictureFormat(const QString& address) {
    const QString path = QUrl(address).path();
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < path.lastIndexOf(u'/'))
        return {};
    const QString extension = path.mid(dot + 1).toLower();
    if (extension == u"jpg" || extension == u"jpeg")
        return "JPEG";
    if (extension == u"gif")
        return "GIF";
    if (extension == u"png")
        return "PNG";
    return {};
}

bool BannerLinkOpenable(const QString& link) {
    const QUrl url(link);
    // A relative address or a file URL has no host and is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace quillo
