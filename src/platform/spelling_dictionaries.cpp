/*
 * Finds the Hunspell .aff/.dic pair that fits a locale by testing for files in a list of folders,
 * and names the folders to search and the user's word file. Nothing is cached, so each call reads
 * the disk again.
 */
#include "platform/spelling_dictionaries.h"

#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillo {

namespace {

// Both names must be regular files; a folder with only the .dic does not count.
bool hasBothFiles(const QString& folder, const QString& name) {
    return QFileInfo(folder + u'/' + name + QStringLiteral(".dic")).isFile() &&
           QFileInfo(folder + u'/' + name + QStringLiteral(".aff")).isFile();
}

SpellingDictionaryFiles filesOf(const QString& folder, const QString& name) {
    return {name, folder + u'/' + name + QStringLiteral(".aff"),
            folder + u'/' + name + QStringLiteral(".dic")};
}

} // namespace

QStringList SpellingDictionaryFolders() {
    QStringList folders;
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << data + QStringLiteral("/hunspell") << data + QStringLiteral("/myspell")
                << data + QStringLiteral("/myspell/dicts");
    }
    return folders;
}

SpellingDictionaryFiles FindSpellingDictionary(const QString& locale, const QStringList& folders) {
    // The part before the first "_", as "de" from "de_DE". An empty or "C" language finds nothing.
    const QString language = locale.section(u'_', 0, 0);
    if (language.isEmpty() || language == QStringLiteral("C"))
        return {};
    QStringList names{locale};
    // QLocale gives the language's default locale, as "en" to "en_US". It is tried only when it
    // differs from locale and has the same language before its "_".
    const QString usual = QLocale(language).name();
    if (usual != locale && usual.startsWith(language + u'_'))
        names << usual;
    for (const QString& name : std::as_const(names)) {
        for (const QString& folder : folders) {
            if (hasBothFiles(folder, name))
                return filesOf(folder, name);
        }
    }
    // entryList sorts by name, so among several regions the first alphabetically wins, as en_AU
    // before en_GB.
    for (const QString& folder : folders) {
        const QStringList any =
            QDir(folder).entryList({language + QStringLiteral("_*.dic")}, QDir::Files, QDir::Name);
        for (const QString& file : any) {
            const QString name = file.chopped(4);
            if (hasBothFiles(folder, name))
                return filesOf(folder, name);
        }
    }
    for (const QString& folder : folders) {
        if (hasBothFiles(folder, language))
            return filesOf(folder, language);
    }
    return {};
}

QString PersonalDictionaryPath() {
    return UserDataFolder() + QStringLiteral("/dictionary.txt");
}

} // namespace quillo
