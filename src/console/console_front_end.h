#pragma once
// ConsoleFrontEnd: a second front end on the messenger's engine, with no window code. It signs
// in, prints the contacts, then one line per event (presence, messages, typing, send outcomes,
// the end of the session); a typed line "ID: text" or "name prefix: text" sends a message and
// "/quit" signs out. The engine keeps the chat logs and reports failures to the maker as it
// does for the window program.
//
// Thread: lives on the main thread with its event loop, beside the engine it owns.

#include <QHash>
#include <QObject>
#include <QSet>

#include "app/session_engine.h"
#include "console/console_output.h"
#include "prefs/language_strings.h"

namespace quillo {

struct ConsoleOptions {
    QString email;
    QString password;
    bool json = false;
    bool replayHistory = true;
    Endpoints endpoints;
    BuddyThreadTiming buddyTiming;
};

class ConsoleFrontEnd final : public QObject {
    Q_OBJECT
public:
    ConsoleFrontEnd(ConsoleOptions options, QTextStream& out, QObject* parent = nullptr);

    void start();
    // One line typed by the user.
    void handleLine(const QString& line);
    // No more input: sign out once the messages already typed have been sent.
    void inputClosed();

signals:
    // The session is over (signed out, failed or ended); the program may quit with this code.
    void finished(int exitCode);

private:
    void onSessionEvent(SessionEventName name);
    void onPresenceMoves(const QList<PresenceMove>& moves);
    void onMessage(const ChatMessage& message);
    void onTyping(ContactId from, bool typing);
    void onMessageSent(ContactId to, const QString& text, SendOutcome outcome);

    QString nameOf(ContactId id) const;
    // The contact a typed target names: an id, or a unique prefix of a name.
    ContactId resolveTarget(const QString& target) const;
    void printContacts();
    void signOut();
    void finish(int exitCode);

    ConsoleOptions options_;
    ConsoleOutput out_;
    LanguageStrings strings_;
    int pendingSends_ = 0;
    bool quitRequested_ = false;
    bool finished_ = false;
    SessionEngine engine_; // last: it goes first, while what its signals reach still exists
};

} // namespace quillo
