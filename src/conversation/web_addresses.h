#pragma once
// The web addresses in a message: where a person wrote "http://", "https://" or "www." and what
// follows up to the end of the address. The conversation view makes them links; nothing else a
// message holds ever becomes one, and the chat log keeps the message as text.
//
// Pure functions; any thread.

#include <QList>
#include <QString>
#include <QStringView>

class QUrl;

namespace quillo {

struct WebAddress {
    qsizetype start = 0;  // where the address begins in the text
    qsizetype length = 0; // its length in the text
    QString url;          // what a click opens: the address, "www." ones with "http://" before
    friend bool operator==(const WebAddress&, const WebAddress&) = default;
};

// The addresses of text, in order, none overlapping. An address starts at "http://" or
// "https://" (any case) followed by a letter, digit or "[", or at "www." followed by a name with
// a further dot (www.example.org), where the character before is no ASCII letter or digit
// (nor, for "www.", a part of an address or a mail address; a letter of a script written
// without spaces may touch an address). It ends before a space, a control or formatting
// character, a double quote, "<", ">", "`" or the punctuation of Chinese and Japanese text; the
// punctuation that closes a sentence or a bracket around it (". , ; : ! ? ' * _ …" and a ")"
// or "]" the address did not open) is not part of it. Linear in the length of text.
QList<WebAddress> FindWebAddresses(QStringView text);

// Whether a click on url may open it in the desktop's browser: an http or https address (any
// case) with a host. Anything else a view's anchor might name (a file, a program, a script) is
// never opened.
bool OpensInBrowser(const QUrl& url);

// A link around the escaped text of an address: <a href="...">shown</a>. `shownHtml` is the
// address as the view shows it (already escaped); in the href, which must stay one quoted
// attribute whatever the address holds, a quote, an apostrophe and an angle bracket are
// percent-encoded and "&" is written as "&amp;".
QString WebAddressLinkHtml(const QString& url, const QString& shownHtml);

} // namespace quillo
