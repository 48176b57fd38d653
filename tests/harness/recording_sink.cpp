/*
 * Each report is appended to its own list under one mutex, and every waiter on the condition
 * variable is woken after the lock is released. The accessors hand out copies taken under that
 * lock, so a test reads a snapshot while workers keep posting. waitFor runs a check through those
 * accessors and sleeps on the condition variable between attempts until the check holds or the
 * deadline passes; waitForEvent and waitForMessages are such checks.
 */
#include "harness/recording_sink.h"

namespace quillo::test {

void RecordingSink::postEvent(SessionEventName name) {
    // Only the (kind, code) numbers are stored, so tests compare events as plain pairs such as {1,
    // 1}.
    const SessionEventCode number = sessionEventCode(name);
    {
        std::lock_guard lock(mutex_);
        events_.append({number.kind, number.code});
    }
    // Notified outside the lock, so a woken waiter can take the mutex at once.
    changed_.notify_all();
}

void RecordingSink::sendMessage(std::unique_ptr<MessageRecord> record) {
    {
        std::lock_guard lock(mutex_);
        // The record is copied out; the unique_ptr frees the one passed in when this returns.
        messages_.append(*record);
    }
    changed_.notify_all();
}

void RecordingSink::postTypingNotice(ContactId from, bool typing) {
    {
        std::lock_guard lock(mutex_);
        typing_.append({from, typing});
    }
    changed_.notify_all();
}

void RecordingSink::postBuddyList(BuddyListReport report) {
    {
        std::lock_guard lock(mutex_);
        // Full maps to 0 and every other form to 1; the report is taken by value, so its lines are
        // moved rather than copied.
        lists_.append({report.form == BuddyListForm::Full ? 0 : 1, std::move(report.lines)});
    }
    changed_.notify_all();
}

QList<std::pair<int, int>> RecordingSink::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

QList<MessageRecord> RecordingSink::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

QList<RecordingSink::Typing> RecordingSink::typing() const {
    std::lock_guard lock(mutex_);
    return typing_;
}

QList<RecordingSink::Lists> RecordingSink::buddyLists() const {
    std::lock_guard lock(mutex_);
    return lists_;
}

bool RecordingSink::waitFor(const std::function<bool(const RecordingSink&)>& check,
                            std::chrono::milliseconds timeout) const {
    // The check reads through the public accessors, which take the lock themselves; wake on
    // every report, and look again at least every few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The check runs with mutex_ not held: the accessors lock the same non-recursive mutex, so
    // holding it here would deadlock.
    while (!check(*this)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock lock(mutex_);
        // Returns on a notify or after 20 ms. A report that lands between the check and this wait
        // is therefore seen at the next pass.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}

bool RecordingSink::waitForEvent(int kind, int code, std::chrono::milliseconds timeout) const {
    return waitFor(
        [&](const RecordingSink& s) {
            // The pair must match exactly; the same kind with another code does not count.
            return s.events().contains({kind, code});
        },
        timeout);
}

bool RecordingSink::waitForMessages(qsizetype count, std::chrono::milliseconds timeout) const {
    // A lower bound: the wait succeeds once at least count records arrived, and extra ones do not
    // make it fail.
    return waitFor([&](const RecordingSink& s) { return s.messages().size() >= count; }, timeout);
}

} // namespace quillo::test
