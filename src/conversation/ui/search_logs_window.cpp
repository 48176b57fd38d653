#include "conversation/ui/search_logs_window.h"

#include "conversation/log_search.h"
#include "conversation/ui/log_hits_model.h"
#include "conversation/ui/marked_line_delegate.h"
#include "platform/folders.h"
#include "prefs/language_strings.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillo {

namespace {

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

SearchLogsWindow::SearchLogsWindow(const LanguageStrings& strings, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , strings_(strings)
    , folder_(UserDataFolder()) {
    setObjectName(QLatin1String(kWindowName));
    setWindowTitle(strings.text(LanguageKey::msgSearchLogsCaption));
    resize(680, 420);

    auto* column = new QVBoxLayout(this);
    field_ = named(new QLineEdit(this), kFieldName);
    field_->setPlaceholderText(strings.text(LanguageKey::msgSearchLogsField));
    field_->setAccessibleName(strings.text(LanguageKey::msgSearchLogsField));
    field_->installEventFilter(this);
    column->addWidget(field_);

    model_ = new LogHitsModel(this);
    model_->setCaptions(strings.text(LanguageKey::msgSearchLogsFriend),
                        strings.text(LanguageKey::msgSearchLogsDate),
                        strings.text(LanguageKey::msgSearchLogsLine));
    list_ = named(new QTreeView(this), kListName);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setItemDelegateForColumn(LogHitsModel::LineColumn, new MarkedLineDelegate(list_));
    list_->setAccessibleName(strings.text(LanguageKey::msgSearchLogsCaption));
    list_->header()->setStretchLastSection(true);
    list_->header()->resizeSection(LogHitsModel::FriendColumn, 140);
    list_->header()->resizeSection(LogHitsModel::DateColumn, 200);
    column->addWidget(list_, 1);

    status_ = named(new QLabel(this), kStatusName);
    status_->setTextFormat(Qt::PlainText); // it may name a log file
    status_->setWordWrap(true);
    column->addWidget(status_);

    search_ = new LogSearch(this);
    connect(search_, &LogSearch::hitsFound, this, [this](const QList<LogHit>& hits) {
        model_->append(hits);
        showProgress();
    });
    connect(search_, &LogSearch::finished, this, &SearchLogsWindow::finished);

    typing_ = new QTimer(this);
    typing_->setSingleShot(true);
    typing_->setInterval(kTypingPauseMs);
    connect(typing_, &QTimer::timeout, this, &SearchLogsWindow::search);
    connect(field_, &QLineEdit::textChanged, this, [this] {
        // The search under way is for words no longer asked for.
        search_->cancel();
        typing_->start();
    });
    // Enter and a double click alike (the view's "activated").
    connect(list_, &QTreeView::activated, this, &SearchLogsWindow::openHit);

    auto* close = new QAction(this);
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
}

SearchLogsWindow::~SearchLogsWindow() = default;

void SearchLogsWindow::setLogs(const QString& folder, ContactId account) {
    if (folder == folder_ && account == account_)
        return;
    folder_ = folder;
    account_ = account;
    complete_ = false; // other logs: the hits shown are not theirs
}

void SearchLogsWindow::open() {
    if (!isVisible())
        show();
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
    // A search stopped by closing the window, or one of other logs, is made again.
    if (!complete_ && !field_->text().isEmpty())
        search();
}

bool SearchLogsWindow::searching() const {
    return search_->running() || typing_->isActive();
}

void SearchLogsWindow::search() {
    typing_->stop();
    searched_ = field_->text();
    complete_ = false;
    model_->clear();
    if (FoldForFind(searched_).isEmpty()) {
        search_->cancel();
        status_->clear();
        return;
    }
    search_->searchLogs(folder_, account_, searched_);
    showProgress();
}

void SearchLogsWindow::showProgress() {
    if (!search_->running())
        return;
    status_->setText(
        strings_.format(LanguageKey::msgSearchLogsRunning, {QString::number(model_->rowCount())}));
}

void SearchLogsWindow::finished(const LogSearchOutcome& outcome) {
    complete_ = true;
    QStringList said;
    if (outcome.logs == 0 && outcome.unreadable == 0)
        said << strings_.text(LanguageKey::msgSearchLogsNoLogs);
    else if (model_->rowCount() == 0)
        said << strings_.text(LanguageKey::msgFindNone);
    else
        said << strings_.format(
            LanguageKey::msgSearchLogsFound,
            {QString::number(model_->rowCount()), QString::number(outcome.logs)});
    if (outcome.cut)
        said << strings_.format(LanguageKey::msgSearchLogsCut,
                                {QString::number(LogSearch::kMostHits)});
    if (outcome.unreadable > 0)
        said << strings_.format(LanguageKey::msgSearchLogsUnreadable,
                                {QString::number(outcome.unreadable), outcome.firstError});
    status_->setText(said.join(u' '));
}

void SearchLogsWindow::openHit(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const LogHit& hit = model_->hit(index.row());
    emit openHitRequested(hit.path, hit.friendName, hit.blockOffset, searched_);
}

void SearchLogsWindow::closeEvent(QCloseEvent* event) {
    typing_->stop();
    if (search_->running()) {
        search_->cancel();
        complete_ = false;
    }
    QWidget::closeEvent(event);
}

bool SearchLogsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // At once, without waiting for a pause in the typing; the same words again only
            // when their search did not run to its end.
            if (typing_->isActive() || field_->text() != searched_ ||
                (!complete_ && !search_->running()))
                search();
            return true;
        }
        if (key->key() == Qt::Key_Down && model_->rowCount() > 0) {
            list_->setFocus(Qt::TabFocusReason);
            if (!list_->currentIndex().isValid())
                list_->setCurrentIndex(model_->index(0, 0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillo
