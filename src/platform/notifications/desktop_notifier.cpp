#include "platform/notifications/desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace quillo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a server reports when the notice itself is clicked.
const QString kDefaultAction = QStringLiteral("default");

// At most `limit` UTF-16 units, ending in "..." when cut; never half of a pair.
QString Cut(const QString& text, int limit) {
    if (text.size() <= limit)
        return text;
    qsizetype kept = limit - 3;
    if (text.at(kept - 1).isHighSurrogate() && text.at(kept).isLowSurrogate())
        --kept;
    return text.left(kept) + QStringLiteral("...");
}

} // namespace

DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, const QString& appName,
                                 const QString& appIcon, const QString& desktopEntry,
                                 QObject* parent)
    : QObject(parent)
    , bus_(bus)
    , appName_(appName)
    , appIcon_(appIcon)
    , desktopEntry_(desktopEntry) {
    // From any sender: the server may be replaced while the program runs, and the ids that
    // are not ours are dropped below.
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onClosed(uint, uint)));
}

quint64 DesktopNotifier::notify(const QString& summary, const QString& body, const QString& key) {
    Notice notice{++lastTicket_, Cut(summary, kSummaryLimit), Cut(body, kBodyLimit), key};
    if (capabilitiesKnown_) {
        send(notice);
    } else {
        waiting_.append(std::move(notice));
        if (waiting_.size() == 1)
            askCapabilities();
    }
    return lastTicket_;
}

void DesktopNotifier::askCapabilities() {
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            // No server, or one that cannot say: the notices waiting for it fail, and the next
            // one asks again.
            const QList<Notice> waiting = std::exchange(waiting_, {});
            for (const Notice& notice : waiting)
                emit failed(notice.ticket, reply.error().message());
            return;
        }
        capabilitiesKnown_ = true;
        bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
        const QList<Notice> waiting = std::exchange(waiting_, {});
        for (const Notice& notice : waiting)
            send(notice);
    });
}

void DesktopNotifier::send(const Notice& notice) {
    QStringList actions;
    if (!notice.key.isEmpty())
        actions << kDefaultAction << QStringLiteral("Open");
    QVariantMap hints;
    if (!desktopEntry_.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);
    // The summary is plain text by the protocol; the body only where the server says so.
    const QString body = bodyMarkup_ ? notice.body.toHtmlEscaped() : notice.body;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << appName_ << 0u << appIcon_ << notice.summary << body << actions << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, key = notice.key, ticket = notice.ticket](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    // The server went away: ask again what the next one can do.
                    capabilitiesKnown_ = false;
                    emit failed(ticket, reply.error().message());
                    return;
                }
                if (!key.isEmpty())
                    keys_.insert(reply.value(), key);
                emit delivered(ticket);
            });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action) {
    const auto found = keys_.constFind(id);
    if (found == keys_.cend() || action != kDefaultAction)
        return;
    const QString key = found.value();
    // Some servers close a clicked notice without saying so: it is done with either way.
    keys_.erase(found);
    emit activated(key);
}

void DesktopNotifier::onClosed(uint id, uint /*reason*/) {
    keys_.remove(id);
}

} // namespace quillo
