#pragma once
// Notices through the desktop's notification server (`org.freedesktop.Notifications` on the
// session bus), for a person who wants the program's notices among the desktop's own.
//
// Nothing here waits for the server: a notice is sent as an asynchronous call and returns at
// once, so a hung server never stops the window thread. Notices sent before the server has
// said what it can do wait for that answer, because it decides how the body is written.
//
// The texts are a friend's name and words: they are text, never markup. A server that reads
// markup in the body gets them escaped; one that does not gets them as they are. Both texts
// are cut to a length a notice can show.
//
// Thread and ownership: the thread that made it; it owns nothing on the bus but its calls.

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace quillo {

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr int kSummaryLimit = 100;
    static constexpr int kBodyLimit = 300;

    // appName and appIcon (an icon name of the desktop's theme, or a file path) show with
    // every notice; desktopEntry names the program's desktop entry (without ".desktop").
    DesktopNotifier(const QDBusConnection& bus, const QString& appName, const QString& appIcon,
                    const QString& desktopEntry, QObject* parent = nullptr);

    // Sends a notice and returns its ticket, which `delivered` or `failed` names later. A click
    // on it reports `activated(key)`; an empty key makes a notice that opens nothing.
    quint64 notify(const QString& summary, const QString& body, const QString& key = {});

signals:
    // The server took the notice.
    void delivered(quint64 ticket);
    // The server did not take it (none runs, or it refused): the reason, for the log.
    void failed(quint64 ticket, const QString& reason);
    // The person clicked a notice that was sent with this key.
    void activated(const QString& key);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    struct Notice {
        quint64 ticket = 0;
        QString summary;
        QString body;
        QString key;
    };

    void askCapabilities();
    void send(const Notice& notice);

    QDBusConnection bus_;
    QString appName_;
    QString appIcon_;
    QString desktopEntry_;
    bool capabilitiesKnown_ = false;
    bool bodyMarkup_ = false;
    quint64 lastTicket_ = 0;
    QList<Notice> waiting_;
    // The server's ids of the notices still open that open something when clicked.
    QHash<uint, QString> keys_;
};

} // namespace quillo
