#include "conversation/ui/spell_highlighter.h"

#include "conversation/spelling_words.h"
#include "platform/spelling/spell_checker.h"

#include <QTextBlock>
#include <QTextDocument>

namespace quillo {

SpellHighlighter::SpellHighlighter(SpellChecker* checker, QTextDocument* document)
    : QSyntaxHighlighter(document)
    , checker_(checker) {
    connect(checker, &SpellChecker::ready, this, &QSyntaxHighlighter::rehighlight);
    connect(checker, &SpellChecker::wordsChanged, this, &QSyntaxHighlighter::rehighlight);
}

void SpellHighlighter::highlightBlock(const QString& text) {
    if (!checker_ || !checker_->isReady())
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    for (const TextRange& word : SpellingWords(text)) {
        if (!checker_->isCorrect(QStringView(text).sliced(word.start, word.length)))
            setFormat(int(word.start), int(word.length), misspelt);
    }
}

bool SpellHighlighter::misspeltAt(int position, int* start, int* length) const {
    if (!checker_ || !checker_->isReady() || !document())
        return false;
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    const QString text = block.text();
    const qsizetype at = position - block.position();
    for (const TextRange& word : SpellingWords(text)) {
        // A click just after a word's last letter is on that word too.
        if (word.start <= at && at <= word.end()) {
            if (checker_->isCorrect(QStringView(text).sliced(word.start, word.length)))
                return false;
            *start = block.position() + int(word.start);
            *length = int(word.length);
            return true;
        }
    }
    return false;
}

} // namespace quillo
