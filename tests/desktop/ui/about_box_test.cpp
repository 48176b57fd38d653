// The about box: its captions, the version line in English and in a translation, and OK.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "desktop/ui/about_box.h"
#include "desktop/ui/about_box_names.h"
#include "event_waiting.h"
#include "prefs/language_file.h"
#include "prefs/language_strings.h"
#include "support/qt_printers.h"
#include "support/shipped_languages.h"

namespace quillo {
namespace {

using namespace Qt::StringLiterals;

// Looks the name up first as a QLabel, then as a QPushButton, and returns that widget's text. If
// neither exists it returns a "<no …>" marker, so a failed comparison shows which widget was
// missing instead of an empty string.
QString Caption(const AboutBox& box, const char* name) {
    if (const auto* label = box.findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (const auto* button = box.findChild<QPushButton*>(QLatin1String(name)))
        return button->text();
    return u"<no %1>"_s.arg(QLatin1String(name));
}

// Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros can only be used in
// functions returning void. The file lives in the caller's temporary directory, so that directory
// must outlive the load on the last line.
LanguageFile SpanishFile(const QTemporaryDir& dir) {
    QFile out(QDir(dir.path()).filePath(u"Spanish.lang"_s));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The Version element gives the version label a plain caption of its own. Even so, the test
    // expects the msgVersion pattern with %s filled by ownVersion(), e.g. "Versión 1.361
    // (oficial)", so the pattern takes precedence over that caption.
    out.write(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Language>
  <AboutCaption Caption="Acerca de"/>
  <msgVersion Caption="Versión %s (oficial)"/>
  <AboutOKButton Caption="Aceptar"/>
  <Version Caption="replaced by the version line"/>
</Language>)xml");
    out.close();
    return LanguageFile::load(out.fileName());
}

TEST(AboutBox, EnglishCaptions) {
    const LanguageStrings strings;
    // Default-constructed strings and an empty LanguageFile give the built-in English captions.
    AboutBox box(strings, LanguageFile());
    EXPECT_EQ(box.objectName(), u"TAboutBox"_s);
    EXPECT_EQ(box.windowTitle(), u"About"_s);
    EXPECT_EQ(Caption(box, about_box_names::kProductNameLabel), u"Quillo for Facebook"_s);
    EXPECT_EQ(Caption(box, about_box_names::kVersionLabel), u"Version 1.361"_s);
    EXPECT_EQ(Caption(box, about_box_names::kOkButton), u"OK"_s);
    EXPECT_EQ(AboutBox::ownVersion(), u"1.361"_s);
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.size(), QSize(298, 193));
    // Equal minimum and maximum sizes mean a fixed 298x193 dialog.
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "the dialog is not resizable";
    const auto* logo = box.findChild<QLabel*>(QString::fromLatin1(about_box_names::kProgramLogo));
    // ASSERT stops the test before the pointer is dereferenced for its pixmap.
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull());
}

TEST(AboutBox, TranslationFillsItsOwnVersionPattern) {
    QTemporaryDir dir;
    const LanguageFile file = SpanishFile(dir);
    ASSERT_TRUE(file.isLoaded());
    LanguageStrings strings;
    // Copies the file's keys into strings, so msgVersion reaches the box through the strings while
    // the file itself is also passed in.
    LoadLanguageStrings(file, strings);
    AboutBox box(strings, file);
    EXPECT_EQ(box.windowTitle(), u"Acerca de"_s);
    EXPECT_EQ(Caption(box, about_box_names::kVersionLabel), u"Versión 1.361 (oficial)"_s);
    EXPECT_EQ(Caption(box, about_box_names::kOkButton), u"Aceptar"_s);
    // The file has no entry for the product name, so that label keeps its default text.
    EXPECT_EQ(Caption(box, about_box_names::kProductNameLabel), u"Quillo for Facebook"_s);
}

// The credit line is a caption of the file too: it read "by" in every language.
TEST(AboutBox, TheShippedGermanFileTranslatesTheCreditLine) {
    const LanguageFile file = LanguageFile::load(test::ShippedLanguageFilePath("German.lang"));
    ASSERT_TRUE(file.isLoaded());
    const LanguageStrings strings = test::GermanStrings();
    AboutBox box(strings, file);
    EXPECT_EQ(Caption(box, about_box_names::kMakerLabel), u"von Rezidezo Zori Ruziva"_s);
    // A second box with no file shows the default English credit line next to the German one.
    const LanguageStrings englishStrings;
    const AboutBox english(englishStrings, LanguageFile());
    EXPECT_EQ(Caption(english, about_box_names::kMakerLabel), u"by Rezidezo Zori Ruziva"_s);
}

TEST(AboutBox, OkIsTheDefaultAndClosesWithOk) {
    const LanguageStrings strings;
    AboutBox box(strings, LanguageFile());
    auto* ok = box.findChild<QPushButton*>(QString::fromLatin1(about_box_names::kOkButton));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // open() shows the dialog without blocking, unlike exec(), so the test keeps control and waits
    // until the box is visible.
    box.open();
    ASSERT_TRUE(WaitUntil([&] { return box.isVisible(); }));
    // The click is handled synchronously, so the box is already hidden with an Accepted result
    // when the next line runs.
    ok->click();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
} // namespace quillo
