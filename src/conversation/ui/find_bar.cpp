#include "conversation/ui/find_bar.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "conversation/ui/earlier_matches.h"
#include "prefs/language_strings.h"

namespace quillo {

namespace {

// Lines arriving in a burst are looked through once for the lot, not once each.
constexpr int kRefreshDelayMs = 100;

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The keys the field answers itself, before any shortcut of the window: Escape would otherwise
// close the log viewer, Enter press a default button.
bool isFieldKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers others =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return others == Qt::NoModifier && (isEnter(key) || key->key() == Qt::Key_Escape);
}

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

FindBar::FindBar(QTextEdit* view, const LanguageStrings& strings, QWidget* parent)
    : QWidget(parent)
    , view_(view)
    , strings_(strings)
    , find_(view->document()) {
    setObjectName(QLatin1String(kBarName));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);

    field_ = named(new QLineEdit(this), kFieldName);
    field_->setPlaceholderText(strings.text(LanguageKey::msgFindField));
    field_->setAccessibleName(strings.text(LanguageKey::msgFindField));
    field_->setClearButtonEnabled(false);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);

    count_ = named(new QLabel(this), kCountName);
    count_->setTextFormat(Qt::PlainText);
    row->addWidget(count_);

    close_ = named(new QToolButton(this), kCloseName);
    close_->setText(QStringLiteral("x"));
    close_->setAutoRaise(true);
    close_->setToolTip(strings.text(LanguageKey::msgFindClose));
    close_->setAccessibleName(strings.text(LanguageKey::msgFindClose));
    row->addWidget(close_);

    refresh_ = new QTimer(this);
    refresh_->setSingleShot(true);
    refresh_->setInterval(kRefreshDelayMs);

    connect(field_, &QLineEdit::textChanged, this, [this] { search(true); });
    connect(close_, &QToolButton::clicked, this, &FindBar::dismiss);
    connect(view_->document(), &QTextDocument::contentsChanged, this, &FindBar::documentChanged);
    connect(refresh_, &QTimer::timeout, this, [this] { search(false); });
    hide();
}

void FindBar::addOpenKey(QWidget* scope) {
    auto* open = new QAction(scope);
    open->setShortcuts(QKeySequence::Find);
    open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(open, &QAction::triggered, this, &FindBar::open);
    scope->addAction(open);
}

void FindBar::setEarlierMatches(EarlierMatches* earlier) {
    if (earlier_)
        disconnect(earlier_, nullptr, this, nullptr);
    earlier_ = earlier;
    earlierWords_.clear();
    if (earlier_)
        connect(earlier_, &EarlierMatches::changed, this, &FindBar::earlierChanged);
}

void FindBar::openAt(const QString& words, qsizetype from) {
    current_ = -1;
    startAt_ = from;
    const bool wasOpen = isVisible();
    field_->blockSignals(true);
    field_->setText(words);
    field_->blockSignals(false);
    open();
    if (wasOpen)
        search(true);
    startAt_ = -1;
}

void FindBar::open() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && !isAncestorOf(focus))
        returnFocus_ = focus;
    const bool wasOpen = isVisible();
    if (!wasOpen)
        showUnderView();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    if (!wasOpen)
        search(true);
}

void FindBar::showUnderView() {
    QScrollBar* scroll = view_->verticalScrollBar();
    const bool atBottom = scroll->value() >= scroll->maximum() - 2;
    QWidget::show();
    // The bar takes its room from the view now rather than on the next turn of the event loop,
    // so that a match brought into view is not left under the bar; and a reader at the bottom,
    // where the view follows new lines, stays there.
    if (QWidget* host = parentWidget(); host && host->layout())
        host->layout()->activate();
    if (atBottom)
        scroll->setValue(scroll->maximum());
}

void FindBar::dismiss() {
    refresh_->stop();
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    matches_.clear();
    current_ = -1;
    view_->setExtraSelections({});
    if (earlier_ && !earlierWords_.isEmpty())
        earlier_->find(QString());
    earlierWords_.clear();
    if (!hadFocus && QApplication::focusWidget())
        return; // the keys are elsewhere already (the close button was clicked, say)
    for (QWidget* back :
         {returnFocus_.data(), fallbackFocus_.data(), static_cast<QWidget*>(view_)}) {
        if (back && back->isVisible() && back->isEnabled()) {
            back->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void FindBar::findNext() {
    if (refresh_->isActive())
        search(false); // the matches must be the document's as it is now
    // Past the last match comes the first of all, which may lie before the document.
    if (current_ == matches_.size() - 1 && bringEarlier(false)) {
        makeCurrent(matches_.isEmpty() ? -1 : 0, true);
        return;
    }
    if (!matches_.isEmpty())
        makeCurrent((current_ + 1) % matches_.size(), true);
}

void FindBar::findPrevious() {
    if (refresh_->isActive())
        search(false);
    // Before the first match of the document come those before it: the nearest is read in. The
    // current match keeps its place, one further down the list.
    if (current_ <= 0 && bringEarlier(true)) {
        if (!matches_.isEmpty())
            makeCurrent(current_ > 0 ? current_ - 1 : int(matches_.size()) - 1, true);
        return;
    }
    if (!matches_.isEmpty())
        makeCurrent((current_ - 1 + matches_.size()) % matches_.size(), true);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        if (isFieldKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isFieldKey(key)) {
            if (key->key() == Qt::Key_Escape)
                dismiss();
            else if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::documentChanged() {
    find_.invalidate();
    if (isVisible() && !refresh_->isActive())
        refresh_->start();
}

void FindBar::search(bool bring) {
    refresh_->stop();
    // Typing on refines the match at hand; lines that arrived leave the current one current.
    // Without a current match, the first one from what the view shows is taken.
    const qsizetype from = current_ >= 0   ? currentAt_.position()
                           : startAt_ >= 0 ? startAt_
                                           : visibleTop();
    matches_ = find_.findAll(field_->text());
    makeCurrent(matches_.isEmpty() ? -1 : firstFrom(from), bring);
    findEarlier();
    bringNearestEarlier();
}

void FindBar::makeCurrent(int index, bool bring) {
    current_ = index;
    currentAt_ = QTextCursor();
    if (current_ >= 0) {
        currentAt_ = QTextCursor(view_->document());
        currentAt_.setPosition(int(matches_[current_].start));
    }
    highlight();
    showCount();
    if (!bring || current_ < 0)
        return;
    // The caret goes to the match, so that the view shows it and the keys read on from there.
    QTextCursor caret(view_->document());
    caret.setPosition(int(matches_[current_].end()));
    view_->setTextCursor(caret);
    view_->ensureCursorVisible();
    caret.setPosition(int(matches_[current_].start));
    view_->setTextCursor(caret);
    view_->ensureCursorVisible();
}

void FindBar::highlight() {
    QList<QTextEdit::ExtraSelection> selections;
    if (!matches_.isEmpty()) {
        const int around = std::max(current_, 0);
        const int first = std::max(0, around - kMostHighlighted / 2);
        const int last = std::min(int(matches_.size()), first + kMostHighlighted);
        selections.reserve(last - first);
        for (int i = first; i < last; ++i) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(view_->document());
            selection.cursor.setPosition(int(matches_[i].start));
            selection.cursor.setPosition(int(matches_[i].end()), QTextCursor::KeepAnchor);
            selection.format.setBackground(i == current_ ? currentColour() : matchColour());
            selection.format.setForeground(Qt::black);
            selections.append(selection);
        }
    }
    view_->setExtraSelections(selections);
}

void FindBar::showCount() {
    const int earlier = earlierCount();
    if (field_->text().isEmpty())
        count_->clear();
    else if (matches_.isEmpty() && earlier == 0)
        count_->setText(strings_.text(LanguageKey::msgFindNone));
    else
        count_->setText(strings_.format(
            LanguageKey::msgFindCount, {QString::number(current_ >= 0 ? earlier + current_ + 1 : 0),
                                        QString::number(earlier + matches_.size())}));
}

int FindBar::earlierCount() const {
    return earlier_ && !earlierWords_.isEmpty() ? earlier_->count() : 0;
}

void FindBar::findEarlier() {
    if (!earlier_ || field_->text() == earlierWords_)
        return;
    earlierWords_ = field_->text();
    earlier_->find(earlierWords_);
}

void FindBar::earlierChanged() {
    if (!isVisible() || refresh_->isActive())
        return; // the document is looked through again in a moment, and counted then
    showCount();
    bringNearestEarlier();
}

void FindBar::bringNearestEarlier() {
    // Nothing in the document matches but the earlier text does: the nearest match is read in,
    // as finding goes to the first match it has.
    if (bringing_ || !isVisible() || current_ >= 0 || earlierCount() == 0)
        return;
    bringing_ = true;
    while (current_ < 0 && bringEarlier(true)) {
        if (!matches_.isEmpty())
            makeCurrent(int(matches_.size()) - 1, true);
    }
    bringing_ = false;
}

bool FindBar::bringEarlier(bool last) {
    if (earlierCount() == 0)
        return false;
    if (!(last ? earlier_->bringLast() : earlier_->bringFirst()))
        return false;
    search(false);
    return true;
}

int FindBar::firstFrom(qsizetype position) const {
    const auto at =
        std::lower_bound(matches_.cbegin(), matches_.cend(), position,
                         [](const TextRange& match, qsizetype p) { return match.start < p; });
    return at == matches_.cend() ? 0 : int(at - matches_.cbegin());
}

qsizetype FindBar::visibleTop() const {
    return view_->cursorForPosition(QPoint(0, 0)).position();
}

} // namespace quillo
