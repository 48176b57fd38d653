#pragma once
// The words of a message that spell checking looks at: words as Unicode segments them ("don't"
// is one), without those that are no words of a language: a single letter (the "P" of ":P"),
// anything with a digit, and every part of a web or mail address.
//
// Pure functions; any thread.

#include "conversation/text_find.h"
#include "platform/spelling_dictionaries.h"

#include <QList>
#include <QStringView>

namespace quillo {

// The words of text to check, in order.
QList<TextRange> SpellingWords(QStringView text);

} // namespace quillo
