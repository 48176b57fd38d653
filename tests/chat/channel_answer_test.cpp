// The channel host's answers, read by marker search: the sequence number, the sender, the items
// of an answer and the message inside an item. Fixtures have the shapes the channel host sends,
// "for (;;);" prefix included.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include "chat/channel_answer.h"

using namespace quillo;

namespace {

// Every fixture and expected value goes through this, so non-ASCII text and backslash escapes
// compare as QString on both sides.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A friend with an id above 2^32 writing to the user.
constexpr qint64 kFriend = 100000987654321;
// The same id as kFriend, in the text form that FromOf and ParseMessage return before SenderIdOf
// turns it into a number.
const char* const kFriendText = "100000987654321";

// Builds one "msg" item for an "ms" list. "time" is fixed at 1257000000000 and clientTime varies,
// so a test can tell which of the two ParseMessage reads. The sender name keeps its backslash
// escape, and the tests expect it back unchanged.
QString messageItem(const char* text, const char* clientTime, const char* msgId) {
    return q(R"({"type":"msg","msg":{"text":")") + q(text) + q(R"(","time":1257000000000,)") +
           q(R"("clientTime":)") + q(clientTime) + q(R"(,"msgID":")") + q(msgId) +
           q(R"("},"from":100000987654321,"to":100001234567890,"from_name":"Jos\u00e9 )"
             R"(Smith","to_name":"Me Myself","from_first_name":"Jos\u00e9",)"
             R"("to_first_name":"Me"})");
}

// Wraps the items in a whole channel answer, with the prefix and the "ms" list. Items are joined
// by bare commas, so two items give ...,"ms":[a,b]}.
QString answerWith(const QStringList& items) {
    return q(R"(for (;;);{"t":"msg","c":"p_100001234567890","ms":[)") + items.join(u',') + q("]}");
}

// A typing item with st 1 from kFriend. ChannelItems must report it as Typing with typing set to
// true.
const char* const kTyping = R"({"type":"typ","st":1,"from":100000987654321,"to":100001234567890})";

} // namespace

// SeqOf ends the digits at whichever comes first, a comma or a closing brace. In
// ..."seq":17},"x":1 the brace comes first, so the result is 17. With neither after the number it
// returns "0".
TEST(SeqOf, CutsTheNumberAfterTheFirstSeq) {
    const struct {
        const char* answer;
        const char* seq;
    } cases[] = {
        {R"(for (;;);{"t":"refresh","seq":17,"x":1})", "17"},
        {R"(for (;;);{"t":"continue","seq":17})", "17"}, // no comma: up to the brace
        {R"("seq":17})", "17"},
        {R"({"seq":3,"ms":[{"seq":9}]})", "3"}, // the first one counts
        {R"("seq":1,"seq":2)", "1"},
        // A brace closes the number even when a comma follows later in the answer.
        {R"(for (;;);{"error":0,"payload":{"user_channel":"channel06","seq":17},"x":1})", "17"},
        {R"("seq":42)", "0"}, // neither terminator
        {R"({"t":"continue"})", "0"},
        {"", "0"},
        {"reconnect", "0"},
    };
    // The input is streamed into each failure message, so a failing case names its answer.
    for (const auto& c : cases)
        EXPECT_EQ(SeqOf(q(c.answer)), q(c.seq)) << c.answer;
}

// Unlike SeqOf, only a comma ends the sender here. So "from":5} gives "0": the brace does not
// close it.
TEST(FromOf, CutsTheSenderUpToTheComma) {
    const struct {
        const char* answer;
        const char* from;
    } cases[] = {
        {kTyping, kFriendText},
        {R"("from":5,"from":6,)", "5"},
        {R"({"type":"typ","from":5})", "0"}, // no comma after it
        {R"({"type":"typ","st":1})", "0"},
        {"", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromOf(q(c.answer)), q(c.from)) << c.answer;
}

// Leading and trailing spaces are accepted, but quotes and a trailing brace are not. A value past
// the signed 64-bit range, an empty string and "0" all give 0, so a rejected id cannot be told
// apart from the id 0.
TEST(SenderIdOf, ReadsSixtyFourBitIdsAndRejectsTheRest) {
    const struct {
        const char* from;
        qint64 id;
    } cases[] = {
        {kFriendText, kFriend},
        {"4294967296", Q_INT64_C(4294967296)}, // 2^32: the high half of the notice is 1
        {"9223372036854775807", Q_INT64_C(9223372036854775807)},
        {"9223372036854775808", 0}, // does not fit
        {" 42 ", 42},
        {"42}", 0},
        {"\"42\"", 0},
        {"", 0},
        {"0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SenderIdOf(q(c.from)), c.id) << c.from;
}

// Fields are QStrings, so ids and times are compared as text. To stays empty even though the item
// carries "to".
TEST(ParseMessage, FillsEachFieldFromTheAnswer) {
    MessageRecord record;
    ParseMessage(answerWith({messageItem("Hello \\u00e9\\/ you", "1257000000123", "m1")}), record);
    EXPECT_EQ(record.Text, q(R"(Hello \u00e9\/ you)")); // still in the service's escaped form
    EXPECT_EQ(record.Time, q("1257000000123"));         // the client time, not "time"
    EXPECT_EQ(record.FromId, q(kFriendText));
    EXPECT_EQ(record.FromName, q(R"(Jos\u00e9 Smith)"));
    EXPECT_TRUE(record.To.isEmpty());
}

TEST(ParseMessage, TextWithEscapedQuotesAndCommasIsReadWhole) {
    const struct {
        const char* text;
    } cases[] = {
        {R"(He said \"hi\", ok)"},
        {R"(\"quoted\",)"},
        {R"(a backslash \\)"},
        {R"(\\\", odd)"},
        {""},
    };
    for (const auto& c : cases) {
        MessageRecord record;
        ParseMessage(answerWith({messageItem(c.text, "1", "m")}), record);
        EXPECT_EQ(record.Text, q(c.text)) << c.text;
        // A correct FromId shows that the scan went on from the real end of the text, not from a
        // quote or comma inside it.
        EXPECT_EQ(record.FromId, q(kFriendText)) << c.text;
    }
}

// A missing from_name leaves the other fields filled. Here time is 1 and clientTime is 2, which
// again shows that Time comes from clientTime.
TEST(ParseMessage, MissingSenderNameLeavesOnlyThatFieldEmpty) {
    const QString answer = q(R"(for (;;);{"t":"msg","ms":[{"type":"msg","msg":{"text":"hi",)"
                             R"("time":1,"clientTime":2,"msgID":"m"},"from":77,"to":88}]})");
    MessageRecord record;
    ParseMessage(answer, record);
    EXPECT_EQ(record.Text, q("hi"));
    EXPECT_EQ(record.Time, q("2"));
    EXPECT_EQ(record.FromId, q("77"));
    EXPECT_TRUE(record.FromName.isEmpty());
}

// Cut anywhere, an answer yields whole fields or nothing, filled in order, and never reads past
// its end (the sanitizers watch that).
TEST(ParseMessage, TruncatedAnswersGiveWholeFieldsOrNone) {
    // Holds an escaped quote and a comma, so the cuts fall inside the tricky part of the text as
    // well.
    const QString full = answerWith({messageItem(R"(He said \"hi\", ok)", "1257000000123", "m")});
    MessageRecord whole;
    ParseMessage(full, whole);
    // Without a FromName in the whole answer, the order check on the last field could never fail.
    ASSERT_FALSE(whole.FromName.isEmpty());
    // Every prefix, from empty to one character short, is parsed. Each field must be empty or
    // equal to the whole parse, and no field may be filled after an empty one. This matches the
    // fill order Text, Time, FromId, FromName.
    for (qsizetype length = 0; length < full.size(); ++length) {
        MessageRecord record;
        ParseMessage(full.left(length), record);
        const QString fields[] = {record.Text, record.Time, record.FromId, record.FromName};
        const QString expected[] = {whole.Text, whole.Time, whole.FromId, whole.FromName};
        bool earlierEmpty = false;
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(fields[i].isEmpty() || fields[i] == expected[i])
                << "length " << length << " field " << i << ": " << fields[i].toStdString();
            EXPECT_FALSE(earlierEmpty && !fields[i].isEmpty()) << "length " << length;
            earlierEmpty = earlierEmpty || fields[i].isEmpty();
        }
    }
}

// The second message's text holds an escaped typing item. It must stay inside that text and not
// add a fifth item. msgIDs such as -1234567890 and 2147483648 are compared as text.
TEST(ChannelItems, ReadsEveryItemInOrder) {
    const QString answer = answerWith({
        q(kTyping),
        messageItem("one", "11", "-1234567890"),
        // An escaped item opening inside a text does not start an item.
        messageItem(R"(two {\"type\":\"typ\",\"st\":0})", "12", "2147483648"),
        messageItem("three", "13", "m3"),
    });
    const QList<ChannelItem> items = ChannelItems(answer);
    ASSERT_EQ(items.size(), 4);

    EXPECT_EQ(items[0].kind, ChannelItem::Kind::Typing);
    EXPECT_EQ(items[0].from, kFriend);
    EXPECT_TRUE(items[0].typing);

    const struct {
        const char* text;
        const char* time;
        const char* msgId;
    } messages[] = {
        {"one", "11", "-1234567890"},
        {R"(two {\"type\":\"typ\",\"st\":0})", "12", "2147483648"},
        {"three", "13", "m3"},
    };
    for (int i = 0; i < 3; ++i) {
        // The index is offset by one to skip the typing item. Each item's text is fed back to
        // ParseMessage, so ChannelItem::text must hold the item in a form ParseMessage can read.
        const ChannelItem& item = items[i + 1];
        EXPECT_EQ(item.kind, ChannelItem::Kind::Message) << i;
        EXPECT_EQ(item.messageId, q(messages[i].msgId)) << i;
        MessageRecord record;
        ParseMessage(item.text, record);
        EXPECT_EQ(record.Text, q(messages[i].text)) << i;
        EXPECT_EQ(record.Time, q(messages[i].time)) << i;
        EXPECT_EQ(record.FromId, q(kFriendText)) << i;
    }
}

// The sender 4294967297 is 2^32 + 1, so a reader that kept only the low 32 bits would give 1. st 1
// gives typing true, and st 0 gives false.
TEST(ChannelItems, TypingStateFollowsSt) {
    const struct {
        const char* item;
        bool typing;
    } cases[] = {
        {R"({"type":"typ","st":1,"from":4294967297,"to":2})", true},
        {R"({"type":"typ","st":0,"from":4294967297,"to":2})", false},
    };
    for (const auto& c : cases) {
        // Alone, and followed by another item, so both ends of an item are exercised.
        for (const QString& answer :
             {answerWith({q(c.item)}), answerWith({q(c.item), messageItem("x", "1", "m")})}) {
            const QList<ChannelItem> items = ChannelItems(answer);
            ASSERT_FALSE(items.isEmpty()) << c.item;
            EXPECT_EQ(items[0].kind, ChannelItem::Kind::Typing) << c.item;
            EXPECT_EQ(items[0].from, Q_INT64_C(4294967297)) << c.item;
            EXPECT_EQ(items[0].typing, c.typing) << c.item;
        }
    }
}

// A message without msgID still counts as a Message item. Its messageId is empty rather than the
// item being dropped.
TEST(ChannelItems, MessageWithoutIdHasAnEmptyOne) {
    const QString answer = q(R"(for (;;);{"t":"msg","ms":[{"type":"msg","msg":{"text":"hi",)"
                             R"("time":1,"clientTime":2},"from":77,"to":88}]})");
    const QList<ChannelItem> items = ChannelItems(answer);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].kind, ChannelItem::Kind::Message);
    EXPECT_TRUE(items[0].messageId.isEmpty());
}

// Items are counted only inside an "ms" list, so a missing, empty or unclosed list gives none. An
// item that opens but is cut short, or has an unknown type, still counts as one item, of kind
// Other.
TEST(ChannelItems, OddAnswersGiveFewOrNoItems) {
    const struct {
        const char* answer;
        qsizetype count;
    } cases[] = {
        {"", 0},
        {"reconnect", 0},
        {R"(for (;;);{"t":"continue"})", 0},
        {R"(for (;;);{"t":"refresh","seq":4})", 0},
        {R"(for (;;);{"t":"msg","ms":[]})", 0},
        {R"(for (;;);{"t":"msg","ms":[)", 0},
        {R"({"type":"msg","msg":{"text":"no list"}})", 0}, // an item outside any "ms" list
        {R"("ms":[{"type":")", 1},
        {R"("ms":[{"type":"buddylist_overlay","overlay":{}}])", 1},
    };
    for (const auto& c : cases) {
        const QList<ChannelItem> items = ChannelItems(q(c.answer));
        ASSERT_EQ(items.size(), c.count) << c.answer;
        for (const ChannelItem& item : items)
            EXPECT_EQ(item.kind, ChannelItem::Kind::Other) << c.answer;
    }
}

// Every prefix must give at most the full answer's three items. Each item's text is parsed again,
// so an item cut at the end of the answer is read within its bounds.
TEST(ChannelItems, TruncatedAnswersNeverGainItems) {
    const QString full = answerWith(
        {q(kTyping), messageItem(R"(a \"b\", c)", "1", "m1"), messageItem("d", "2", "m2")});
    // Without three items in the full answer, the upper bound below would prove nothing.
    ASSERT_EQ(ChannelItems(full).size(), 3);
    for (qsizetype length = 0; length < full.size(); ++length) {
        const QList<ChannelItem> items = ChannelItems(full.left(length));
        EXPECT_LE(items.size(), 3) << length;
        for (const ChannelItem& item : items) {
            MessageRecord record;
            ParseMessage(item.text, record); // must not read past the cut
        }
    }
}
