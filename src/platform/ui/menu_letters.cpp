#include "platform/ui/menu_letters.h"

#include <QAction>
#include <QList>
#include <QSet>
#include <QWidget>

namespace quillo {

namespace {

// A caption read the way a menu reads it: the letter it marks, if any, and its text with every
// "&" that is meant as text written as "&&".
struct ReadCaption {
    QString text;
    QChar letter; // null: the caption marks none
};

// The key a letter is chosen with: Qt compares the typed character upper-cased.
QChar LetterKey(QChar letter) {
    return letter.toUpper();
}

ReadCaption Read(const QString& caption) {
    ReadCaption read;
    read.text.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c != u'&') {
            read.text += c;
            continue;
        }
        const QChar next = i + 1 < caption.size() ? caption[i + 1] : QChar();
        if (next == u'&') {
            read.text += QStringLiteral("&&");
            ++i;
        } else if (next.isLetterOrNumber()) {
            read.text += c; // the letter follows in the next round
            if (read.letter.isNull())
                read.letter = LetterKey(next);
        } else {
            read.text += QStringLiteral("&&");
        }
    }
    return read;
}

bool InWord(QChar c) {
    // "user's" is one word: its "s" starts none.
    return c.isLetterOrNumber() || c == u'\'' || c == u'\u2019';
}

// Where in text (a caption without a mark, its "&" all doubled) the first free letter stands,
// word starts first; -1 when every letter is taken.
qsizetype FreeLetterAt(const QString& text, const QSet<QChar>& taken) {
    QList<qsizetype> wordStarts;
    QList<qsizetype> within;
    QChar before;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'&') { // "&&": one "&" shown
            ++i;
            before = c;
            continue;
        }
        if (c.isLetterOrNumber() && !taken.contains(LetterKey(c)))
            (InWord(before) ? within : wordStarts).append(i);
        before = c;
    }
    if (!wordStarts.isEmpty())
        return wordStarts.first();
    return within.isEmpty() ? -1 : within.first();
}

} // namespace

QStringList withMenuLetters(const QStringList& captions) {
    QList<ReadCaption> read;
    read.reserve(captions.size());
    QSet<QChar> taken;
    for (const QString& caption : captions) {
        read.append(Read(caption));
        if (!read.last().letter.isNull())
            taken.insert(read.last().letter);
    }
    QStringList shown;
    shown.reserve(read.size());
    for (ReadCaption& caption : read) {
        if (caption.letter.isNull()) {
            const qsizetype at = FreeLetterAt(caption.text, taken);
            if (at >= 0) {
                taken.insert(LetterKey(caption.text[at]));
                caption.text.insert(at, u'&');
            }
        }
        shown.append(caption.text);
    }
    return shown;
}

void giveMenuLetters(QWidget* menu) {
    if (!menu)
        return;
    QList<QAction*> items;
    QStringList captions;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        items.append(action);
        captions.append(action->text());
    }
    const QStringList shown = withMenuLetters(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (shown[i] != captions[i])
            items[i]->setText(shown[i]);
    }
}

} // namespace quillo
