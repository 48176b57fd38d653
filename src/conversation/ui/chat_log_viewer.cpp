#include "conversation/ui/chat_log_viewer.h"

#include "conversation/ui/chat_log_viewer_names.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/find_bar.h"
#include "conversation/ui/log_earlier_matches.h"
#include "conversation/ui/log_view_loader.h"
#include "prefs/language_strings.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace quillo {

ChatLogViewer::ChatLogViewer(const LanguageStrings& strings, const QString& emoticonFolderUrl,
                             QWidget* parent)
    : QWidget(parent, Qt::Window)
    , strings_(strings) {
    setObjectName(QString::fromLatin1(chat_log_viewer_names::kWindow));
    setWindowTitle(QStringLiteral("Chat log"));
    resize(kWidth, kHeight);

    view_ = new ConversationView(emoticonFolderUrl, this);
    view_->setObjectName(QString::fromLatin1(chat_log_viewer_names::kView));
    // A log is read, never edited: nothing to undo, and no copy of every block read in.
    view_->document()->setUndoRedoEnabled(false);
    loader_ = new LogViewLoader(view_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    findBar_ = new FindBar(view_, strings, this);
    findBar_->setFallbackFocus(view_);
    findBar_->addOpenKey(this);
    earlier_ = new LogEarlierMatches(loader_, this);
    findBar_->setEarlierMatches(earlier_);
    layout->addWidget(findBar_);
    // Escape puts the viewer away, as it does any dialog; the find bar first, while it is open.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, this, [this] {
        if (findBar_->isVisible())
            findBar_->dismiss();
        else
            this->close();
    });
    addAction(close);
}

void ChatLogViewer::showChatLog(const QString& path, const QString& tabCaption) {
    path_ = path;
    loadPending_ = true;
    setWindowTitle(strings_.format(LanguageKey::msgChatHistoryCaption, {tabCaption}));
    if (!isVisible())
        show();
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    // Activation is the window system's to grant, and it may never come (a viewer already in
    // front, a platform that does not activate): an open viewer must not go on showing the log
    // it showed before.
    if (isVisible())
        loadPendingLog();
}

void ChatLogViewer::showChatLogAt(const QString& path, const QString& tabCaption,
                                  qint64 blockOffset, const QString& words) {
    showChatLog(path, tabCaption);
    if (loader_->path() != path)
        return; // not loaded: the window is not shown
    loader_->loadBackTo(blockOffset);
    const QTextBlock paragraph = loader_->paragraphOf(blockOffset);
    if (!paragraph.isValid())
        return;
    // The message at the top of the view, with a line of what came before above it where there
    // is one.
    QScrollBar* bar = view_->verticalScrollBar();
    const qreal top = view_->document()->documentLayout()->blockBoundingRect(paragraph).top();
    bar->setValue(qRound(top) - bar->singleStep());
    findBar_->openAt(words, LogViewLoader::messagePosition(paragraph));
}

void ChatLogViewer::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // move() places the frame, so the frame is what is centred.
            const QRect frame = frameGeometry();
            move(screen->availableGeometry().center() - (frame.center() - frame.topLeft()));
        }
    }
    QWidget::showEvent(event);
    loadPendingLog();
}

void ChatLogViewer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        loadPendingLog();
}

void ChatLogViewer::loadPendingLog() {
    if (!loadPending_)
        return;
    loadPending_ = false;
    const ChatLogReader& log = loader_->open(path_);
    if (log.exists() && !log.error().isEmpty()) {
        // The sentence names the file, whose name may hold anything: it is text, never markup.
        view_->setPlainText(strings_.format(LanguageKey::msgChatLogReadFail,
                                            {QDir::toNativeSeparators(path_), log.reason()}));
    }
}

} // namespace quillo
