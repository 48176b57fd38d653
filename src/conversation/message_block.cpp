/*
 * Builds the HTML of one message for the view or the log: a header in the sender's colour, then
 * the body HTML the caller gives, each ended by a line break. The view header holds the shown name
 * and, when the time stamp formats to anything, the time in parentheses. The log header always
 * holds the date FormatLogDate gives for today in the given locale, with the time appended when
 * there is one. ViewDocument wraps the joined blocks in a page that declares UTF-8.
 */
#include "conversation/message_block.h"

#include "conversation/display_text.h"
#include "conversation/message_html.h"
#include "conversation/message_time.h"
#include "conversation/shown_text.h"
#include "conversation/text_codecs.h"

namespace quillo {

namespace {

// Only the header sits inside the font element and takes the colour; the body follows it
// uncoloured.
QString block(quint32 rgb, const QString& header, const QString& bodyHtml) {
    return QStringLiteral("<font color=\"") + ColorToHtml(rgb) + QStringLiteral("\">") + header +
           QStringLiteral("<br /></font>") + bodyHtml + QStringLiteral("<br />");
}

} // namespace

QString ColorToHtml(quint32 rgb) {
    // Only the low 24 bits count, written as six upper-case hex digits padded with zeros:
    // 0x1FF8000 masks to 0xFF8000 and gives "#FF8000".
    return u'#' + QStringLiteral("%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString SenderNameHtml(const QString& escapedName) {
    return EscapeForView(ShownName(DisplayName(escapedName)));
}

QString ViewMessageHeader(const QString& escapedName, const QString& timeStamp) {
    const QString time = FormatMessageTime(timeStamp);
    // An empty formatted time drops the parentheses, giving "Name:" rather than "Name ():".
    if (time.isEmpty())
        return SenderNameHtml(escapedName) + u':';
    return SenderNameHtml(escapedName) + QStringLiteral(" (") + time + QStringLiteral("):");
}

QString LogMessageHeader(const QString& escapedName, const QString& timeStamp, QDate today,
                         const QLocale& locale) {
    const QString time = FormatMessageTime(timeStamp);
    QString when = FormatLogDate(today, locale);
    if (!time.isEmpty())
        when += u' ' + time;
    return SenderNameHtml(escapedName) + QStringLiteral(" (") + when + QStringLiteral("):");
}

QString MessageViewBlock(quint32 rgb, const QString& escapedName, const QString& timeStamp,
                         const QString& bodyHtml) {
    return block(rgb, ViewMessageHeader(escapedName, timeStamp), bodyHtml);
}

QString MessageLogBlock(quint32 rgb, const QString& escapedName, const QString& timeStamp,
                        const QString& bodyHtml, QDate today, const QLocale& locale) {
    return block(rgb, LogMessageHeader(escapedName, timeStamp, today, locale), bodyHtml);
}

QString ViewDocument(const QString& body) {
    return QStringLiteral("<!doctype html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=utf-8\"></head><body>") +
           body + QStringLiteral("</body></html>");
}

} // namespace quillo
