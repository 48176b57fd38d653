#pragma once
// UnreadLines: how many lines of each conversation the person has not seen. A line is unseen
// when it arrives while its conversation is not shown in the active window; all of a
// conversation's lines are seen once it is shown there. The chat window asks for the counts of
// its tabs and their total (its title, the tray's tip), and for where a run of unseen lines
// begins (the "new messages" line of the view).
//
// One thread (the user-interface thread).

#include <QHash>

#include "session/contact_id.h"

namespace quillo {

class UnreadLines {
public:
    // A line of conversation arrived; shown: the conversation is shown in the active window
    // now, so the line is seen as it arrives. True when the line is the first unseen one since
    // the conversation was last seen: the start of a run.
    bool arrive(ContactId conversation, bool shown);
    // The conversation is shown in the active window: every line of it is seen. False when
    // none was unseen.
    bool see(ContactId conversation);
    // The conversation is gone (its tab closed); every one, for clear().
    void forget(ContactId conversation);
    void clear();

    int count(ContactId conversation) const { return counts_.value(conversation); }
    int total() const { return total_; }

private:
    QHash<ContactId, int> counts_; // only conversations with unseen lines
    int total_ = 0;
};

// The count before a title: "(3) " and title, or the title alone when count is 0.
QString WithUnreadCount(int count, const QString& title);
// The count after a tab's caption: caption and " (2)", or the caption alone when count is 0.
QString CaptionWithUnreadCount(const QString& caption, int count);

} // namespace quillo
