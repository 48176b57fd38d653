/*
 * Sends presence and message notices either to the program's own notice stack or to a desktop
 * notifier, which is made on first use. Each presence notice given to the notifier leaves a
 * fallback under its ticket. A delivered signal drops that fallback, and a failed one runs it, so
 * the stack shows the notice instead. Clicking a desktop notice whose key is a valid contact asks
 * for that chat.
 */
#include "app/ui/notice_router.h"

#include "conversation/shown_text.h"
#include "desktop/ui/notice_stack.h"
#include "desktop/ui/notice_texts.h"
#include "platform/notifications/desktop_notifier.h"
#include "prefs/settings.h"

namespace quillo {

NoticeRouter::NoticeRouter(const Settings& settings, const LanguageStrings& strings,
                           NoticeStack& stack, NotifierFactory makeNotifier, QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , strings_(strings)
    , stack_(stack)
    , makeNotifier_(std::move(makeNotifier)) {}

NoticeRouter::~NoticeRouter() = default;

// The notifier and its three connections are made once, at the first desktop notice.
DesktopNotifier& NoticeRouter::notifier() {
    if (!notifier_) {
        notifier_ = makeNotifier_();
        connect(notifier_.get(), &DesktopNotifier::delivered, this,
                [this](quint64 ticket) { fallbacks_.remove(ticket); });
        connect(notifier_.get(), &DesktopNotifier::failed, this, [this](quint64 ticket) {
            // take removes the entry, so a fallback runs at most once. A ticket with no entry,
            // such as a message notice's, yields an empty function and nothing runs.
            if (const std::function<void()> fallback = fallbacks_.take(ticket))
                fallback();
        });
        connect(notifier_.get(), &DesktopNotifier::activated, this, [this](const QString& key) {
            const ContactId id = ContactId::fromText(key);
            if (id.isValid())
                emit openChatRequested(id);
        });
    }
    return *notifier_;
}

void NoticeRouter::showPresence(const QString& name, ContactId id, bool online) {
    if (!settings_.DesktopNotify) {
        stack_.showPresenceNotice(name, id, online);
        return;
    }
    // As the program's own notices: only an online friend's opens the conversation.
    const QString key = online && id.isValid() ? id.toText() : QString();
    const QString text = PresenceNoticeText(strings_, ShownName(name), online).simplified();
    const quint64 ticket = notifier().notify(QStringLiteral("Quillo for Facebook"), text, key);
    // The lambda copies name, id and online, so the fallback does not depend on the caller's
    // arguments.
    fallbacks_.insert(ticket,
                      [this, name, id, online] { stack_.showPresenceNotice(name, id, online); });
}

void NoticeRouter::showMessage(const QString& name, ContactId id, const QString& text) {
    // A message whose id is not valid is dropped, with no notice of either kind.
    if (!settings_.DesktopNotify || !id.isValid())
        return;
    // The chat window flashes for it already: a failed notice needs no stand-in.
    notifier().notify(ShownName(name), text, id.toText());
}

} // namespace quillo
