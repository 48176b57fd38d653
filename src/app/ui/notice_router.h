#pragma once
// Where the program's notices go: its own notices in the corner of the screen, or the desktop's
// notification server when the person chose "Use the desktop's notifications" in Preferences.
// The choice is read at every notice, so it applies from the next one.
//
// The desktop's server also gets a notice for each friend's new words while the chat window is
// not in front (the program's own way is the chat window itself, which flashes). A notice the
// server does not take is shown as the program's own instead, so nothing is lost when no server
// runs.
//
// Thread and ownership: main thread only. The notifier is made at the first desktop notice.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "session/contact_id.h"

namespace quillo {

class DesktopNotifier;
class LanguageStrings;
class NoticeStack;
struct Settings;

class NoticeRouter : public QObject {
    Q_OBJECT

public:
    using NotifierFactory = std::function<std::unique_ptr<DesktopNotifier>()>;

    NoticeRouter(const Settings& settings, const LanguageStrings& strings, NoticeStack& stack,
                 NotifierFactory makeNotifier, QObject* parent = nullptr);
    ~NoticeRouter() override;

    // name as the contact tree shows it.
    void showPresence(const QString& name, ContactId id, bool online);
    // A friend's new words (plain text), for a person whose chat window is not in front.
    void showMessage(const QString& name, ContactId id, const QString& text);

signals:
    // A notice of this friend was clicked.
    void openChatRequested(quillo::ContactId id);

private:
    DesktopNotifier& notifier();

    const Settings& settings_;
    const LanguageStrings& strings_;
    NoticeStack& stack_;
    NotifierFactory makeNotifier_;
    std::unique_ptr<DesktopNotifier> notifier_;
    // What each notice on its way to the server shows if the server does not take it.
    QHash<quint64, std::function<void()>> fallbacks_;
};

} // namespace quillo
