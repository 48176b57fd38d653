// The roster's own record beside what it reports: entry numbers that follow an entry through its
// moves (views tell duplicates apart by them) and the friends' picture addresses.
#include <gtest/gtest.h>

#include "contacts/buddy_list.h"
#include "contacts/roster.h"

namespace quillo {
namespace {

TEST(Roster, EachEntryKeepsItsNumberThroughItsMoves) {
    Roster roster;
    roster.setNameLookup(
        [](ContactId id) { return id == ContactId(9) ? QStringLiteral("Nine") : QString(); });
    roster.load(ParseBuddyLines({"X3:C", "O1:A", "X3:C again"}));
    QList<PresenceMove> moves;
    QObject::connect(&roster, &Roster::moved,
                     [&moves](const QList<PresenceMove>& report) { moves += report; });

    roster.applyOnlineSet({ContactId(3), ContactId(9), ContactId(3)});
    roster.setPresence(ContactId(3), false);

    // "C" is entry 0, "A" entry 1, "C again" entry 2; the new "Nine" is entry 3.
    QList<qsizetype> entries;
    for (const PresenceMove& move : std::as_const(moves))
        entries.append(move.entry);
    EXPECT_EQ(entries, (QList<qsizetype>{1, 0, 3, 2, 0}));
    QStringList now;
    for (const RosterFriend& person : roster.friends())
        now.append(QStringLiteral("%1 %2 %3")
                       .arg(person.entry)
                       .arg(person.name)
                       .arg(person.online ? 1 : 0));
    EXPECT_EQ(now, (QStringList{"3 Nine 1", "2 C again 1", "1 A 0", "0 C 0"}));
}

TEST(Roster, PictureAddressesComeWithTheListAndGoWithIt) {
    Roster roster;
    roster.load(ParseBuddyLines({"X12:Short", "X123456:Long"}),
                PackFriendPictures({"123456:http://p/long.jpg", "12:http://p/short.jpg",
                                    "12:http://p/second.jpg"}));
    EXPECT_EQ(roster.pictureOf(ContactId(12)), QStringLiteral("http://p/short.jpg"))
        << "the first line";
    EXPECT_EQ(roster.pictureOf(ContactId(123456)), QStringLiteral("http://p/long.jpg"));
    EXPECT_EQ(roster.pictureOf(ContactId(1234)), QString()) << "a longer id's line is not it";
    roster.clear();
    EXPECT_EQ(roster.pictureOf(ContactId(12)), QString());
    roster.load(ParseBuddyLines({"X12:Short"}));
    EXPECT_EQ(roster.pictureOf(ContactId(12)), QString()) << "a new list, no old addresses";
}

} // namespace
} // namespace quillo
