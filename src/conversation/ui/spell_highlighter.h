#pragma once
// SpellHighlighter: the wavy underline under the misspelt words of a chat input. The underline
// is only drawn: the document keeps the message's own formatting, so what is sent never
// carries it. A keystroke looks through its paragraph again, but the checker remembers its
// answers, so only the word being typed is new to it.
//
// Thread: the user-interface thread.

#include <QPointer>
#include <QSyntaxHighlighter>

class QTextDocument;

namespace quillo {

class SpellChecker;

class SpellHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT
public:
    SpellHighlighter(SpellChecker* checker, QTextDocument* document);

    // Whether the word at position of the document is marked as misspelt; its range then.
    bool misspeltAt(int position, int* start, int* length) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    QPointer<SpellChecker> checker_;
};

} // namespace quillo
