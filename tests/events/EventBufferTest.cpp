/*
 * Checks the storage under the event queues: raw allocations named by offset, and typed records
 * built in place with Emplace. The tests grow, clear, move and destroy a buffer, and check that
 * offsets and addresses hold. A shared counter tells how many emplaced records are still alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Core/Core_EventBuffer.h"

namespace
{
using Vireo::EventBuffer;

// Walks on from the address of one offset, so the whole range must come from a single allocation
// or lie in one block.
bool AllZero(const EventBuffer& buffer, unsigned offset, unsigned count)
{
    const unsigned char* bytes = buffer[offset];
    for (unsigned i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

TEST(EventBuffer, AllocationsLieBackToBackAndStartZeroed)
{
    EventBuffer buffer;
    EXPECT_EQ(buffer.allocate(12), 0u);
    EXPECT_EQ(buffer.allocate(16), 12u);
    EXPECT_EQ(buffer.GetSize(), 28u);
    EXPECT_TRUE(AllZero(buffer, 0, 28));
    EXPECT_EQ(buffer[12], buffer[0] + 12);
}

TEST(EventBuffer, ZeroCountReturnsTheSizeAndChangesNothing)
{
    EventBuffer buffer;
    EXPECT_EQ(buffer.allocate(0), 0u);
    buffer.allocate(20);
    EXPECT_EQ(buffer.allocate(0), 20u);
    EXPECT_EQ(buffer.GetSize(), 20u);
}

// Offsets stay contiguous and built bytes stay put while the buffer grows far
// past its first block, including a request larger than any block so far.
TEST(EventBuffer, BytesStayWhereTheyWereBuiltAsTheBufferGrows)
{
    EventBuffer buffer;
    const unsigned first = buffer.allocate(24);
    unsigned char* address = buffer[first];
    // The text has 23 characters; the 24th byte is its terminator.
    std::memcpy(address, "twenty-three characters", 24);

    // The offsets run 24, 124, 5124, 5127 and 75127: each is the sum of all earlier counts, with
    // no gap where a new block begins.
    unsigned expected = 24;
    for (unsigned count : {100u, 5000u, 3u, 70000u, 8u})
    {
        EXPECT_EQ(buffer.allocate(count), expected);
        EXPECT_TRUE(AllZero(buffer, expected, count));
        expected += count;
    }
    EXPECT_EQ(buffer[first], address);
    EXPECT_EQ(std::memcmp(buffer[first], "twenty-three characters", 24), 0);
}

// Each live record holds one reference, so use_count shows whether destructors ran. The long Text
// adds heap memory that a skipped destructor would leak.
struct Counted
{
    explicit Counted(std::shared_ptr<int> count) : Count(std::move(count)) {}
    std::shared_ptr<int> Count;
    std::string Text = "a text long enough to live outside the string's own buffer";
};

TEST(EventBuffer, ClearDestroysEmplacedRecordsAndKeepsTheStorage)
{
    auto count = std::make_shared<int>(0);
    EventBuffer buffer;
    for (int i = 0; i < 1000; ++i)
        buffer.Emplace(Counted(count));
    // A thousand records plus the local pointer; the temporaries passed to Emplace are already
    // gone.
    EXPECT_EQ(count.use_count(), 1001);
    const unsigned capacity = buffer.GetCapacity();

    buffer.Clear();
    EXPECT_EQ(count.use_count(), 1);
    EXPECT_EQ(buffer.GetSize(), 0u);
    const unsigned kept = buffer.GetCapacity();
    EXPECT_GE(kept, capacity);

    // A frame of the same size takes no new memory.
    for (int i = 0; i < 1000; ++i)
        buffer.Emplace(Counted(count));
    EXPECT_EQ(buffer.GetCapacity(), kept);
}

TEST(EventBuffer, DestructionDestroysEmplacedRecords)
{
    auto count = std::make_shared<int>(0);
    {
        EventBuffer buffer;
        buffer.Emplace(Counted(count));
        EventBuffer moved(std::move(buffer));
        // One record plus the local pointer: the move neither copies nor destroys the record. Both
        // buffers then end, and the record must be released just once.
        EXPECT_EQ(count.use_count(), 2);
    }
    EXPECT_EQ(count.use_count(), 1);
}

TEST(EventBuffer, EmplacedRecordsSurviveGrowthWithTheirStrings)
{
    EventBuffer buffer;
    auto count = std::make_shared<int>(0);
    const unsigned offset = buffer.Emplace(Counted(count));
    for (int i = 0; i < 200; ++i)
        buffer.allocate(1000);
    const auto* record = reinterpret_cast<const Counted*>(buffer[offset]);
    EXPECT_EQ(record->Text, "a text long enough to live outside the string's own buffer");
    EXPECT_EQ(record->Count, count);
}

TEST(EventBuffer, EmplaceAlignsAfterAnOddRawAllocation)
{
    EventBuffer buffer;
    // Three raw bytes leave the next free offset misaligned for Counted, so Emplace has to skip
    // some bytes before building the record.
    buffer.allocate(3);
    const unsigned offset = buffer.Emplace(Counted(std::make_shared<int>(0)));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer[offset]) % alignof(Counted), 0u);
    EXPECT_GE(offset, 3u);
}
}
