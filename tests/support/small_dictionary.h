#pragma once
// A Hunspell dictionary of a few words written by the test, so spelling tests do not depend on
// which dictionaries the machine has, and a wait for a checker to read it.

#include "platform/spelling/spell_checker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>

namespace quillo::test {

// folder/xx_XX.aff and .dic, the words in the encoding the affix file names (UTF-8 or Latin-1).
inline SpellingDictionaryFiles
WriteSmallDictionary(const QString& folder, const QByteArray& encoding, const QStringList& words) {
    const QString base = folder + QStringLiteral("/xx_XX");
    QFile affixes(base + QStringLiteral(".aff"));
    if (affixes.open(QIODevice::WriteOnly))
        affixes.write("SET " + encoding + "\nTRY esianrtolcdugmphbyfvkwz\n");
    QFile list(base + QStringLiteral(".dic"));
    if (list.open(QIODevice::WriteOnly)) {
        QByteArray text = QByteArray::number(words.size()) + '\n';
        for (const QString& word : words)
            text += (encoding == "UTF-8" ? word.toUtf8() : word.toLatin1()) + '\n';
        list.write(text);
    }
    return {QStringLiteral("xx_XX"), base + QStringLiteral(".aff"), base + QStringLiteral(".dic")};
}

// Whether checker has read its dictionary within a few seconds (false once it gave up).
inline bool WaitForDictionary(const SpellChecker& checker) {
    QDeadlineTimer deadline(10000);
    while (!checker.isReady() && checker.failure().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return checker.isReady();
}

} // namespace quillo::test
