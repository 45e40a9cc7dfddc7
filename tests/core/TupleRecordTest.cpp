/*
 * Runs the engine core one frame at a time and checks the tuple records a system keeps per space,
 * the lookups into them, and how component access is recorded. Probe systems write text lines into
 * a trace while Core::Update runs. A typical test changes entities, runs a frame to let the change
 * take hold, clears the trace, runs another frame and compares the lines left by it. The trace
 * pointer and the probe switches are static, so the fixture sets them again before Core starts.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "ProbeSystems.h"
#include "Util/Frametime.h"

namespace Vireo::Test
{
namespace
{
// Sorting makes the result independent of the order in which spaces and entities were walked, so
// expected lists must be written in sorted order too.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
    {
        // A search limited to position 0 can match at the start alone, so this is a prefix test
        // that does not scan the rest of the line.
        if (line.rfind(prefix, 0) == 0)
            kept.push_back(line);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// The name must belong to a registered class, as the cast result is dereferenced unchecked. The
// reference outlives the local variant, so it depends on the system instance staying alive
// elsewhere.
const System& SystemNamed(const char* name)
{
    const RefVariant system = Core::GetSystem(*Reflection::GetType(name).DynamicCast<Class>());
    return *static_cast<const System*>(system.GetData());
}
}

// Per-space records of a system's tuples: made when a space's first entity
// arrives, dropped when its last one leaves.
class TupleRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProbeTrace::s_Lines = &trace;
        SProbeTuples::s_SpawnOnAdd = false;
        SProbeTuples::s_DeleteOnRemove = false;
        SProbeTuples::s_DeleteDuringWalk = false;
        SProbeTuples::s_DeleteOnAdd = false;
        // A fixed step of zero keeps the wall clock out of the results.
        Frametime::SetManualDeltaTime(0.0);
        Frametime::Initialize();
        Core::Initialize();
    }

    void TearDown() override
    {
        ProbeTrace::s_Lines = nullptr;
        SProbeTuples::s_DeleteOnAdd = false;
        Core::Uninitialize();
        Frametime::UseRealTime();
    }

    void Frame()
    {
        Frametime::Measure();
        Core::Update();
    }

    static void AddValue(const Handle<Space>& space, const std::string& name)
    {
        space->AddEntity(name, UniqueId::Generate())->AddComponent<CTestValue>();
    }

    static std::size_t RecordCount()
    {
        return static_cast<const SProbeTuples&>(SystemNamed("SProbeTuples")).GetSpaceCount();
    }

    std::vector<std::string> trace;
};

TEST_F(TupleRecordTest, ASpaceWhoseLastEntityLeftIsNoLongerUpdated)
{
    const Handle<Space> kept = Core::AddSpace("Kept", UniqueId::Generate());
    const Handle<Space> emptied = Core::AddSpace("Emptied", UniqueId::Generate());
    AddValue(kept, "Stays");
    AddValue(emptied, "Leaves");
    Frame();
    ASSERT_EQ(2u, RecordCount());

    ASSERT_TRUE(emptied->RemoveEntity("Leaves"));
    Frame();
    EXPECT_EQ(1u, RecordCount());
    // Drops the lines of the frame that carried out the removal, so the check sees a frame that
    // began with the record already gone.
    trace.clear();
    Frame();
    EXPECT_EQ(std::vector<std::string>{"TuplesSpace Kept"}, Starting(trace, "TuplesSpace"));
}

TEST_F(TupleRecordTest, RecordsAfterADroppedOneStillTakeTheirSpacesEntities)
{
    const Handle<Space> first = Core::AddSpace("First", UniqueId::Generate());
    const Handle<Space> middle = Core::AddSpace("Middle", UniqueId::Generate());
    const Handle<Space> last = Core::AddSpace("Last", UniqueId::Generate());
    // Filling one space per frame fixes the order in which the records are made: First, Middle,
    // Last.
    AddValue(first, "OnlyInFirst");
    Frame();
    AddValue(middle, "InMiddle");
    Frame();
    AddValue(last, "InLast");
    Frame();
    ASSERT_EQ(3u, RecordCount());

    // The first record goes; the later two move down by one.
    ASSERT_TRUE(first->RemoveEntity("OnlyInFirst"));
    Frame();
    ASSERT_EQ(2u, RecordCount());

    // Middle has moved from index 1 to 0 and Last from 2 to 1. A stale index would put these
    // entities under the wrong space or make a new record, which the names and the final count of
    // 2 would show.
    AddValue(last, "LateInLast");
    AddValue(middle, "LateInMiddle");
    Frame();
    trace.clear();
    Frame();
    const std::vector<std::string> expected = {
        "Tuples.Value Last InLast nobox", "Tuples.Value Last LateInLast nobox",
        "Tuples.Value Middle InMiddle nobox", "Tuples.Value Middle LateInMiddle nobox"};
    EXPECT_EQ(expected, Starting(trace, "Tuples.Value"));
    EXPECT_EQ(2u, RecordCount());
}

// Removals move the later entries up; a lookup by id must follow them.
TEST_F(TupleRecordTest, LookupsByIdFollowEntriesMovedByEarlierRemovals)
{
    const Handle<Space> space = Core::AddSpace("Lookups", UniqueId::Generate());
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddValue(space, name);
    Frame();
    ASSERT_TRUE(space->RemoveEntity("A"));
    ASSERT_TRUE(space->RemoveEntity("C"));
    Frame();
    trace.clear();
    Frame();
    // A count of zero would also pass if nothing had been walked; the value lines expected below
    // prove that B, D and E were.
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "Tuples.FindMismatch"));
    const std::vector<std::string> expected = {"Tuples.Value Lookups B nobox", "Tuples.Value Lookups D nobox",
                                               "Tuples.Value Lookups E nobox"};
    EXPECT_EQ(expected, Starting(trace, "Tuples.Value"));
}

// Whether or not others share the bucket, an entity deleted by the hook that
// admitted it is never walked and leaves at the next frame end.
TEST_F(TupleRecordTest, AnEntityDeletedByItsOwnAddHookIsNeverWalked)
{
    for (const bool withSurvivor : {false, true})
    {
        const Handle<Space> space = Core::AddSpace(withSurvivor ? "Shared" : "Alone", UniqueId::Generate());
        SProbeTuples::s_DeleteOnAdd = true;
        AddValue(space, "SelfDestruct");
        if (withSurvivor)
            AddValue(space, "Survivor");
        Frame();
        // The switch stays on for the whole admitting frame, Survivor's admission included, yet
        // Survivor is expected to remain.
        SProbeTuples::s_DeleteOnAdd = false;
        trace.clear();
        Frame();
        const std::string name = space->GetName();
        const std::vector<std::string> expected =
            withSurvivor ? std::vector<std::string>{"Tuples.Value Shared Survivor nobox"} : std::vector<std::string>{};
        EXPECT_EQ(expected, Starting(trace, "Tuples.Value " + name)) << name;
        // A second measured frame shows that the outcome is stable and not just true once.
        trace.clear();
        Frame();
        EXPECT_EQ(expected, Starting(trace, "Tuples.Value " + name)) << name;
        // Takes the space out and runs a frame before the next round, so the rounds do not
        // overlap.
        Core::RemoveSpace(space->GetId());
        Frame();
    }
}

TEST_F(TupleRecordTest, AComponentNamedWrittenAndReadOnlyCountsAsReadOnly)
{
    // The two probes name the same component in opposite orders, so a rule where the first or the
    // last mention wins would fail for one of them. The map is keyed by type hash, which leaves
    // one entry whose true means read-only.
    for (const char* name : {"SProbeWriteThenRead", "SProbeReadThenWrite"})
    {
        const System::ComponentTypeMap& types = SystemNamed(name).GetComponentTypes();
        ASSERT_EQ(1u, types.size()) << name;
        EXPECT_TRUE(types.at(TypeInfoHash<CTestValue>())) << name;
    }
}
}
