/*
 * Drives a session engine from a text console: it starts sign-in, turns the engine's signals
 * (session events, contacts, presence changes, messages, typing, send results) into events written
 * through out_, and turns input lines of the form target: text into sends. Each way a session can
 * end maps to its own exit code through finish, which reports only the first. A /quit or closed
 * input waits until every send in flight has reported its outcome before signing out, with
 * pendingSends_ as the count.
 */
#include "console/console_front_end.h"

#include <QDateTime>
#include <QJsonArray>

#include "conversation/display_text.h"

namespace quillo {

namespace {

QString clock(const QString& millis) {
    bool ok = false;
    const qint64 ms = millis.toLongLong(&ok);
    // A time that does not parse as milliseconds since the epoch is shown as the current local
    // time, as hour, minutes and an am/pm marker.
    const QDateTime at = ok ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime::currentDateTime();
    return at.toString(QStringLiteral("h:mm ap"));
}

// Texts of the language strings use LF CR line breaks; a terminal wants one.
QString oneLine(QString text) {
    // Only the LF CR pair becomes a space, so "a\n\rb" becomes "a b"; a lone LF stays.
    return text.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
}

} // namespace

ConsoleFrontEnd::ConsoleFrontEnd(ConsoleOptions options, QTextStream& out, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , out_(out, options_.json)
    , engine_(options_.endpoints, strings_) {
    engine_.setReplayHistory(options_.replayHistory);
    engine_.setBuddyTiming(options_.buddyTiming);
    // As the window program does; the console's texts are the English file's.
    engine_.enableErrorReports(QStringLiteral("English.lang"));
    // Log write failures are reported with their path and reason and do not end the program.
    connect(&engine_, &SessionEngine::chatLogFailed, this, [this](const ChatLogFailure& failure) {
        out_.emitEvent(QStringLiteral("log_failed"), failure.write.error,
                       {{QStringLiteral("path"), failure.path},
                        {QStringLiteral("reason"), failure.write.reason}});
    });
    connect(&engine_, &SessionEngine::sessionEvent, this, &ConsoleFrontEnd::onSessionEvent);
    // Any refusal other than NoInternet is reported as bad input; either one ends the program with
    // exit code 1.
    connect(&engine_, &SessionEngine::signInRefused, this, [this](SignInRefusal why) {
        const LanguageKey text = why == SignInRefusal::NoInternet
                                     ? LanguageKey::msgInternetProblem
                                     : LanguageKey::msgIncorrectPassword;
        out_.emitEvent(QStringLiteral("login_failed"), strings_.text(text),
                       {{QStringLiteral("reason"), why == SignInRefusal::NoInternet
                                                       ? QStringLiteral("internet")
                                                       : QStringLiteral("input")}});
        finish(1);
    });
    connect(&engine_, &SessionEngine::buddyListLoaded, this, &ConsoleFrontEnd::printContacts);
    connect(&engine_.roster(), &Roster::moved, this, &ConsoleFrontEnd::onPresenceMoves);
    connect(&engine_, &SessionEngine::messagesArrived, this,
            [this](const QList<ChatMessage>& messages) {
                for (const ChatMessage& message : messages)
                    onMessage(message);
            });
    connect(
        &engine_, &SessionEngine::messagesMayBeMissing, this,
        [this](const QList<ContactId>& friends) {
            // One event per friend named, using the roster name when the friend is known and the
            // id otherwise.
            for (const ContactId& id : friends)
                out_.emitEvent(
                    QStringLiteral("messages_missed"),
                    QStringLiteral("Some messages from %1 may have been missed.").arg(nameOf(id)),
                    {{QStringLiteral("from"), id.toText()}});
        });
    connect(&engine_, &SessionEngine::typingNotice, this, &ConsoleFrontEnd::onTyping);
    connect(&engine_, &SessionEngine::messageSent, this, &ConsoleFrontEnd::onMessageSent);
    connect(&engine_, &SessionEngine::startupCheckDone, this, [this](int newVersion) {
        // Only a value of 1 is reported; any other value prints nothing.
        if (newVersion == 1)
            out_.emitEvent(QStringLiteral("new_version"),
                           oneLine(strings_.text(LanguageKey::msgNewVersion)));
    });
    connect(&engine_, &SessionEngine::signedOut, this, [this] {
        out_.emitEvent(QStringLiteral("signed_out"), QStringLiteral("Signed out."));
        finish(0);
    });
}

void ConsoleFrontEnd::start() {
    out_.emitEvent(QStringLiteral("signing_in"),
                   strings_.format(LanguageKey::msgSignin, {options_.email}),
                   {{QStringLiteral("email"), options_.email}});
    engine_.signIn(options_.email, options_.password);
}

void ConsoleFrontEnd::onSessionEvent(SessionEventName name) {
    const QString event = sessionEventKey(name);
    using enum SessionEventName;
    // Each session end exits with its own code: 1 login failed, 2 connection lost, 3 expired, 4
    // cancelled, 5 startup check failed, 6 no contacts. SignedIn only reports and leaves the
    // program running.
    switch (name) {
    case SignedIn: {
        const QString fullName = engine_.ownName();
        out_.emitEvent(
            event, QStringLiteral("Signed in as %1.").arg(fullName),
            {{QStringLiteral("id"), engine_.ownId().toText()}, {QStringLiteral("name"), fullName}});
        // The contact list itself is printed later, when buddyListLoaded fires printContacts.
        out_.emitEvent(QStringLiteral("loading"), strings_.text(LanguageKey::msgGetBuddy));
        return;
    }
    case LoginFailed:
        out_.emitEvent(event, strings_.text(LanguageKey::msgLoginFail));
        return finish(1);
    case ConnectionLost:
        out_.emitEvent(event, oneLine(strings_.text(LanguageKey::msgConnectFail)));
        return finish(2);
    case SessionExpired:
        out_.emitEvent(event, oneLine(strings_.text(LanguageKey::msgLoginExpire)));
        return finish(3);
    case SignInCancelled:
        out_.emitEvent(event, QStringLiteral("Sign-in cancelled."));
        return finish(4);
    case StartupCheckFailed:
        out_.emitEvent(event, strings_.text(LanguageKey::msgInternetProblem));
        return finish(5);
    case NoContacts:
        out_.emitEvent(event, oneLine(strings_.text(LanguageKey::msgFriendList)));
        return finish(6);
    default:
        return; // other events are not this front end's
    }
}

QString ConsoleFrontEnd::nameOf(ContactId id) const {
    const std::optional<RosterFriend> person = engine_.roster().find(id);
    return person ? person->name : id.toText();
}

void ConsoleFrontEnd::onPresenceMoves(const QList<PresenceMove>& moves) {
    for (const PresenceMove& move : moves) {
        out_.emitEvent(QStringLiteral("presence"),
                       move.name + strings_.text(move.online ? LanguageKey::msgOnlinenotify
                                                             : LanguageKey::msgOfflinenotify),
                       {{QStringLiteral("id"), move.id.toText()},
                        {QStringLiteral("name"), move.name},
                        {QStringLiteral("online"), move.online}});
    }
}

void ConsoleFrontEnd::printContacts() {
    QJsonArray online, offline;
    QStringList onlineLines, offlineLines;
    // One pass over the roster fills both the JSON arrays and the text lines, split by online
    // state.
    for (const RosterFriend& c : engine_.roster().friends()) {
        (c.online ? online : offline)
            .append(QJsonObject{{QStringLiteral("id"), c.id.toText()},
                                {QStringLiteral("name"), c.name}});
        (c.online ? onlineLines : offlineLines)
            .append(QStringLiteral("  %1  (%2)").arg(c.name, c.id.toText()));
    }
    // The online lines carry their own trailing newline only when there are any, so an empty
    // online group leaves no blank line. With one friend online and none offline, the text is the
    // online caption with (1), that friend's line, then the offline caption with (0); trimmed
    // drops the trailing newline.
    const QString text =
        QStringLiteral("%1 (%2)\n%3%4 (%5)\n%6")
            .arg(strings_.text(LanguageKey::OnlineCaption))
            .arg(online.size())
            .arg(onlineLines.isEmpty() ? QString() : onlineLines.join(u'\n') + u'\n')
            .arg(strings_.text(LanguageKey::OfflineCaption))
            .arg(offline.size())
            .arg(offlineLines.join(u'\n'));
    out_.emitEvent(QStringLiteral("contacts"), text.trimmed(),
                   {{QStringLiteral("online"), online}, {QStringLiteral("offline"), offline}});
}

void ConsoleFrontEnd::onMessage(const ChatMessage& message) {
    const QString text = MessagePlainText(message.text);
    // The name the message carries wins; when it is empty, the roster name is used, then the id.
    QString name = DisplayName(message.fromName);
    if (name.isEmpty())
        name = nameOf(message.from);
    // For the user's own replayed lines "to" is the conversation's id; for everyone else's it is
    // the user's own id. replayed is simply the inverse of live.
    out_.emitEvent(QStringLiteral("message"),
                   QStringLiteral("[%1] %2: %3").arg(clock(message.time), name, text),
                   {{QStringLiteral("from"), message.from.toText()},
                    {QStringLiteral("to"),
                     message.own ? message.conversation.toText() : engine_.ownId().toText()},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("text"), text},
                    {QStringLiteral("time"), message.time},
                    {QStringLiteral("replayed"), !message.live}});
}

void ConsoleFrontEnd::onTyping(ContactId from, bool typing) {
    const QString name = nameOf(from);
    out_.emitEvent(QStringLiteral("typing"),
                   typing ? strings_.format(LanguageKey::msgTyping, {name})
                          : QStringLiteral("%1 stopped typing.").arg(name),
                   {{QStringLiteral("from"), from.toText()},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("typing"), typing}});
}

ContactId ConsoleFrontEnd::resolveTarget(const QString& target) const {
    // An exact roster id wins before any name is tried.
    const ContactId byId = ContactId::fromText(target);
    if (engine_.roster().find(byId))
        return byId;
    ContactId found;
    for (const RosterFriend& c : engine_.roster().friends()) {
        // A case-insensitive name prefix must match exactly one friend: "an" matching both Ann and
        // Andy returns an invalid id. The c.id != found test keeps a friend listed twice from
        // counting as two matches.
        if (c.id != found && c.name.startsWith(target, Qt::CaseInsensitive)) {
            if (found.isValid())
                return {}; // more than one: not unique
            found = c.id;
        }
    }
    return found;
}

void ConsoleFrontEnd::handleLine(const QString& raw) {
    const QString line = raw.trimmed();
    if (line.isEmpty())
        return;
    if (line == u"/quit") {
        // Sign-out is put off while sends are pending; onMessageSent signs out when the last
        // outcome arrives.
        quitRequested_ = true;
        if (pendingSends_ == 0)
            signOut();
        return;
    }
    // The line is split at its first colon; with no colon, or one in first position, the target
    // stays empty and the line is refused.
    const qsizetype colon = line.indexOf(u':');
    const QString target = colon > 0 ? line.left(colon).trimmed() : QString();
    const QString text = colon > 0 ? line.mid(colon + 1).trimmed() : QString();
    const ContactId to = target.isEmpty() ? ContactId() : resolveTarget(target);
    // Before sign-in every line is refused with "Not signed in yet."; after it, an unresolved
    // target or empty text gets the usage hint.
    if (!engine_.signedIn() || !to.isValid() || text.isEmpty()) {
        out_.emitEvent(QStringLiteral("error"),
                       !engine_.signedIn()
                           ? QStringLiteral("Not signed in yet.")
                           : QStringLiteral("Type ID: text, or a unique name: text, or /quit."),
                       {{QStringLiteral("line"), line}});
        return;
    }
    // Counted before the send is made, so that a /quit typed meanwhile waits for this send's
    // outcome.
    ++pendingSends_;
    engine_.sendMessage(to, text);
}

void ConsoleFrontEnd::onMessageSent(ContactId to, const QString& text, SendOutcome outcome) {
    // Lowered once per outcome; together with quitRequested_ it sets off the postponed sign-out
    // below.
    --pendingSends_;
    QString line;
    QString result;
    switch (outcome) {
    case SendOutcome::Sent:
        line = strings_.text(LanguageKey::msgMessageSent);
        result = QStringLiteral("sent");
        break;
    case SendOutcome::Offline:
        line = strings_.format(LanguageKey::msgOffline, {nameOf(to), text});
        result = QStringLiteral("offline");
        break;
    case SendOutcome::NotSent:
        line = strings_.text(LanguageKey::msgNoReponse);
        result = QStringLiteral("failed");
        break;
    }
    out_.emitEvent(QStringLiteral("send"), line,
                   {{QStringLiteral("to"), to.toText()},
                    {QStringLiteral("text"), text},
                    {QStringLiteral("outcome"), result}});
    if (quitRequested_ && pendingSends_ == 0)
        signOut();
}

void ConsoleFrontEnd::inputClosed() {
    // End of input acts as /quit, so piped input finishes once its sends have been answered.
    handleLine(QStringLiteral("/quit"));
}

void ConsoleFrontEnd::signOut() {
    // When not yet signed in, the program exits with code 0 and the engine is never asked to sign
    // out.
    if (!engine_.signedIn())
        return finish(0); // nothing to sign out of: the engine ends what is under way
    out_.emitEvent(QStringLiteral("signing_out"), strings_.text(LanguageKey::msgSigningOut));
    engine_.signOut();
}

void ConsoleFrontEnd::finish(int exitCode) {
    // Only the first end is reported: a ConnectionLost (code 2) followed by signedOut keeps exit
    // code 2.
    if (finished_)
        return;
    finished_ = true;
    emit finished(exitCode);
}

} // namespace quillo
