#pragma once
// The letters of a menu's items. In an open menu a letter chooses the item whose caption marks
// it with "&" (as Alt and the letter do on a menu bar's titles); an item without a mark can
// only be reached with the arrow keys. Captions from a language file may mark their own letters
// or not, so a menu gives a letter to each item whose caption has none.
//
// How "&" reads in a caption, as Qt and the language files have always used it: "&" before a
// letter or digit marks that letter, "&&" is the character "&" itself. Any other "&" (before a
// space, a sign or at the end, as in "Tom & Jerry") cannot mark a letter and is meant as text,
// so it is kept as text.
//
// Thread: the user-interface thread.

#include <QStringList>

class QWidget;

namespace quillo {

// The captions of one menu's items, in order, as they show: a caption that marks a letter keeps
// it; one that does not gets the first letter not yet taken in the menu, among the first letters
// of its words before the letters within them, ignoring case as the menu does with a typed
// letter. A caption with no free letter stays without one. Every "&" meant as text comes back
// as "&&".
QStringList withMenuLetters(const QStringList& captions);

// The same for the items of menu (a QMenu or a QMenuBar, whose items are its menus' titles).
// Separators take no letter; hidden items do, so that they keep it when they show.
void giveMenuLetters(QWidget* menu);

} // namespace quillo
