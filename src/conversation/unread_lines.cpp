#include "conversation/unread_lines.h"

#include <QString>

namespace quillo {

bool UnreadLines::arrive(ContactId conversation, bool shown) {
    if (shown)
        return false;
    int& count = counts_[conversation];
    ++total_;
    return ++count == 1;
}

bool UnreadLines::see(ContactId conversation) {
    const auto found = counts_.constFind(conversation);
    if (found == counts_.cend())
        return false;
    total_ -= found.value();
    counts_.erase(found);
    return true;
}

void UnreadLines::forget(ContactId conversation) {
    see(conversation);
}

void UnreadLines::clear() {
    counts_.clear();
    total_ = 0;
}

QString WithUnreadCount(int count, const QString& title) {
    if (count <= 0)
        return title;
    return u'(' + QString::number(count) + QStringLiteral(") ") + title;
}

QString CaptionWithUnreadCount(const QString& caption, int count) {
    if (count <= 0)
        return caption;
    return caption + QStringLiteral(" (") + QString::number(count) + u')';
}

} // namespace quillo
