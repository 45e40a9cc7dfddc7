/*
 * Follows records from sending to reading and destruction. Dispatch and Broadcast fill the write
 * queue, which Update turns into the read queue for one frame; BroadcastImmediate adds to the read
 * queue directly; delayed records wait for the dispatcher's clock. The dispatcher is static, so
 * the fixture starts and stops it around each test and supplies the space names and a fixed frame
 * time. Reference counts show when stored copies die.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Core_CollisionEvent.h"
#include "Core/Core_EventDispatcher.h"
#include "Util/Frametime.h"

namespace
{
using Vireo::Event;
using Vireo::EventDispatcher;
using Vireo::EventFilter;

// The spaces the dispatcher sees as Core's, in table order.
std::vector<std::string> g_SpaceNames;

// Reads the global list on every call, so a test can add or remove spaces between two sends.
void WalkTestSpaces(Vireo::SpaceNameVisitor visit, void* context)
{
    for (const std::string& name : g_SpaceNames)
        visit(name, context);
}

Event MakeEvent(unsigned id, unsigned channels)
{
    Event record;
    record.Id = id;
    record.Channels = channels;
    return record;
}

// A game record that owns memory: a long text and a counted reference.
struct OwningEvent : Event
{
    std::string Text = "a text long enough to need storage of its own, outside the string";
    std::shared_ptr<int> Payload;
};

// The record keeps its own reference to payload. Tests reset it after sending, so that use_count
// covers only the local pointer and the queued copies.
OwningEvent MakeOwningEvent(const std::shared_ptr<int>& payload)
{
    OwningEvent record;
    record.Id = 20;
    record.Channels = 1;
    record.Payload = payload;
    return record;
}

// Sets up static state in the dispatcher and in Frametime, all of which TearDown has to undo for
// the next test.
class EventDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SpaceNames = {"A", "B"};
        EventDispatcher::SetSpaceNameWalker(&WalkTestSpaces);
        // Every Update advances the clock by this much. A quarter second is exact in binary, so
        // sums such as 0.75 carry no rounding error.
        Vireo::Frametime::SetManualDeltaTime(0.25);
        Vireo::Frametime::Measure();
        EventDispatcher::Initialize();
    }

    void TearDown() override
    {
        // The queues are emptied first, while the walker and the manual time are still in place.
        EventDispatcher::Uninitialize();
        EventDispatcher::SetSpaceNameWalker(nullptr);
        Vireo::Frametime::UseRealTime();
    }

    // The Ids of the records a reader of space is given now.
    static std::vector<unsigned> Read(const std::string& space, unsigned mask = 0xFFFFFFFFu)
    {
        std::vector<unsigned> ids;
        for (Event* record : EventDispatcher::GetEvents(space, mask))
            ids.push_back(record->Id);
        return ids;
    }

    using Ids = std::vector<unsigned>;
};

TEST_F(EventDispatcherTest, UnknownNameGivesAnEmptyRangeAndLeavesAList)
{
    // Asking for an unknown name inserts an empty list under it, so the filter has a real list to
    // walk.
    EventFilter filter = EventDispatcher::GetEvents("Nowhere", 0xFFFFFFFFu);
    EXPECT_TRUE(filter.begin() == filter.end());
    EXPECT_EQ(EventDispatcher::_read->Lists.count("Nowhere"), 1u);
    EXPECT_TRUE(EventDispatcher::_read->Lists.at("Nowhere").empty());
}

TEST_F(EventDispatcherTest, DispatchedRecordIsReadInTheNextFrameOnlyByItsSpace)
{
    // The record sits in the write queue until Update, is readable for one frame, and is gone
    // after the second Update.
    EventDispatcher::Dispatch("A", MakeEvent(7, 1));
    EXPECT_EQ(Read("A"), Ids{});
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{7});
    EXPECT_EQ(Read("B"), Ids{});
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{});
}

TEST_F(EventDispatcherTest, DispatchToANameNoSpaceHasIsStillListed)
{
    // Dispatch does not check the name against the walker's spaces; the list is made under
    // whatever name is given.
    EventDispatcher::Dispatch("Ghost", MakeEvent(3, 1));
    EventDispatcher::Update();
    EXPECT_EQ(Read("Ghost"), Ids{3});
}

TEST_F(EventDispatcherTest, ChannelMasksSelectRecords)
{
    // A record is given when its channels and the mask share a bit. Mask 1 finds channels 1 and 3,
    // so Ids 11 and 13. Id 10 has no channels, so even the full mask misses it.
    for (unsigned channels : {1u, 2u, 3u, 0u})
        EventDispatcher::Dispatch("A", MakeEvent(10 + channels, channels));
    EventDispatcher::Update();

    struct Case
    {
        const char* name;
        unsigned mask;
        Ids expected;
    };
    const Case cases[] = {
        {"no bits", 0u, {}},
        {"every bit", 0xFFFFFFFFu, {11, 12, 13}},
        {"channel 1", 1u, {11, 13}},
        {"channel 2", 2u, {12, 13}},
        {"an unused channel", 0x80000000u, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read("A", c.mask), c.expected) << c.name;
}

TEST_F(EventDispatcherTest, PostfixIncrementReturnsThePositionBeforeTheStep)
{
    for (unsigned channels : {1u, 2u, 3u})
        EventDispatcher::Dispatch("A", MakeEvent(channels, channels));
    EventDispatcher::Update();

    // Mask 2 skips the first record, so begin already stands on Id 2. The postfix step hands back
    // that position and moves on to Id 3, the last match.
    EventFilter filter = EventDispatcher::GetEvents("A", 2u);
    EventFilter::iterator it = filter.begin();
    EventFilter::iterator before = it++;
    EXPECT_EQ((*before)->Id, 2u);
    EXPECT_EQ((*it)->Id, 3u);
    EXPECT_TRUE(++it == filter.end());
}

TEST_F(EventDispatcherTest, BroadcastReachesTheSpacesThatExistedWhenSent)
{
    EventDispatcher::Broadcast(MakeEvent(1, 1));
    // The walker is asked at each Broadcast, so C gets the second record but not the first,
    // although both are read in the same later frame.
    g_SpaceNames.push_back("C");
    EventDispatcher::Broadcast(MakeEvent(2, 1));
    EventDispatcher::Update();

    EXPECT_EQ(Read("A"), (Ids{1, 2}));
    EXPECT_EQ(Read("B"), (Ids{1, 2}));
    EXPECT_EQ(Read("C"), Ids{2});
}

TEST_F(EventDispatcherTest, BroadcastWithNoSpacesReachesNobody)
{
    g_SpaceNames.clear();
    EventDispatcher::Broadcast(MakeEvent(1, 1));
    EventDispatcher::Update();
    // Without spaces the broadcast creates no list at all, not even an empty one.
    EXPECT_TRUE(EventDispatcher::_read->Lists.empty());
}

// Readers name spaces by name and a broadcast lists the record once per space,
// so spaces that share a name find it in their list once per namesake.
TEST_F(EventDispatcherTest, SpacesSharingANameFindABroadcastOncePerNamesake)
{
    g_SpaceNames = {"A", "B", "A"};
    EventDispatcher::Broadcast(MakeEvent(4, 1));
    EventDispatcher::Dispatch("A", MakeEvent(5, 1));
    EventDispatcher::Broadcast(MakeEvent(6, 1));
    EventDispatcher::BroadcastImmediate(MakeEvent(7, 1));
    // Only the immediate record is readable before Update, twice for A because two spaces bear
    // that name.
    EXPECT_EQ(Read("A"), (Ids{7, 7}));
    EventDispatcher::Update();
    // The Dispatch names A once and so lists Id 5 once, between the doubled broadcasts, in the
    // order of sending.
    EXPECT_EQ(Read("A"), (Ids{4, 4, 5, 6, 6}));
    EXPECT_EQ(Read("B"), (Ids{4, 6}));
}

TEST_F(EventDispatcherTest, ImmediateBroadcastIsReadInTheSameFrameAfterThePreviousFramesRecords)
{
    EventDispatcher::Dispatch("A", MakeEvent(1, 1));
    EventDispatcher::Update();
    // Appends to the queue being read, behind the records Update brought in. The next Update
    // empties that queue, so the record lives for the rest of this frame only.
    EventDispatcher::BroadcastImmediate(MakeEvent(2, 1));
    EXPECT_EQ(Read("A"), (Ids{1, 2}));
    EXPECT_EQ(Read("B"), Ids{2});
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{});
}

// A record listed while a reader walks the list is met by the same walk, and
// the walk ends at the list's live end.
TEST_F(EventDispatcherTest, WalkMeetsRecordsSentImmediatelyDuringIt)
{
    EventDispatcher::Dispatch("A", MakeEvent(1, 1));
    EventDispatcher::Update();

    Ids seen;
    // A range-for takes begin and end once, before records 2 and 3 exist. The end must therefore
    // be judged against the list as it grows, and a position must survive that growth.
    for (Event* record : EventDispatcher::GetEvents("A", 0xFFFFFFFFu))
    {
        seen.push_back(record->Id);
        // Id 1 sends 2 and Id 2 sends 3. Without this limit the walk would feed itself forever.
        if (record->Id < 3)
            EventDispatcher::BroadcastImmediate(MakeEvent(record->Id + 1, 1));
    }
    EXPECT_EQ(seen, (Ids{1, 2, 3}));
}

// Readers keep record addresses while later sends grow the buffer.
TEST_F(EventDispatcherTest, RecordAddressesSurviveLaterSends)
{
    EventDispatcher::BroadcastImmediate(MakeEvent(1, 1));
    Event* first = *EventDispatcher::GetEvents("A", 1u).begin();
    // Enough sends to grow both the record buffer and the offset list many times over.
    for (unsigned i = 0; i < 10000; ++i)
        EventDispatcher::BroadcastImmediate(MakeEvent(2, 1));
    EXPECT_EQ(first->Id, 1u);
    EXPECT_EQ(*EventDispatcher::GetEvents("A", 1u).begin(), first);
}

TEST_F(EventDispatcherTest, TwoUpdatesWithoutSendsEmptyEveryList)
{
    EventDispatcher::Dispatch("A", MakeEvent(1, 1));
    EventDispatcher::Broadcast(MakeEvent(2, 1));
    EventDispatcher::Update();
    EventDispatcher::BroadcastImmediate(MakeEvent(3, 1));
    EventDispatcher::Update();
    EventDispatcher::Update();
    // The two queues swap roles each frame, so both must be checked: leftovers in the write queue
    // would turn up a frame later. Names may stay as keys, but their lists must be empty.
    for (Vireo::EventQueueInstance* queue : {EventDispatcher::_read, EventDispatcher::_write})
    {
        for (const auto& [name, offsets] : queue->Lists)
            EXPECT_TRUE(offsets.empty()) << name;
        EXPECT_EQ(queue->Buffer.GetSize(), 0u);
    }
}

TEST_F(EventDispatcherTest, RecordsThatOwnMemoryAreDestroyedWhenTheirQueueEmpties)
{
    auto payload = std::make_shared<int>(5);
    OwningEvent record = MakeOwningEvent(payload);
    EventDispatcher::Dispatch("A", record);
    EventDispatcher::Broadcast(record);
    record.Payload.reset();
    // The local pointer, the dispatched copy and one copy for the broadcast. Both spaces list that
    // same copy, so the count is 3 and not 4.
    EXPECT_EQ(payload.use_count(), 3);

    EventDispatcher::Update();
    for (Event* read : EventDispatcher::GetEvents("A", 1u))
    {
        // The cast is valid because only OwningEvent records were sent; the queue kept the whole
        // derived object.
        const auto* owning = static_cast<OwningEvent*>(read);
        EXPECT_EQ(owning->Text, "a text long enough to need storage of its own, outside the string");
        EXPECT_EQ(owning->Payload, payload);
    }
    EventDispatcher::Update();
    EXPECT_EQ(payload.use_count(), 1);
}

TEST_F(EventDispatcherTest, CollisionRecordsReleaseTheirEntityHandles)
{
    // Only the address of this byte is used. The handle's deleter does nothing, so no entity is
    // ever built or destroyed.
    static unsigned char s_Stand;
    Vireo::Handle<Vireo::Entity> entity(reinterpret_cast<Vireo::Entity*>(&s_Stand), [](Vireo::Entity*) {});
    {
        Vireo::CollisionEvent collision;
        collision.Id = 1;
        collision.Channels = 1;
        collision.EntityA = entity;
        EventDispatcher::Broadcast(collision);
        EventDispatcher::BroadcastImmediate(collision);
    }
    // The local handle plus one copy in each queue. The first Update destroys the immediate
    // record, the second the broadcast one, so the count falls from 3 to 2 to 1.
    EXPECT_EQ(entity.GetControlBlock()->Uses, 3);
    EventDispatcher::Update();
    EXPECT_EQ(entity.GetControlBlock()->Uses, 2);
    EventDispatcher::Update();
    EXPECT_EQ(entity.GetControlBlock()->Uses, 1);
    EXPECT_EQ(entity.GetControlBlock()->References, 1);
}

TEST_F(EventDispatcherTest, UninitializeDestroysQueuedRecords)
{
    auto payload = std::make_shared<int>(5);
    OwningEvent record = MakeOwningEvent(payload);
    EventDispatcher::Dispatch("A", record);
    // Puts a record in the read queue as well, so stopping has to empty both queues.
    EventDispatcher::BroadcastImmediate(record);
    record.Payload.reset();
    EventDispatcher::Uninitialize();
    EXPECT_EQ(payload.use_count(), 1);
    // Started again so that the Uninitialize in TearDown has a running dispatcher to stop.
    EventDispatcher::Initialize();
}

// A second start without a stop drops what the first one held instead of leaking it.
TEST_F(EventDispatcherTest, StartingAgainBeginsWithEmptyQueues)
{
    auto payload = std::make_shared<int>(5);
    OwningEvent record = MakeOwningEvent(payload);
    EventDispatcher::Dispatch("A", record);
    EventDispatcher::BroadcastImmediate(record);
    // A third place to hold a record, besides the two queues. With no delay it would come due at
    // the next Update, so a survivor would show in the last read.
    EventDispatcher::DispatchDelayed("A", MakeEvent(9, 1), 0.0);
    record.Payload.reset();

    EventDispatcher::Initialize();
    EXPECT_EQ(payload.use_count(), 1);
    EXPECT_EQ(Read("A"), Ids{});
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{});
}

// Frames last 0.25 s (the fixture's frame time).
TEST_F(EventDispatcherTest, DelayedRecordIsSentAsAPlainEventWhenDue)
{
    const double start = EventDispatcher::GetClock();
    // Owns a string, so the test can tell whether the derived part is kept while the record waits.
    OwningEvent record;
    record.Id = 30;
    record.Channels = 4;
    EventDispatcher::DispatchDelayed("A", record, 0.5);

    EventDispatcher::Update();
    EXPECT_DOUBLE_EQ(EventDispatcher::GetClock(), start + 0.25);
    EXPECT_EQ(Read("A"), Ids{});
    // Due exactly at the clock of this Update: sent into the write queue, read next frame.
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{30});
    Event* delivered = *EventDispatcher::GetEvents("A", 4u).begin();
    EXPECT_EQ(delivered->Channels, 4u);
    // The buffer holds the size of one plain Event: Id and Channels arrive, while the fields of
    // OwningEvent are dropped.
    EXPECT_EQ(EventDispatcher::_read->Buffer.GetSize(), sizeof(Event));
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{});
}

// A delay runs from the clock at the time of the call, not from the clock's start.
TEST_F(EventDispatcherTest, DelayCountsFromTheClockWhenTheRecordIsQueued)
{
    const double start = EventDispatcher::GetClock();
    // Three frames of 0.25 s move the clock on by 0.75 before anything is queued.
    for (int frame = 0; frame < 3; ++frame)
        EventDispatcher::Update();
    ASSERT_DOUBLE_EQ(EventDispatcher::GetClock(), start + 0.75);
    EventDispatcher::DispatchDelayed("A", MakeEvent(31, 1), 0.5);
    EventDispatcher::BroadcastDelayed(MakeEvent(32, 1), 0.5);

    // Due at start + 1.25: not at start + 1.0.
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{});
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), (Ids{31, 32}));
}

TEST_F(EventDispatcherTest, DueRecordsFollowTheFramesOwnDispatchesBeforeBroadcasts)
{
    // Queued in the reverse of the expected order. For A, Update lists the direct dispatch first,
    // then the due dispatch, then the due broadcast, giving 1, 2, 3. B had no direct dispatch and
    // gets 9, then 3.
    EventDispatcher::BroadcastDelayed(MakeEvent(3, 1), 0.0);
    EventDispatcher::DispatchDelayed("A", MakeEvent(2, 1), 0.0);
    EventDispatcher::DispatchDelayed("B", MakeEvent(9, 1), 0.0);
    EventDispatcher::Dispatch("A", MakeEvent(1, 1));
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), (Ids{1, 2, 3}));
    EXPECT_EQ(Read("B"), (Ids{9, 3}));
    EventDispatcher::Update();
    EXPECT_EQ(Read("A"), Ids{});
}
}
