/*
 * Pins down the 16-byte id: its fill values, its text form in both directions, its hash and its
 * order. Where a test needs chosen bytes, it sets them with FromString and reads them back with
 * AsString. The id keeps its built text, so some tests call AsString before they change an id: a
 * stale text would then show. Generated ids have no value known beforehand, so they are compared
 * with each other or with the sentinels.
 */
#include "Util/UniqueId.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

using Vireo::UniqueId;

TEST(UniqueId, FillByteSetsEveryByte)
{
    for (int fill : {0x00, 0xFE, 0xFF, 0x5A})
    {
        UniqueId id(static_cast<std::uint8_t>(fill));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(id.GetBytes()[i], fill) << "fill " << fill << " byte " << i;
    }
    // The default id is all zero bytes and the invalid one all 0xFF, so a default-constructed id
    // does not equal k_Invalid.
    EXPECT_EQ(UniqueId(), UniqueId(0));
    EXPECT_EQ(UniqueId::k_Invalid, UniqueId(0xFF));
    EXPECT_NE(UniqueId(0xFE), UniqueId(0xFF));
}

TEST(UniqueId, GenerateGivesDistinctIdsAndNeverASentinel)
{
    const UniqueId sentinels[] = {UniqueId(0x00), UniqueId(0xFE), UniqueId(0xFF)};
    std::unordered_set<UniqueId> seen;
    seen.reserve(100000);
    for (int i = 0; i < 100000; ++i)
    {
        UniqueId id = UniqueId::Generate();
        for (const UniqueId& sentinel : sentinels)
            ASSERT_NE(id, sentinel);
        ASSERT_TRUE(seen.insert(id).second) << "repeated id " << id.AsString();
    }
}

TEST(UniqueId, TextRoundTripRestoresTheId)
{
    for (int i = 0; i < 100; ++i)
    {
        UniqueId original = UniqueId::Generate();
        // Starts from other bytes, so equality can come only from the parsed text.
        UniqueId restored(0);
        ASSERT_TRUE(restored.FromString(original.AsString()));
        EXPECT_EQ(restored, original);
        EXPECT_EQ(restored.AsString(), original.AsString());
    }
    UniqueId invalid(0);
    ASSERT_TRUE(invalid.FromString(UniqueId::k_Invalid.AsString()));
    EXPECT_EQ(invalid, UniqueId::k_Invalid);
}

TEST(UniqueId, TextFormIsTheGroupedHexForm)
{
    UniqueId id(0);
    ASSERT_TRUE(id.FromString("0123abcd-4567-89ef-0011-2233445566ff"));
    EXPECT_EQ(id.AsString(), "0123abcd-4567-89ef-0011-2233445566ff");
    // The 32-bit part is stored as a number, so its first byte is the lowest.
    EXPECT_EQ(id.GetBytes()[0], 0xCD);
    // Unlike the first group, the last two are checked in text order: byte 8 opens 0011 and byte
    // 15 closes 2233445566ff.
    EXPECT_EQ(id.GetBytes()[8], 0x00);
    EXPECT_EQ(id.GetBytes()[15], 0xFF);

    UniqueId upper(0);
    // Braces and capitals are accepted on input, while AsString writes neither.
    ASSERT_TRUE(upper.FromString("{0123ABCD-4567-89EF-0011-2233445566FF}"));
    EXPECT_EQ(upper, id);
}

TEST(UniqueId, MalformedTextLeavesTheIdUnchanged)
{
    const char* malformed[] = {
        "",
        "0123abcd-4567-89ef-0011-2233445566f",   // one digit short
        "0123abcd-4567-89ef-0011-2233445566fff", // one digit long
        "0123abcd-4567-89ef-0011-2233445566fg",  // not hex
        "0123abcd+4567-89ef-0011-2233445566ff",  // wrong separator
        "0123abcd4567-89ef-0011-2233445566ff0",  // separator moved
        "{0123abcd-4567-89ef-0011-2233445566ff",  // unclosed brace
        " 0123abcd-4567-89ef-0011-2233445566ff", // leading blank
    };
    const UniqueId original = UniqueId::Generate();
    for (const char* text : malformed)
    {
        // A fresh copy for each text, so damage by one failed parse cannot carry into the next
        // case.
        UniqueId id = original;
        EXPECT_FALSE(id.FromString(text)) << '"' << text << '"';
        EXPECT_EQ(id, original) << '"' << text << '"';
        EXPECT_EQ(id.AsString(), original.AsString());
    }
}

TEST(UniqueId, CopiesCarryBytesAndText)
{
    UniqueId original = UniqueId::Generate();
    const std::string text = original.AsString();
    UniqueId copy(original);
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.AsString(), text);

    UniqueId assigned(0);
    assigned = original;
    EXPECT_EQ(assigned.AsString(), text);
    // Self-assignment, through a const reference, must not lose the text.
    assigned = static_cast<const UniqueId&>(assigned);
    EXPECT_EQ(assigned.AsString(), text);

    // Changing the bytes drops the old cached text.
    ASSERT_TRUE(assigned.FromString("00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(assigned.AsString(), "00000000-0000-0000-0000-000000000001");
}

// The text is cached per id: every way of giving an id new bytes must show the
// new text, even where the old one was already built.
TEST(UniqueId, CachedTextFollowsCopiesMovesAndAssignments)
{
    UniqueId source = UniqueId::Generate();
    const std::string text = source.AsString();
    const std::string zeros = "00000000-0000-0000-0000-000000000000";

    UniqueId copyAssigned(0);
    // Building the text of the zeros first fills the cache; an assignment that copied only the
    // bytes would return the zeros again below.
    ASSERT_EQ(copyAssigned.AsString(), zeros);
    copyAssigned = source;
    EXPECT_EQ(copyAssigned.AsString(), text);

    UniqueId moveAssigned(0);
    ASSERT_EQ(moveAssigned.AsString(), zeros);
    UniqueId temporary(source);
    moveAssigned = std::move(temporary);
    EXPECT_EQ(moveAssigned.AsString(), text);

    // The source of the move is not read again, so the test asks nothing of its state.
    UniqueId moved(std::move(moveAssigned));
    EXPECT_EQ(moved.AsString(), text);

    // A copy outlives its source and keeps its own text.
    UniqueId* shortLived = new UniqueId(UniqueId::Generate());
    // The text exists before the copy is made, so a copy that shared the source's buffer would
    // read freed memory after the delete.
    const std::string shortText = shortLived->AsString();
    UniqueId survivor(*shortLived);
    delete shortLived;
    EXPECT_EQ(survivor.AsString(), shortText);
}

TEST(UniqueId, HashIsOverTheSixteenBytesOnly)
{
    UniqueId a = UniqueId::Generate();
    UniqueId b(0);
    ASSERT_TRUE(b.FromString(a.AsString()));
    (void)a.AsString(); // a has a cached text, b has built it anew
    EXPECT_EQ(a.Hash(), b.Hash());
    // Equal ids must hash alike through either functor, or a lookup would depend on which one the
    // container uses.
    EXPECT_EQ(std::hash<UniqueId>()(a), Vireo::UniqueIdHasher()(b));
}

TEST(UniqueId, LessThanIsAStrictOrderOverAllSixteenBytes)
{
    // Each text differs from the one before it in exactly one part.
    const char* ascending[] = {
        "00000000-0000-0000-0000-000000000000",
        "00000000-0000-0000-0000-0000000000ff",
        "00000000-0000-0000-0100-000000000000",
        "00000000-0000-0001-0000-000000000000",
        "00000000-00ff-0000-0000-000000000000",
        "00000001-0000-0000-0000-000000000000",
        "000000ff-0000-0000-0000-000000000000",
        "ff000000-0000-0000-0000-000000000000",
        "ffffffff-ffff-ffff-ffff-ffffffffffff",
    };
    std::vector<UniqueId> ids;
    for (const char* text : ascending)
    {
        ids.emplace_back(0);
        ASSERT_TRUE(ids.back().FromString(text)) << text;
    }
    // Compares all 81 pairs, each id with itself too, where less-than must be false. A plain byte
    // comparison would fail: ff000000 is stored as 00 00 00 ff and would come before 00000001,
    // stored as 01 00 00 00.
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = 0; j < ids.size(); ++j)
            EXPECT_EQ(ids[i] < ids[j], i < j) << ascending[i] << " < " << ascending[j];
}

TEST(UniqueId, OrderedSetOfIdsFollowsTheTextOrder)
{
    std::set<UniqueId> ordered;
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i)
    {
        UniqueId id = UniqueId::Generate();
        ASSERT_TRUE(ordered.insert(id).second);
        ASSERT_FALSE(ordered.insert(id).second); // an equal id is no new member
        texts.push_back(id.AsString());
    }
    // Sorting the strings gives the numeric order of the groups: the dashes stand at fixed places,
    // and in ASCII the digits come before the lower-case letters a to f.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> walked;
    for (const UniqueId& id : ordered)
        walked.push_back(id.AsString());
    EXPECT_EQ(walked, texts);
}
