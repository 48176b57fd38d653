/*
 * Tests SpellingLocaleFor on a table of language file name, system locale and expected locale,
 * with one check for each row.
 */
#include "prefs/spelling_language.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(SpellingLocale, IsTheLanguageFilesWithTheSystemsRegionWhereTheyAgree) {
    const struct {
        const char* file;
        const char* system;
        const char* locale;
    } cases[] = {
        {"German.lang", "en_GB", "de_DE"},
        {"German.lang", "de_AT", "de_AT"},
        {"English.lang", "en_GB", "en_GB"},
        {"English.lang", "de_DE", "en_US"},
        {"Klingon.lang", "fr_FR", "fr_FR"}, // a file of no known language: the system's
        {"", "it_IT", "it_IT"},
    };
    // EXPECT_EQ lets every row run after a mismatch, and the streamed file and system name the row
    // that failed.
    for (const auto& c : cases) {
        EXPECT_EQ(
            SpellingLocaleFor(QString::fromUtf8(c.file), QLocale(QString::fromUtf8(c.system))),
            QString::fromUtf8(c.locale))
            << c.file << " on " << c.system;
    }
}

} // namespace
} // namespace quillo
