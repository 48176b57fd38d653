#pragma once
// One friend's name written the way the service's escaping lets through: a quote and a slash
// that its script string escapes with a backslash, a non-ASCII letter, an escaped ampersand,
// markup as character references, and a reference that was itself escaped. Every view of the
// messenger (the contact tree, the chat window, the notices, the console) must read it alike.

#include <QString>

namespace quillo::test {

// As the account's data holds it (and the service sends it, escaped once more for its script).
inline const QString kTrickyName =
    QStringLiteral("Zo\u00eb \"Q\" &amp; Co/ &#60;b&#62;bold&#60;/b&#62; &amp;lt;i&amp;gt;");
// As every view shows it: each escape and each reference read once, nothing read as markup.
inline const QString kTrickyNameShown =
    QStringLiteral("Zo\u00eb \"Q\" & Co/ <b>bold</b> &lt;i&gt;");

// The shipped demo data with Zoë (online, kZoe) renamed kTrickyName, written into folder;
// the file's path.
QString DemoDataWithTrickyZoe(const QString& folder);

} // namespace quillo::test
