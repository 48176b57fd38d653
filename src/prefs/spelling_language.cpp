/*
 * Turns a language file's name into the locale name whose dictionary checks spelling. The name is
 * matched against the language table to get a primary language identifier, then Qt's language list
 * is searched for that identifier. When no row or no Qt language matches, the system locale
 * stands.
 */
#include "prefs/spelling_language.h"

#include "platform/locale_ids.h"
#include "prefs/language_tables.h"

#include <optional>

namespace quillo {

namespace {

// The language a language file is named for, through the primary language identifier its name
// stands for in the language table.
std::optional<QLocale::Language> languageOfFile(const QString& languageFile) {
    QString name = languageFile;
    if (name.endsWith(QStringLiteral(".lang"), Qt::CaseInsensitive))
        name.chop(5);
    name = name.trimmed();
    std::optional<quint32> id;
    for (const LanguageNameRow& row : LanguageNameTable()) {
        if (row.name.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            id = row.primaryLanguageId;
            break;
        }
    }
    if (!id)
        return std::nullopt;
    // Walks Qt's languages in enum order; the first whose primary identifier equals the table's
    // wins, even if others share it.
    for (int value = QLocale::AnyLanguage + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        if (PrimaryLanguageIdFor(language) == id)
            return language;
    }
    return std::nullopt;
}

} // namespace

QString SpellingLocaleFor(const QString& languageFile, const QLocale& system) {
    const std::optional<QLocale::Language> language = languageOfFile(languageFile);
    if (!language || *language == system.language())
        return system.name();
    return QLocale(*language).name();
}

} // namespace quillo
