#pragma once
// SessionEvent: the reports by which every worker tells the engine what happened to the
// session, by name, and the interface through which the workers deliver them. Each name also has
// a (kind, code) number, as the messenger has always counted its events.
//
// Events are posted: the worker queues the event and goes on. Message records The history replay
// sends them one at a time and waits until each is handled; the long poll posts each answer's
// records as one batch and goes on polling, so that a slow window never keeps it from the channel.
// Either way records arrive in order, each once, and belong to the front end from then on. Typing
// notices and buddy lists are posted too; each list is the receiver's own copy.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "session/contact_id.h"
#include "session/message_record.h"

namespace quillo {

// The contacts as text lines. Full form (BuddyListLoaded): "O" or "X", the id, ":", the
// service-escaped name. Online form (PresenceChanged): the bare ids of the contacts online now.
using BuddyList = QStringList;

enum class SessionEventKind : int { SignIn = 1, Buddies = 2, Message = 3, Banner = 5 };

// The events by name.
enum class SessionEventName {
    LoginFailed,
    SignedIn,
    ConnectionLost,
    SessionExpired,
    SignInCancelled,
    StartupCheckFailed,
    NoContacts,
    BuddyListLoaded,
    PresenceChanged,
    MessageArrived,
    BannerReady,
};

struct SessionEventCode {
    int kind;
    int code; // for kind 3 the code is unused: the record travels instead
};

// The (kind, code) number of an event.
SessionEventCode sessionEventCode(SessionEventName name);

// The event a (kind, code) number stands for; empty for numbers outside the table. Any code of
// kind 3 is MessageArrived.
std::optional<SessionEventName> sessionEventName(int kind, int code);

// Which form a buddy list has: the full list (BuddyListLoaded) or the ids online now
// (PresenceChanged).
enum class BuddyListForm { Full, Online };

// What one answer of the buddy-list worker gave, handed over whole.
struct BuddyListReport {
    BuddyListForm form = BuddyListForm::Full;
    BuddyList lines;
    // The user-information part of the answer (service-escaped), which names online friends by
    // id; empty when the answer had none, and then the last one still holds.
    QString tail;
    // Full form only: the friends' picture lines of the friend list, packed
    // (contacts/buddy_list.h's PackFriendPictures).
    QByteArray pictures;
};

// The event's name for scripts and logs ("signed_in", "connection_lost", ...).
QString sessionEventKey(SessionEventName name);

// Where the workers report. Every call may come from any worker thread.
class SessionEventSink {
public:
    virtual ~SessionEventSink() = default;

    // Queue the event for the front end's thread and return at once. Events posted by one thread
    // are handled in the order posted.
    virtual void postEvent(SessionEventName name) = 0;

    // Hand a message record to the front end and return once it has been handled.
    // Called on the front end's own thread, it is handled directly.
    virtual void sendMessage(std::unique_ptr<MessageRecord> record) = 0;

    // Message records for the front end, in order, queued as one batch; returns at once.
    // The default hands them over one at a time through sendMessage.
    virtual void postMessages(std::vector<std::unique_ptr<MessageRecord>> records) {
        for (std::unique_ptr<MessageRecord>& record : records)
            sendMessage(std::move(record));
    }

    // The channel dropped lines that the service's history could not give back: the
    // conversations with these friends may miss some. Posted, after the lines that were found.
    virtual void postMessagesMayBeMissing(QList<ContactId> friends) { Q_UNUSED(friends); }

    // A friend started (true) or stopped typing. Posted.
    virtual void postTypingNotice(ContactId from, bool typing) = 0;

    // A buddy list in either form, with what its answer told besides. Posted.
    virtual void postBuddyList(BuddyListReport report) = 0;

    // A worker gave the session up for why (ConnectionLost or SessionExpired): its requests are
    // ended, and signing out and telling the user are for whoever runs the session. Posted.
    // Without an engine behind the sink, what the user would be told is the event itself.
    virtual void postSessionGivenUp(SessionEventName why) { postEvent(why); }
};

} // namespace quillo
