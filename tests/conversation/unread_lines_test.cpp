// Counting the lines a person has not seen, per conversation: what counts, where a run starts,
// and what clears.
#include <gtest/gtest.h>

#include "conversation/unread_lines.h"

using namespace quillo;

namespace {

const ContactId kZoe(4242);
const ContactId kBob(77);

} // namespace

TEST(UnreadLines, CountsLinesThatArriveUnseenUntilTheConversationIsSeen) {
    UnreadLines unread;
    // One step at a time: the event, what it answers, and the counts after it.
    enum Event { ArriveUnseen, ArriveShown, See, Forget };
    const struct {
        Event event;
        ContactId conversation;
        bool answer;
        int zoe;
        int bob;
    } steps[] = {
        {ArriveShown, kZoe, false, 0, 0}, // read as it arrives
        {ArriveUnseen, kZoe, true, 1, 0}, // the first of a run
        {ArriveUnseen, kZoe, false, 2, 0},
        {ArriveUnseen, kBob, true, 2, 1}, // each conversation has its own run
        {ArriveShown, kZoe, false, 2, 1}, // shown: nothing added, nothing cleared here
        {See, kBob, true, 2, 0},
        {See, kBob, false, 2, 0},         // nothing left to see
        {ArriveUnseen, kBob, true, 2, 1}, // seen, then a new run
        {See, kZoe, true, 0, 1},
        {Forget, kBob, true, 0, 0},
        {ArriveUnseen, kBob, true, 0, 1},
    };
    int step = 0;
    for (const auto& s : steps) {
        bool answer = false;
        switch (s.event) {
        case ArriveUnseen:
            answer = unread.arrive(s.conversation, false);
            break;
        case ArriveShown:
            answer = unread.arrive(s.conversation, true);
            break;
        case See:
            answer = unread.see(s.conversation);
            break;
        case Forget:
            unread.forget(s.conversation);
            answer = true;
            break;
        }
        EXPECT_EQ(answer, s.answer) << "step " << step;
        EXPECT_EQ(unread.count(kZoe), s.zoe) << "step " << step;
        EXPECT_EQ(unread.count(kBob), s.bob) << "step " << step;
        EXPECT_EQ(unread.total(), s.zoe + s.bob) << "step " << step;
        ++step;
    }
    unread.clear();
    EXPECT_EQ(unread.total(), 0);
    EXPECT_TRUE(unread.arrive(kZoe, false)) << "a run starts again after clear";
}

TEST(UnreadLines, CountsInTitlesAndCaptions) {
    EXPECT_EQ(WithUnreadCount(0, QStringLiteral("Quillo for Facebook - Zoë")),
              QStringLiteral("Quillo for Facebook - Zoë"));
    EXPECT_EQ(WithUnreadCount(3, QStringLiteral("Quillo for Facebook - Zoë")),
              QStringLiteral("(3) Quillo for Facebook - Zoë"));
    EXPECT_EQ(WithUnreadCount(-1, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(CaptionWithUnreadCount(QStringLiteral("Zoë"), 0), QStringLiteral("Zoë"));
    EXPECT_EQ(CaptionWithUnreadCount(QStringLiteral("Zoë"), 2), QStringLiteral("Zoë (2)"));
    EXPECT_EQ(CaptionWithUnreadCount(QStringLiteral("Zoë"), 1234), QStringLiteral("Zoë (1234)"));
}
