#pragma once
// ChatInput: the rich-text input of a chat tab. Enter sends (the key never reaches the text),
// Shift+Enter breaks the line; at most kMaxLength characters; pasted content arrives as plain
// text in the current formatting, so only bold and underline set in the tab can shape a
// message, never pictures, links or fonts from elsewhere. With a spell checker, misspelt words
// are underlined, and the context menu offers the checker's suggestions and "Add to dictionary".
//
// Thread: the user-interface thread.

#include <QPointer>
#include <QTextEdit>

class QMenu;

namespace quillo {

class LanguageStrings;
class SpellChecker;
class SpellHighlighter;

class ChatInput final : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 1000;

    explicit ChatInput(QWidget* parent = nullptr);

    // The characters the input holds (a line break counts as one).
    int length() const;

    // Checks the spelling with checker (shared by every input; it may go first) and names the
    // menu's commands in strings, which must outlive the input.
    void setSpellChecker(SpellChecker* checker, const LanguageStrings& strings);
    // The context menu for a click at position (the viewport's coordinates): for a misspelt word
    // there, the suggestions and "Add to dictionary" above the usual commands. The caller owns it.
    QMenu* createContextMenu(const QPoint& position);

signals:
    void enterPressed();
    void focusReceived();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void addSpellingCommands(QMenu* menu, const QPoint& position);

    QPointer<SpellChecker> spellChecker_;
    SpellHighlighter* highlighter_ = nullptr;
    const LanguageStrings* strings_ = nullptr;
};

} // namespace quillo
