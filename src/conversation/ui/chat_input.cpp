/*
 * A chat entry box that takes only plain text: rich text, drops and pastes all come in as text,
 * and the length is capped. Enter sends and Shift+Enter breaks the line. When a spell checker is
 * set, a highlighter marks misspellings, and the context menu gains, above its standard entries,
 * the checker's suggestions, an add-word command and a separator. Focus and Enter are reported
 * through signals for the owner to act on.
 */
#include "conversation/ui/chat_input.h"

#include "conversation/ui/chat_input_names.h"
#include "conversation/ui/length_limit.h"
#include "conversation/ui/spell_highlighter.h"
#include "platform/spelling/spell_checker.h"
#include "prefs/language_strings.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace quillo {

ChatInput::ChatInput(QWidget* parent)
    : QTextEdit(parent) {
    setObjectName(QString::fromLatin1(chat_input_names::kInput));
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    QFont font = this->font();
    font.setPointSize(10);
    setFont(font);
    LimitLength(this, kMaxLength);
}

int ChatInput::length() const {
    return TextLength(this);
}

void ChatInput::setSpellChecker(SpellChecker* checker, const LanguageStrings& strings) {
    // Setting a checker always rebuilds the highlighter; a null checker leaves spelling off and
    // the menu without its spelling commands.
    delete highlighter_;
    highlighter_ = nullptr;
    spellChecker_ = checker;
    // Only the address is kept, so strings must outlive this input.
    strings_ = &strings;
    if (checker)
        highlighter_ = new SpellHighlighter(checker, document());
}

QMenu* ChatInput::createContextMenu(const QPoint& position) {
    QMenu* menu = createStandardContextMenu(position);
    addSpellingCommands(menu, position);
    return menu;
}

void ChatInput::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(event->pos());
    // The menu deletes itself once it closes, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ChatInput::addSpellingCommands(QMenu* menu, const QPoint& position) {
    if (!highlighter_ || !spellChecker_ || !strings_)
        return;
    int start = 0;
    int length = 0;
    // Nothing is added unless the clicked position falls on a word the highlighter marks.
    if (!highlighter_->misspeltAt(cursorForPosition(position).position(), &start, &length))
        return;
    QTextCursor word(document());
    word.setPosition(start);
    word.setPosition(start + length, QTextCursor::KeepAnchor);
    const QString misspelt = word.selectedText();
    // This is null when the standard menu is empty, and insertAction then appends.
    QAction* const first = menu->actions().value(0);
    const QStringList suggestions = spellChecker_->suggestions(misspelt);
    for (const QString& suggestion : suggestions) {
        // A suggestion is a word, never a menu's mnemonic.
        auto* action = new QAction(QString(suggestion).replace(u'&', QStringLiteral("&&")), menu);
        action->setEnabled(!isReadOnly());
        // The cursor is copied into the lambda, which is mutable so that insertText can change
        // that copy.
        connect(action, &QAction::triggered, this, [this, word, misspelt, suggestion]() mutable {
            // Only while the word is still there as it was (the cursor follows the text).
            if (word.selectedText() == misspelt && !isReadOnly())
                word.insertText(suggestion);
        });
        menu->insertAction(first, action);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(strings_->text(LanguageKey::msgSpellNone), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    auto* add = new QAction(strings_->text(LanguageKey::msgSpellAdd), menu);
    // The checker is captured when the menu is built, not read from the member when the command
    // runs.
    connect(add, &QAction::triggered, this, [checker = spellChecker_, misspelt] {
        if (checker)
            checker->addWord(misspelt);
    });
    menu->insertAction(first, add);
    menu->insertSeparator(first);
}

void ChatInput::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Plain Enter is taken and reported, and never inserted.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        emit enterPressed();
        return;
    }
    if (enter) {
        // A line break within the message, not a new paragraph with formatting of its own.
        if (!isReadOnly())
            textCursor().insertText(QString(QChar::LineSeparator));
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ChatInput::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    emit focusReceived();
}

bool ChatInput::canInsertFromMimeData(const QMimeData* source) const {
    // Only text is accepted, so images and other content cannot be dropped or pasted.
    return source->hasText();
}

void ChatInput::insertFromMimeData(const QMimeData* source) {
    if (source->hasText())
        textCursor().insertText(source->text());
}

} // namespace quillo
