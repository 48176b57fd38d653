#pragma once
// The language the chat input's spelling is checked in: the language file's (German.lang:
// German), or the system's when the file names no language Qt knows; the system's region is
// kept when its language is the one checked (en_GB, not en_US, for a British user with
// English.lang).
//
// Pure function; any thread.

#include <QLocale>
#include <QString>

namespace quillo {

// The locale whose dictionary checks text written with languageFile ("German.lang") on a
// system whose locale is system.
QString SpellingLocaleFor(const QString& languageFile, const QLocale& system);

} // namespace quillo
