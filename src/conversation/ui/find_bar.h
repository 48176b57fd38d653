#pragma once
// FindBar: finding in a conversation view (a chat tab's, the log viewer's). Ctrl+F opens it with
// the keys in its field; what is typed there is looked for at once, ignoring case and accents
// (see TextFind), every match is highlighted and the current one more strongly, and the bar says
// "3 of 12". Enter goes to the next match, Shift+Enter to the one before, round the ends;
// Escape closes the bar and gives the keys back to where they were.
//
// The matches are painted over the view (its extra selections): the conversation's document is
// never changed, so nothing of it is lost or turned into markup by finding. Lines that arrive
// while the bar is open are looked through too, a moment later, without moving the view.
//
// A view that shows only the newer part of a longer text (the log viewer) gives the bar the
// matches of the part it has not read in (setEarlierMatches): they count first, and going to one
// has the text down to it read in.
//
// Thread: the user-interface thread. The view and the language strings must outlive the bar.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTextCursor>
#include <QWidget>

#include "conversation/text_find.h"
#include "conversation/ui/document_find.h"

class QLabel;
class QLineEdit;
class QTextEdit;
class QTimer;
class QToolButton;

namespace quillo {

class EarlierMatches;
class LanguageStrings;

class FindBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kBarName = "findBar";
    static constexpr const char* kFieldName = "findField";
    static constexpr const char* kCountName = "findCount";
    static constexpr const char* kCloseName = "findClose";
    // Beyond this many matches only those nearest the current one are painted: painting goes
    // through every highlight for every paragraph it draws.
    static constexpr int kMostHighlighted = 2000;

    FindBar(QTextEdit* view, const LanguageStrings& strings, QWidget* parent);

    // Black text on these, whatever the theme: the colours people know from finding in a
    // browser, yellow for every match and orange for the current one.
    static QColor matchColour() { return {0xFF, 0xFF, 0x00}; }
    static QColor currentColour() { return {0xFF, 0x96, 0x32}; }

    // Ctrl+F (and the platform's Find key) anywhere in scope opens the bar.
    void addOpenKey(QWidget* scope);
    // Where the keys go when the bar closes and the widget that had them before can no longer
    // take them (gone, hidden or disabled); the view when this cannot either.
    void setFallbackFocus(QWidget* widget) { fallbackFocus_ = widget; }
    // The matches before the view's document, in text not read into it yet; none by default.
    // earlier must outlive the bar or be destroyed with it.
    void setEarlierMatches(EarlierMatches* earlier);

    // Shows the bar with the keys in its field, its text selected, and looks for that text.
    void open();
    // Shows the bar looking for words, the current match the first one at or after the document
    // position `from` (round to the first of all).
    void openAt(const QString& words, qsizetype from);
    // Hides the bar, takes the highlights away and gives the keys back.
    void dismiss();
    void findNext();
    void findPrevious();

    QLineEdit* field() const { return field_; }
    QLabel* countLabel() const { return count_; }
    QToolButton* closeButton() const { return close_; }
    // The matches as ranges of the view's document positions, and which one is current (-1:
    // none). Matches before the document (setEarlierMatches) are not among them.
    const QList<TextRange>& matches() const { return matches_; }
    int currentMatch() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks for the field's text again, keeping the current match where it can, and shows the
    // outcome; bring: scroll the current match into view.
    void search(bool bring);
    void documentChanged();
    void showUnderView();
    void makeCurrent(int index, bool bring);
    void highlight();
    void showCount();
    // The first match at or after position, round to the first of all.
    int firstFrom(qsizetype position) const;
    // The document position at the top left of what the view shows.
    qsizetype visibleTop() const;
    // The matches before the document, and asking for those of the field's text.
    int earlierCount() const;
    void findEarlier();
    void earlierChanged();
    // With no match in the document, reads the text in down to the nearest earlier one.
    void bringNearestEarlier();
    // Has the text down to the last (or first) earlier match read in and looked through.
    bool bringEarlier(bool last);

    QTextEdit* view_;
    const LanguageStrings& strings_;
    DocumentFind find_;
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
    QToolButton* close_ = nullptr;
    QTimer* refresh_ = nullptr;
    QList<TextRange> matches_;
    int current_ = -1;
    // Where the current match starts, kept by the document as lines go in above it.
    QTextCursor currentAt_;
    // Where the next search starts when no match is current (openAt); -1: what the view shows.
    qsizetype startAt_ = -1;
    QPointer<EarlierMatches> earlier_;
    QString earlierWords_; // what earlier_ was asked for
    bool bringing_ = false;
    QPointer<QWidget> returnFocus_;
    QPointer<QWidget> fallbackFocus_;
};

} // namespace quillo
