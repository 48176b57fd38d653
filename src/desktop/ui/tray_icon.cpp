#include "desktop/ui/tray_icon.h"

#include "desktop/ui/tray_icon_names.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include "conversation/unread_lines.h"
#include "platform/ui/menu_letters.h"

namespace quillo {

namespace {

// The maker's name: what the icon has always been known by in the notification area.
const QString kTrayTip = QStringLiteral("Rezidezo zori ruziva");

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , menu_(new QMenu) {
    menu_->setObjectName(QString::fromLatin1(tray_icon_names::kMenu));
    show_ =
        AddItem(menu_, tray_icon_names::kShowMainWindowCommand, QStringLiteral("Show ") + kTrayTip);
    signOut_ = AddItem(menu_, tray_icon_names::kSignOutCommand, QStringLiteral("Sign out"));
    exit_ = AddItem(menu_, tray_icon_names::kExitCommand, QStringLiteral("Exit"));
    signOut_->setEnabled(false);
    // A letter for each, in the open menu; a language file's captions get theirs again.
    giveMenuLetters(menu_);

    icon_ = new QSystemTrayIcon(DrawApplicationIcon(), this);
    icon_->setToolTip(kTrayTip);
    icon_->setContextMenu(menu_);

    connect(show_, &QAction::triggered, this, &TrayIcon::showMainWindowRequested);
    connect(signOut_, &QAction::triggered, this, &TrayIcon::onSignOut);
    connect(exit_, &QAction::triggered, this, &TrayIcon::exitRequested);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(reason); });
}

// A QMenu is a widget and cannot have a QObject parent; the icon only borrows it.
TrayIcon::~TrayIcon() {
    delete icon_;
    delete menu_;
}

bool TrayIcon::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show() {
    icon_->show();
}

void TrayIcon::hide() {
    icon_->hide();
}

void TrayIcon::setTrayState(TrayState state) {
    state_ = state;
    icon_->setIcon(DrawTrayIcon(state));
    if (state == TrayState::Offline)
        signOut_->setEnabled(false);
}

void TrayIcon::setSignOutEnabled(bool enabled) {
    signOut_->setEnabled(enabled);
}

bool TrayIcon::signOutEnabled() const {
    return signOut_->isEnabled();
}

void TrayIcon::setUnreadCount(int count) {
    const QString tip = WithUnreadCount(count, kTrayTip);
    if (icon_->toolTip() != tip)
        icon_->setToolTip(tip);
}

void TrayIcon::showMessage(const QString& title, const QString& text) {
    icon_->showMessage(title, text, DrawApplicationIcon());
}

// The right button opens the context menu by itself; only the double click needs a meaning.
void TrayIcon::onActivated(int reason) {
    if (reason == QSystemTrayIcon::DoubleClick)
        emit showMainWindowRequested();
}

// Offered once per session: a second click while the sign-out runs would start another.
void TrayIcon::onSignOut() {
    signOut_->setEnabled(false);
    emit showMainWindowRequested();
    emit signOutRequested();
}

} // namespace quillo
