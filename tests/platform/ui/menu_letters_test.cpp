// The letters of a menu's items: one free letter for each caption without a mark of its own,
// and every "&" that cannot mark a letter kept as text.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "platform/ui/menu_letters.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace Qt::StringLiterals;

// Traced through the second case: every caption starts with S. "Save" takes S, "Send" takes e,
// "Sign out" takes the o of its second word, and "Sort", with S and o gone, takes r.
TEST(MenuLetters, EachCaptionWithoutAMarkGetsAFreeLetter) {
    const struct {
        const char* what;
        QStringList captions;
        QStringList shown;
    } cases[] = {
        {"first letters that differ",
         {u"Send message"_s, u"Recommend Quillo For FaceBook"_s, u"Write to user's wall"_s,
          u"Send mail"_s},
         {u"&Send message"_s, u"&Recommend Quillo For FaceBook"_s, u"&Write to user's wall"_s,
          u"Send &mail"_s}},
        {"the same first letter: another word's, else a letter within",
         {u"Save"_s, u"Send"_s, u"Sign out"_s, u"Sort"_s},
         {u"&Save"_s, u"S&end"_s, u"Sign &out"_s, u"So&rt"_s}},
        {"own marks stay and take their letters first, wherever they stand",
         {u"Help"_s, u"&Hilfe"_s, u"E&xtras"_s, u"Export"_s},
         {u"H&elp"_s, u"&Hilfe"_s, u"E&xtras"_s, u"Ex&port"_s}},
        {"letters are taken whatever their case",
         {u"&save"_s, u"Send"_s},
         {u"&save"_s, u"S&end"_s}},
        {"no letter left", {u"&Ab"_s, u"&Ba"_s, u"Ab"_s}, {u"&Ab"_s, u"&Ba"_s, u"Ab"_s}},
        {"an apostrophe starts no word",
         {u"Uma"_s, u"user's day"_s},
         {u"&Uma"_s, u"user's &day"_s}},
        {"an \"&\" before no letter is text",
         {u"Tom & Jerry"_s, u"Salt && Pepper"_s, u"R&&D"_s, u"Rock &"_s},
         {u"&Tom && Jerry"_s, u"&Salt && Pepper"_s, u"&R&&D"_s, u"R&ock &&"_s}},
        {"text and a mark in one caption",
         {u"Tom & &Jerry"_s, u"Jam"_s},
         {u"Tom && &Jerry"_s, u"J&am"_s}},
        {"other scripts, never taken for a Latin letter that looks the same",
         {u"Отправить сообщение"_s, u"Открыть"_s, u"Über"_s, u"über alles"_s, u"Αποστολή"_s},
         {u"&Отправить сообщение"_s, u"О&ткрыть"_s, u"&Über"_s, u"über &alles"_s, u"&Αποστολή"_s}},
        {"nothing to mark",
         {QString(), u"!!!"_s, u"1 friend"_s},
         {QString(), u"!!!"_s, u"&1 friend"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is run as a list, so letters already taken by earlier captions and by own
        // marks decide what later captions get.
        EXPECT_EQ(withMenuLetters(c.captions), c.shown);
        // Given once more, as when a second language file is applied, nothing changes.
        EXPECT_EQ(withMenuLetters(c.shown), c.shown);
    }
}

// Marking the bar gives the menu titles letters: "File" takes F, so "Format" gets o. Marking the
// menu covers its actions and the submenu's title: "Open" takes O, so "Options" gets p.
TEST(MenuLetters, MenusAndMenuBarsMarkTheirItems) {
    QMenuBar bar;
    QMenu* file = bar.addMenu(u"File"_s);
    QMenu* format = bar.addMenu(u"Format"_s);
    file->addAction(u"Open"_s);
    QAction* separator = file->addSeparator();
    QMenu* options = file->addMenu(u"Options"_s);
    file->addAction(u"Exit"_s);

    giveMenuLetters(&bar);
    giveMenuLetters(file);

    EXPECT_EQ(file->title(), u"&File"_s);
    EXPECT_EQ(format->title(), u"F&ormat"_s);
    QStringList items;
    for (const QAction* action : file->actions())
        items.append(action->text());
    // The separator takes part as an empty caption and stays empty.
    EXPECT_EQ(items, (QStringList{u"&Open"_s, QString(), u"O&ptions"_s, u"&Exit"_s}));
    EXPECT_EQ(options->title(), u"O&ptions"_s);
    EXPECT_TRUE(separator->text().isEmpty());
    giveMenuLetters(nullptr); // no menu, nothing to do
}
