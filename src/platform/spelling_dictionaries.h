#pragma once
// Where the system's Hunspell dictionaries are, which of them fits a locale, and where the user's
// own words live.
//
// Pure functions over the file system; any thread.

#include <QString>
#include <QStringList>

namespace quillo {

// Hunspell looks at no longer word; nor does a person write one.
inline constexpr qsizetype kLongestSpellingWord = 100;

struct SpellingDictionaryFiles {
    QString locale;  // the dictionary's name, as "de_DE"
    QString affixes; // its .aff file
    QString words;   // its .dic file
    bool isNull() const { return words.isEmpty(); }
};

// The folders that may hold dictionaries: hunspell/, myspell/ and myspell/dicts/ in each of
// the XDG data folders, the user's own first.
QStringList SpellingDictionaryFolders();

// The dictionary for locale in folders: the locale's own (en_GB), else the language's default
// region's (en_US), else any of the language (en_AU, by name), else one named for the language
// alone (en). Null when none has both its files.
SpellingDictionaryFiles FindSpellingDictionary(const QString& locale, const QStringList& folders);

// The file of the words the user added: "dictionary.txt" in the user's data folder, one word a
// line in UTF-8.
QString PersonalDictionaryPath();

} // namespace quillo
