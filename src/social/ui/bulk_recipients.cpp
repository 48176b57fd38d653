/*
 * Turns the buddy tree's selection, taken up to kMostSelectedEntries entries, into bulk
 * recipients, keeping each buddy's id and name in order.
 */
#include "social/ui/bulk_recipients.h"

#include "contacts/ui/buddy_tree.h"

namespace quillo {

QList<BulkRecipient> TakeSelectedRecipients(BuddyTree& tree) {
    QList<BulkRecipient> recipients;
    for (const BuddyTree::SelectedBuddy& buddy : tree.takeSelectedBuddies(kMostSelectedEntries))
        recipients.append({buddy.id, buddy.name});
    return recipients;
}

} // namespace quillo
