#include "conversation/message_html.h"

#include "conversation/emoticons.h"
#include "conversation/markup.h"
#include "conversation/received_text.h"
#include "conversation/shown_text.h"
#include "conversation/web_addresses.h"

namespace quillo {

namespace {

constexpr QChar kReplacementCharacter = QChar(0xFFFD);

// The view HTML of text whose addresses (positions in text, in order) become links: the text
// between them escaped, with emoticons and markers, each address escaped only.
QString bodyWithLinks(const QString& text, const QList<WebAddress>& addresses,
                      const QString& folderUrl) {
    int picturesLeft = kMostEmoticonPictures;
    const auto textPiece = [&](qsizetype from, qsizetype to, QStringView end) {
        return MarkupPiece{ApplyEmoticons(EscapeForView(text.sliced(from, to - from)).append(end),
                                          folderUrl, picturesLeft),
                           false};
    };
    QList<MarkupPiece> pieces;
    pieces.reserve(addresses.size() * 2 + 1);
    qsizetype at = 0;
    for (const WebAddress& address : addresses) {
        if (address.start > at)
            pieces.append(textPiece(at, address.start, {}));
        const QString shown = EscapeForView(text.sliced(address.start, address.length));
        pieces.append({WebAddressLinkHtml(address.url, shown), true});
        at = address.start + address.length;
    }
    // The added space, as in MessageBodyHtml: a code at the very end still ends in its space.
    pieces.append(textPiece(at, text.size(), u" "));
    return MarkupToHtml(pieces);
}

} // namespace

QString EscapeForView(const QString& text) {
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + n / 8);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&':
            out.append(u"&amp;");
            break;
        case u'<':
            out.append(u"&lt;");
            break;
        case u'>':
            out.append(u"&gt;");
            break;
        case u'\n':
        case u'\r':
            out.append(u"<Br>");
            // The input's line end is LF CR, a Windows one CR LF: either pair is one break.
            if (i + 1 < n && (text[i + 1] == u'\n' || text[i + 1] == u'\r') && text[i + 1] != c)
                ++i;
            break;
        default:
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
                out.append(c);
                out.append(text[++i]);
            } else if (c.isSurrogate()) {
                out.append(kReplacementCharacter);
            } else {
                out.append(c);
            }
        }
    }
    return out;
}

QString MessageBodyHtml(const QString& text, const QString& folderUrl) {
    return MarkupToHtml(ApplyEmoticons(EscapeForView(text) + u' ', folderUrl));
}

QString ViewMessageBodyHtml(const QString& text, const QString& folderUrl,
                            const CutNotice& cutNotice) {
    const ShownMessage shown = ShownMessageText(text);
    // Found in the whole text: an address that the cut goes through is no link to a part of it.
    QList<WebAddress> addresses = FindWebAddresses(text);
    addresses.removeIf([&shown](const WebAddress& address) {
        return address.start + address.length > shown.text.size();
    });
    QString html = addresses.isEmpty() ? MessageBodyHtml(shown.text, folderUrl)
                                       : bodyWithLinks(shown.text, addresses, folderUrl);
    if (shown.hiddenCharacters > 0) {
        html += QStringLiteral("<Br><i>") + EscapeForView(cutNotice(shown.hiddenCharacters)) +
                QStringLiteral("</i>");
    }
    return html;
}

QString ReceivedMessageHtml(const QString& escaped, const QString& folderUrl) {
    return MessageBodyHtml(DecodeReceivedText(escaped), folderUrl);
}

QString OwnMessageHtml(const QString& markup, const QString& folderUrl) {
    return MessageBodyHtml(markup, folderUrl);
}

} // namespace quillo
