/*
 * Checks which .dic/.aff pair FindSpellingDictionary picks for a locale from empty files laid out
 * in a user folder and a system folder under a temporary directory.
 */
#include "platform/spelling_dictionaries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

class SpellingDictionaryTest : public ::testing::Test {
protected:
    // Creates empty files; with bothFiles false, only the .dic file is made.
    void put(const QString& folder, const QString& name, bool bothFiles = true) {
        QDir().mkpath(dir_.path() + u'/' + folder);
        for (const char* ext : {".dic", ".aff"}) {
            if (!bothFiles && QByteArrayView(ext) == ".aff")
                continue;
            QFile file(dir_.path() + u'/' + folder + u'/' + name + QString::fromLatin1(ext));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QStringList folders() const { return {dir_.path() + "/user", dir_.path() + "/system"}; }
    // Returns the chosen words file relative to the temporary folder, or empty when nothing fits.
    // It also checks that the affix file belongs to the chosen locale.
    QString found(const QString& locale) const {
        const SpellingDictionaryFiles files = FindSpellingDictionary(locale, folders());
        if (files.isNull())
            return {};
        EXPECT_TRUE(files.affixes.endsWith(files.locale + ".aff"));
        return QDir(dir_.path()).relativeFilePath(files.words);
    }
    QTemporaryDir dir_;
};

// en_NZ gets en_US rather than en_AU; de_AT falls to de_CH because its own pair lacks the .aff;
// pt_BR takes bare pt.
TEST_F(SpellingDictionaryTest, PrefersTheLocalesOwnThenTheLanguagesUsualThenAny) {
    put("system", "en_US");
    put("system", "en_AU");
    put("system", "de_CH");
    put("system", "de_AT", false); // no affix file: no dictionary
    put("user", "pt");
    put("user", "en_GB");
    EXPECT_EQ(found("en_GB"), "user/en_GB.dic");
    EXPECT_EQ(found("en_NZ"), "system/en_US.dic");
    EXPECT_EQ(found("de_AT"), "system/de_CH.dic");
    EXPECT_EQ(found("pt_BR"), "user/pt.dic");
    EXPECT_EQ(found("fr_FR"), "");
    EXPECT_EQ(found("C"), "");
}

} // namespace
} // namespace quillo
