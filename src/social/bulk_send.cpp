/*
 * Walks a bulk job's recipients in order and sends each one the same text as a wall post or a
 * private message, reporting before and after each recipient.
 */
#include "social/bulk_send.h"

#include "session/waitable_flag.h"
#include "social/social_requests.h"

namespace quillo {

bool RunBulkSend(HttpLayer& http, const SessionTokens& tokens, const WaitableFlag& stopping,
                 const BulkJob& job, const BulkReports& reports) {
    const int total = int(job.recipients.size());
    for (int i = 0; i < total; ++i) {
        // A session that ended has nobody to send as; the rest would all fail anyway.
        if (stopping)
            return false;
        const BulkRecipient& recipient = job.recipients[i];
        if (reports.sendingTo)
            reports.sendingTo(recipient.name);
        if (job.kind == BulkKind::WallPost)
            PostToProfile(http, tokens, recipient.id.toText(), job.text);
        else
            SendPrivateMessage(http, tokens, recipient.id.toText(), job.text, job.subject);
        // The send's answer is not looked at, so a recipient whose request failed still counts as
        // done here.
        if (reports.progress)
            reports.progress(i + 1, total);
    }
    // True when the loop got past the last recipient; an empty job answers true at once.
    return true;
}

} // namespace quillo
