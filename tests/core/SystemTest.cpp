/*
 * Runs whole frames of Core with small probe systems and checks what they did from the lines they
 * write. SetUp points ProbeTrace::s_Lines at the fixture's trace and starts Core; Frame sets the
 * frame's length, measures it and updates Core; the tests then pick lines out of the trace by
 * their start or end and compare them with the expected ones. Entities reach the systems' lists
 * only at the end of the frame they were added in, so many tests run one frame to hand them over,
 * clear the trace and look at the next. The static switches of SProbeTuples make its hooks and
 * walks add or delete entities, and they outlive a test unless reset.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_CTransform.h"
#include "Core/Core_TriggerAttr.h"
#include "Reflection/Arguments.h"
#include "Reflection/Function.h"
#include "Core/Core_Core.h"
#include "Core/Core_CoreObject.h"
#include "Core/Core_Space.h"
#include "Core/Core_STransform.h"
#include "ProbeSystems.h"
#include "Util/Frametime.h"

namespace Vireo::Test
{
namespace
{
// Keeps the lines that end in suffix, in their order. ".Update" takes "SProbeOrder0.Update" but
// not "SProbePaused.LogicUpdate", because the dot must stand right before the word.
std::vector<std::string> Filter(const std::vector<std::string>& lines, const std::string& suffix)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
    {
        // The size test comes first because the subtraction after it is unsigned and would wrap
        // for a line shorter than the suffix.
        if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            kept.push_back(line);
    }
    return kept;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& line : lines)
    {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // plain prefix test.
        if (line.rfind(prefix, 0) == 0)
            kept.push_back(line);
    }
    return kept;
}

// Takes a copy, so the caller's lines keep their order. Used where the order between spaces or
// lists is not what the test is about.
std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The update-group probes in the order the frame must run them.
const std::vector<std::string> k_GroupOrder = {
    "SProbeOrder0.Update",   "SProbeOrder5.Update",        "SProbeBReader.Update",
    "SProbeAWriter.Update",  "SProbePaused.Update",        "SProbeTuples.Update",
    "SProbePairQ.Update",    "SProbePairP.Update",         "SProbeOrder1000.Update",
    "SProbeOrderMinus401.Update", "SProbePhysics.Update",  "SProbeOrderMinus201.Update",
    "SProbeOrderMinus101.Update",
};
}

// Each test gets a newly started Core with one space, "Test", and an empty trace.
class SystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before Core starts, so whatever the probes write from then on lands in this test's
        // trace.
        ProbeTrace::s_Lines = &trace;
        // Reset here and not at the end of a test: several tests switch one on and leave it on,
        // and a failed ASSERT would skip a reset at their end.
        SProbeTuples::s_SpawnOnAdd = false;
        SProbeTuples::s_DeleteOnRemove = false;
        SProbeTuples::s_DeleteDuringWalk = false;
        SProbeTuples::s_DeleteOnAdd = false;
        Frametime::SetManualDeltaTime(0.0);
        Frametime::Initialize();
        Core::Initialize();
        space = Core::AddSpace("Test", UniqueId::Generate());
    }

    void TearDown() override
    {
        // Detached before Core shuts down, so nothing is added to the trace during the shutdown.
        // The space handle is let go first too, and does not outlast the Core its space belongs
        // to.
        ProbeTrace::s_Lines = nullptr;
        space = Handle<Space>();
        Core::Uninitialize();
        Frametime::UseRealTime();
    }

    // One frame of the given length with the fixed steps it makes due.
    void Frame(unsigned fixedSteps = 0)
    {
        // With 0 the frame has no length: the per-frame updates still run, but no fixed step is
        // due. The length must be set before Measure, and Measure must run before Update, for it
        // to count in this very frame.
        Frametime::SetManualDeltaTime(fixedSteps * Frametime::k_FixedDeltaTime);
        Frametime::Measure();
        Core::Update();
    }

    // The name must be one a registered class goes by, since the result is dereferenced at once.
    static const Class& ClassOf(const char* name)
    {
        return *Reflection::GetType(name).DynamicCast<Class>();
    }

    // Looks the system up anew on each call, so it still finds the right object after Core was
    // restarted. The system must be in Core at that moment.
    static const System& SystemOf(const char* name)
    {
        return *static_cast<const System*>(Core::GetSystem(ClassOf(name)).GetData());
    }

    // Spaces with at least one entity in the tuple probe's lists.
    static std::size_t RecordCount()
    {
        return static_cast<const SProbeTuples&>(SystemOf("SProbeTuples")).GetSpaceCount();
    }

    // CTestValue is the component that brings an entity into the tuple probe's value list. The
    // entity is in that list only after the next Frame().
    static void AddValueTo(const Handle<Space>& in, const std::string& name)
    {
        in->AddEntity(name, UniqueId::Generate())->AddComponent<CTestValue>();
    }

    Handle<Entity> AddValueEntity(const std::string& name)
    {
        Handle<Entity> entity = space->AddEntity(name, UniqueId::Generate());
        entity->AddComponent<CTestValue>();
        return entity;
    }

    // Written by the probes through ProbeTrace::s_Lines and cleared by the tests between frames,
    // so that it holds only the frame under test.
    std::vector<std::string> trace;
    // A test that restarts Core must assign this again, because the old space went with the old
    // Core.
    Handle<Space> space;
};

TEST_F(SystemTest, GroupsRunInUnsignedOrderWithReadersBeforeWriters)
{
    Frame();
    const std::vector<std::string> updates = Filter(trace, ".Update");
    std::vector<std::string> groups;
    // The render probes also write ".Update" lines but run outside the groups, so they are left
    // out before the comparison.
    std::copy_if(updates.begin(), updates.end(), std::back_inserter(groups),
                 [](const std::string& line) { return line.find("Render") == std::string::npos; });
    // Orders compare as unsigned numbers: -401 becomes 4294966895 and so runs after 1000.
    // SProbeBReader comes before SProbeAWriter although its name sorts later, because reading goes
    // before writing.
    EXPECT_EQ(k_GroupOrder, groups);
}

TEST_F(SystemTest, RenderUpdatesRunAfterTheGroupsInClassNameOrder)
{
    Frame();
    const std::vector<std::string> updates = Filter(trace, ".Update");
    // Guards the index two from the end, which would wrap on a shorter list.
    ASSERT_GE(updates.size(), 2u);
    EXPECT_EQ("SProbeRenderA.Update", updates[updates.size() - 2]);
    EXPECT_EQ("SProbeRenderZ.Update", updates.back());
}

TEST_F(SystemTest, FixedStepsRunEveryGroupSystemOncePerStep)
{
    for (const unsigned steps : {0u, 1u, 3u})
    {
        trace.clear();
        Frame(steps);
        const std::vector<std::string> fixed = Filter(trace, ".Fixed");
        // The render probes have no fixed step, so the count is that of the 13 group probes per
        // step: 3 steps make 39 lines. The ASSERT also keeps the indexing below in range.
        ASSERT_EQ(steps * k_GroupOrder.size(), fixed.size()) << steps << " steps";
        for (unsigned step = 0; step < steps; ++step)
        {
            for (size_t i = 0; i < k_GroupOrder.size(); ++i)
            {
                // Turns "SProbeOrder0.Update" into "SProbeOrder0.Fixed". Step 2 of system 0 is
                // expected at index 2 * 13 + 0 = 26, so one step must finish for all systems
                // before the next begins.
                const std::string expected = k_GroupOrder[i].substr(0, k_GroupOrder[i].find('.')) + ".Fixed";
                EXPECT_EQ(expected, fixed[step * k_GroupOrder.size() + i]);
            }
        }
        // Per-frame updates come before the fixed steps of the same frame.
        if (steps > 0)
        {
            // The last group probe's update against the first one's fixed step: if these two are
            // in order, no group update falls between the steps.
            const auto lastUpdate = std::find(trace.begin(), trace.end(), "SProbeOrderMinus101.Update");
            const auto firstFixed = std::find(trace.begin(), trace.end(), "SProbeOrder0.Fixed");
            EXPECT_LT(lastUpdate, firstFixed);
        }
    }
}

TEST_F(SystemTest, ThePhysicsSystemRunsAfterTheGroupsInEachStepAndBeforeTheRenderUpdates)
{
    Core::Uninitialize();
    // The type is chosen while Core is down and takes effect in the Initialize that follows.
    Core::i_SetPhysicsSystemType(TypeInfoHash<SProbePhysics>());
    Core::Initialize();
    // Put back right after the start, before any assertion can end the test, so the next start of
    // Core does not use the probe. The running Core keeps it.
    Core::i_SetPhysicsSystemType(TypeNameHash("Vireo::SPhysics"));
    space = Core::AddSpace("Test", UniqueId::Generate());

    Frame(2);
    std::vector<std::string> groups = k_GroupOrder;
    // As the physics system the probe leaves its place among the groups, where k_GroupOrder lists
    // it, and runs after them.
    groups.erase(std::find(groups.begin(), groups.end(), "SProbePhysics.Update"));
    // Twelve group probes and the physics probe make 13 lines a step, so with two steps the
    // physics lines stand at 12 and 25.
    const size_t perStep = groups.size() + 1;
    const std::vector<std::string> fixed = Filter(trace, ".Fixed");
    ASSERT_EQ(2 * perStep, fixed.size());
    EXPECT_EQ("SProbePhysics.Fixed", fixed[perStep - 1]);
    EXPECT_EQ("SProbePhysics.Fixed", fixed[2 * perStep - 1]);

    std::vector<std::string> expected = groups;
    expected.insert(expected.end(), {"SProbePhysics.Update", "SProbeRenderA.Update", "SProbeRenderZ.Update"});
    EXPECT_EQ(expected, Filter(trace, ".Update"));
    // The engine's render feeders join the probes, in class-name order.
    const std::vector<RefVariant> systems = Core::GetSystems();
    const std::vector<std::string> tail = {"SProbePhysics",    "SAnimationObserver", "SCamera",        "SLighting",
                                           "SModelDeformer",   "SParticleSystem",    "SProbeRenderA",  "SProbeRenderZ",
                                           "SRendering",       "SSkyBoxRendering",   "SSpriteRendering", "STextRendering",
                                           "STransform"};
    // Only the end of the list is compared, so systems in the groups before it do not matter. The
    // check keeps the subtraction in the loop from wrapping.
    ASSERT_LE(tail.size(), systems.size());
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(tail[i], systems[systems.size() - tail.size() + i].GetDataType()->GetName());

    // Paused, the physics system does not step.
    Core::PauseScene(10.0f);
    trace.clear();
    // One fixed step is due in this frame, so a missing line comes from the pause and not from a
    // frame too short to step.
    Frame(1);
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "SProbePhysics.Fixed"));
    Core::ResumeScene();
}

TEST_F(SystemTest, SystemListIsInRunOrderWithTheTransformSystemLast)
{
    const std::vector<RefVariant> systems = Core::GetSystems();
    ASSERT_EQ(Core::GetNumSystems(), systems.size());
    std::vector<std::string> names;
    for (const RefVariant& system : systems)
        names.push_back(system.GetDataType()->GetName());
    EXPECT_EQ("STransform", names.back());
    EXPECT_EQ("STextRendering", names[names.size() - 2]);
    EXPECT_EQ("SSpriteRendering", names[names.size() - 3]);
    EXPECT_EQ("SSkyBoxRendering", names[names.size() - 4]);
    EXPECT_EQ("SRendering", names[names.size() - 5]);
    EXPECT_EQ("SProbeRenderZ", names[names.size() - 6]);
    EXPECT_EQ("SProbeRenderA", names[names.size() - 7]);
    // The order-0 group leads, in class-name order.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ("SPrePhysics", names[0]);
    EXPECT_EQ("SProbeOrder0", names[1]);

    std::vector<RefVariant> array(Core::GetNumSystems());
    // This overload writes into the caller's memory, which must hold GetNumSystems() entries.
    // Comparing the data pointers shows that both calls give the same system objects in the same
    // order.
    Core::GetSystems(array.data());
    for (size_t i = 0; i < systems.size(); ++i)
        EXPECT_EQ(systems[i].GetData(), array[i].GetData());
}

TEST_F(SystemTest, TheSameSystemsAlwaysSortTheSameWay)
{
    std::vector<std::string> first;
    for (const RefVariant& system : Core::GetSystems())
        first.push_back(system.GetDataType()->GetName());
    // The order is compared by class name, since each restart makes new system objects. It must
    // follow from the classes alone and not from where those objects happen to lie.
    for (int round = 0; round < 3; ++round)
    {
        Core::Uninitialize();
        Core::Initialize();
        std::vector<std::string> again;
        for (const RefVariant& system : Core::GetSystems())
            again.push_back(system.GetDataType()->GetName());
        EXPECT_EQ(first, again);
    }
    // The restarts took the fixture's space with them, so the member gets one that belongs to the
    // running Core.
    space = Core::AddSpace("Test", UniqueId::Generate());
}

TEST_F(SystemTest, ComponentTypeMapMarksConstComponentsReadOnly)
{
    const RefVariant tuples = Core::GetSystem(ClassOf("SProbeTuples"));
    ASSERT_TRUE(tuples.IsValid());
    const System& system = *static_cast<const System*>(tuples.GetData());
    const auto& types = system.GetComponentTypes();
    ASSERT_EQ(3u, types.size());
    // The map goes from a component's type hash to a read-only flag: false for the two types the
    // probe may write, true for the one it names as const.
    EXPECT_FALSE(types.at(TypeInfoHash<CTestValue>()));
    EXPECT_FALSE(types.at(TypeInfoHash<CTestBox>()));
    EXPECT_TRUE(types.at(TypeInfoHash<CTestCollider>()));
    EXPECT_EQ(11u, system.GetUpdateOrder());
    const RefVariant transform = Core::GetSystem(ClassOf("STransform"));
    // The largest 32-bit order, so no other value can sort after it.
    EXPECT_EQ(0xFFFFFFFFu, static_cast<const System*>(transform.GetData())->GetUpdateOrder());
}

TEST_F(SystemTest, TuplesMatchRequiredOptionalConstAndTaggedComponents)
{
    // Plain has only the value and gives "nobox"; Boxed has both and gives "box"; Tagged is found
    // by its box and tag 42; Untagged has the box without the tag and must give no line. Boxed
    // also lacks the tag, so it shows up once.
    AddValueEntity("Plain");
    Handle<Entity> boxed = AddValueEntity("Boxed");
    boxed->AddComponent<CTestBox>();
    Handle<Entity> tagged = space->AddEntity("Tagged", UniqueId::Generate());
    tagged->AddComponent<CTestBox>();
    tagged->GetTags().AddTag(42);
    Handle<Entity> untagged = space->AddEntity("Untagged", UniqueId::Generate());
    untagged->AddComponent<CTestBox>();
    Frame();
    trace.clear();
    Frame();

    std::vector<std::string> seen = Starting(trace, "Tuples.");
    // Sorted because the order between the probe's lists is not tested here. The dot in the prefix
    // keeps the "TuplesSpace" lines out.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(0, std::count(seen.begin(), seen.end(), "Tuples.FindMismatch"));
    const std::vector<std::string> expected = {"Tuples.Tagged Test Tagged", "Tuples.Value Test Boxed box",
                                               "Tuples.Value Test Plain nobox"};
    EXPECT_EQ(expected, seen);
}

TEST_F(SystemTest, EntitiesReachSystemsAtTheEndOfTheFrameTheyWereAdded)
{
    Handle<Entity> entity = AddValueEntity("Late");
    Frame();
    const std::vector<std::string> added = Starting(trace, "Tuples.Added");
    ASSERT_EQ(1u, added.size());
    // It was handed over after the frame's updates.
    const auto update = std::find(trace.begin(), trace.end(), "SProbeTuples.Update");
    const auto hook = std::find(trace.begin(), trace.end(), "Tuples.Added Late");
    EXPECT_LT(update, hook);
    // Components added later bring it into no further tuples.
    entity->GetTags().AddTag(42);
    entity->AddComponent<CTestBox>();
    trace.clear();
    Frame();
    EXPECT_TRUE(Starting(trace, "Tuples.Tagged").empty());
}

TEST_F(SystemTest, AnEntityAddedAndDeletedInOneFrameReachesNoSystem)
{
    Handle<Entity> entity = AddValueEntity("Brief");
    // Deleted before its first frame end, so it was never handed over: neither hook runs, and the
    // frame still destroys it.
    ASSERT_TRUE(space->RemoveEntity(entity->GetId()));
    Frame();
    EXPECT_TRUE(Starting(trace, "Tuples.Added").empty());
    EXPECT_TRUE(Starting(trace, "Tuples.Removed").empty());
    EXPECT_FALSE(entity.IsValid());
}

TEST_F(SystemTest, DeletedEntitiesAreSkippedAndLeaveAtTheFrameEnd)
{
    Handle<Entity> doomed = AddValueEntity("Doomed");
    AddValueEntity("Keeper");
    Frame();
    ASSERT_TRUE(space->RemoveEntity(doomed->GetId()));
    // Doomed is still in the list during this frame. The walk has to pass over it, and only the
    // frame's end takes it out and calls the removed hook.
    trace.clear();
    Frame();
    const std::vector<std::string> values = Starting(trace, "Tuples.Value");
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ("Tuples.Value Test Keeper nobox", values[0]);
    EXPECT_EQ(std::vector<std::string>{"Tuples.Removed Doomed"}, Starting(trace, "Tuples.Removed"));
}

TEST_F(SystemTest, EveryLaterDeletionIsSkippedToo)
{
    // Each frame end confirms the survivors; the next deletion must still be seen.
    const std::vector<std::string> names = {"First", "Second", "Third"};
    for (const std::string& name : names)
        AddValueEntity(name);
    Frame();
    for (std::size_t deleted = 0; deleted < names.size(); ++deleted)
    {
        ASSERT_TRUE(space->RemoveEntity(names[deleted]));
        trace.clear();
        Frame();
        std::vector<std::string> expected;
        // After First is deleted, Second and Third are expected, then Third alone, then nothing.
        // The lines are compared unsorted, so the survivors must also keep their order.
        for (std::size_t kept = deleted + 1; kept < names.size(); ++kept)
            expected.push_back("Tuples.Value Test " + names[kept] + " nobox");
        EXPECT_EQ(expected, Starting(trace, "Tuples.Value")) << "after deleting " << names[deleted];
    }
}

TEST_F(SystemTest, AnEntityDeletedDuringAWalkIsSkippedLaterInThatWalk)
{
    // The order of adding matters: Walker is visited first and its visit deletes Victim, which
    // stands behind it in the same walk. Bystander shows that the walk goes on past the gap.
    AddValueEntity("Walker");
    AddValueEntity("Victim");
    AddValueEntity("Bystander");
    Frame();
    SProbeTuples::s_DeleteDuringWalk = true;
    trace.clear();
    Frame();
    const std::vector<std::string> expected = {"Tuples.Value Test Walker nobox", "Tuples.Value Test Bystander nobox"};
    EXPECT_EQ(expected, Starting(trace, "Tuples.Value"));
    EXPECT_EQ(std::vector<std::string>{"Tuples.Removed Victim"}, Starting(trace, "Tuples.Removed"));
}

// Many entities deleted between frames, by their space or by an id marked removed
// behind its back: the next walks pass over exactly those, and entities made
// after the hand-over are walked again when the next deletion comes.
TEST_F(SystemTest, WalksPassOverEveryDeletedEntityAndOnlyThose)
{
    // BySpace goes through RemoveEntity. ByMarkedId only changes the entity's id, so the space is
    // not told and the walk has to notice the mark itself. Alternating mixes the two in one list.
    enum class How
    {
        BySpace,
        ByMarkedId,
        Alternating,
    };
    const struct
    {
        const char* space;
        How how;
    } cases[] = {{"BySpace", How::BySpace}, {"ByMarkedId", How::ByMarkedId}, {"Alternating", How::Alternating}};
    for (const auto& c : cases)
    {
        // Spaces of earlier cases stay alive with their entities, so each case has its own space
        // and looks only at lines that carry its name.
        const Handle<Space> in = Core::AddSpace(c.space, UniqueId::Generate());
        std::vector<Handle<Entity>> entities;
        for (int i = 0; i < 120; ++i)
        {
            entities.push_back(in->AddEntity("E" + std::to_string(i), UniqueId::Generate()));
            entities.back()->AddComponent<CTestValue>();
        }
        Frame();
        std::vector<std::string> expected;
        for (int i = 0; i < 120; ++i)
        {
            // Every third entity stays: 40 are kept and 80 deleted, which leaves gaps of two
            // throughout the list.
            if (i % 3 == 0)
            {
                expected.push_back("Tuples.Value " + std::string(c.space) + " E" + std::to_string(i) + " nobox");
                continue;
            }
            // When alternating, the space removes the even ones and the odd ones are marked: 1 is
            // marked, 2 and 4 are removed, 5 is marked.
            const bool bySpace = c.how == How::BySpace || (c.how == How::Alternating && i % 2 == 0);
            if (bySpace)
            {
                ASSERT_TRUE(in->RemoveEntity(entities[i]->GetId()));
                // Its block may then serve an entity made later.
                entities[i].Reset();
            }
            else
                entities[i]->i_SetId(k_ObjectRemoved);
        }
        const std::string prefix = "Tuples.Value " + std::string(c.space) + " ";
        trace.clear();
        Frame();
        EXPECT_EQ(expected, Starting(trace, prefix)) << c.space << ": the frame after the deletions";

        // As many new entities as were deleted, so blocks freed above can be taken again by
        // entities that must be walked.
        for (int i = 0; i < 80; ++i)
        {
            in->AddEntity("N" + std::to_string(i), UniqueId::Generate())->AddComponent<CTestValue>();
            expected.push_back(prefix + "N" + std::to_string(i) + " nobox");
        }
        Frame();
        // One more deletion: the walk asks about the new entities too.
        ASSERT_TRUE(in->RemoveEntity(entities[0]->GetId()));
        // E0 was kept, as 0 is divisible by 3, and is the first expected line.
        expected.erase(expected.begin());
        trace.clear();
        Frame();
        EXPECT_EQ(expected, Starting(trace, prefix)) << c.space << ": once the new entities are handed over";
    }
}

TEST_F(SystemTest, HooksThatAddOrDeleteEntitiesAreHandedOverInTheSameFrame)
{
    SProbeTuples::s_SpawnOnAdd = true;
    SProbeTuples::s_DeleteOnRemove = true;
    AddValueEntity("Spawner");
    Handle<Entity> doomed = AddValueEntity("Doomed");
    Handle<Entity> victim = AddValueEntity("Victim");
    // Handing over Spawner adds the entity Spawned. It must be handed over before this same frame
    // ends, so three additions give four lines.
    Frame();
    std::vector<std::string> added = Starting(trace, "Tuples.Added");
    std::sort(added.begin(), added.end());
    const std::vector<std::string> expectedAdded = {"Tuples.Added Doomed", "Tuples.Added Spawned",
                                                    "Tuples.Added Spawner", "Tuples.Added Victim"};
    EXPECT_EQ(expectedAdded, added);

    ASSERT_TRUE(space->RemoveEntity(doomed->GetId()));
    trace.clear();
    Frame();
    const std::vector<std::string> removed = Starting(trace, "Tuples.Removed");
    // Not sorted: Doomed leaves first, and its hook deletes Victim, which follows within the same
    // frame end.
    const std::vector<std::string> expectedRemoved = {"Tuples.Removed Doomed", "Tuples.Removed Victim"};
    EXPECT_EQ(expectedRemoved, removed);
    EXPECT_FALSE(victim.IsValid());
}

TEST_F(SystemTest, SpacesOfOneNameKeepTheirOwnLists)
{
    // Both spaces go by one name, so lists kept by name would mix them. Each entity must appear
    // exactly once.
    Handle<Space> twinA = Core::AddSpace("Twin", UniqueId::Generate());
    Handle<Space> twinB = Core::AddSpace("Twin", UniqueId::Generate());
    twinA->AddEntity("InA", UniqueId::Generate())->AddComponent<CTestValue>();
    twinB->AddEntity("InB", UniqueId::Generate())->AddComponent<CTestValue>();
    Frame();
    trace.clear();
    Frame();
    std::vector<std::string> values = Starting(trace, "Tuples.Value Twin");
    std::sort(values.begin(), values.end());
    const std::vector<std::string> expected = {"Tuples.Value Twin InA nobox", "Tuples.Value Twin InB nobox"};
    EXPECT_EQ(expected, values);
}

TEST_F(SystemTest, PauseRunsOnlyThePauseEnabledSystemsUntilTheTimerRunsOut)
{
    Core::PauseScene(1.0f);
    EXPECT_TRUE(Core::IsPaused());
    Frame(3);
    EXPECT_EQ(std::vector<std::string>{"SProbePaused.Update"}, Filter(trace, ".Update"));
    // The one system that runs while paused still takes its three fixed steps, and no other system
    // adds a line.
    EXPECT_EQ(3u, Filter(trace, ".Fixed").size());
    // The logic-update event is still sent, and read in its own frame.
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "SProbePaused.LogicUpdate"));

    // Additions still reach every system while paused.
    AddValueEntity("WhilePaused");
    trace.clear();
    Frame();
    EXPECT_EQ(std::vector<std::string>{"Tuples.Added WhilePaused"}, Starting(trace, "Tuples.Added"));

    // A pause of 0 ends at the start of the next frame, which runs in full.
    Core::PauseScene(0.0f);
    trace.clear();
    Frame();
    EXPECT_FALSE(Core::IsPaused());
    // Thirteen group probes and the two render probes, so every probe updates again in the frame
    // that ends the pause.
    EXPECT_EQ(k_GroupOrder.size() + 2, Filter(trace, ".Update").size());
}

TEST_F(SystemTest, ResumeEnablesASystemSwitchedOffThroughItsProperty)
{
    const Class& order5 = ClassOf("SProbeOrder5");
    // Switches the system off through reflection, with no pause involved. ResumeScene enables it
    // all the same, so a system switched off by hand does not stay off across a resume.
    ASSERT_TRUE(Core::SetSystemProperty(order5, "Enabled", ValVariant(false)));
    EXPECT_FALSE(Core::GetSystemProperty(order5, "Enabled").GetValue<bool>());
    Frame();
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "SProbeOrder5.Update"));
    Core::ResumeScene();
    trace.clear();
    Frame();
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "SProbeOrder5.Update"));
    // An unknown property is no error: setting it returns false and reading it gives an empty
    // variant.
    EXPECT_FALSE(Core::SetSystemProperty(order5, "NoSuchProperty", ValVariant(false)));
    EXPECT_TRUE(Core::GetSystemProperty(order5, "NoSuchProperty").IsEmpty());
}

TEST_F(SystemTest, AddingAndRemovingSystems)
{
    const Class& tuples = ClassOf("SProbeTuples");
    // Adding a system that is present and removing one that is absent both return false and change
    // nothing.
    EXPECT_FALSE(Core::AddSystem(tuples));
    ASSERT_TRUE(Core::RemoveSystem(tuples));
    EXPECT_FALSE(Core::RemoveSystem(tuples));
    EXPECT_FALSE(Core::GetSystem(tuples).IsValid());
    Frame();
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "SProbeTuples.Update"));

    // A system added while entities exist is handed them at once, but not deleted ones.
    AddValueEntity("Existing");
    Handle<Entity> deleted = AddValueEntity("Deleted");
    ASSERT_TRUE(space->RemoveEntity(deleted->GetId()));
    trace.clear();
    // The hook lines must be there before any frame runs, since adding the system hands over the
    // existing entities within the call.
    ASSERT_TRUE(Core::AddSystem(tuples));
    EXPECT_EQ(std::vector<std::string>{"Tuples.Added Existing"}, Starting(trace, "Tuples.Added"));
    Core::UpdateSystemOrdering();
    Frame();
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "SProbeTuples.Update"));
}

TEST_F(SystemTest, TheTransformSystemClearsDirtyFlagsAfterEveryOtherSystem)
{
    Handle<Entity> entity = space->AddEntity("Moving", UniqueId::Generate());
    Handle<CTransform> transform = entity->AddComponent<CTransform>();
    // A new transform starts with every flag set, so it counts as wholly changed until it has been
    // handed over.
    EXPECT_EQ(0xFFFFFFFFu, transform->GetDirtyFlags());
    Frame();
    // Its tuple-added hook cleared the flags.
    EXPECT_EQ(0u, transform->GetDirtyFlags());
    transform->SetPosition(1, 2, 3);
    EXPECT_EQ(1u, transform->GetDirtyFlags());
    // The last render-update system still sees the change; the transform system clears it after.
    ProbeTrace::s_Watched = transform.Get();
    Frame();
    // The probe reads this raw pointer in each frame, so it is cleared before the transform can go
    // away.
    ProbeTrace::s_Watched = nullptr;
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "SProbeRenderZ.Dirty 1"));
    EXPECT_EQ(0u, transform->GetDirtyFlags());
}

// A transform removed from an entity in the lists leaves a removed handle there.
// The next transform made takes its memory on an entity outside the lists (it
// joined without one), so only a walk that tests the handle keeps off it.
TEST_F(SystemTest, TheTransformSystemPassesOverATransformRemovedAfterTheHandOver)
{
    Handle<Entity> listed = space->AddEntity("Listed", UniqueId::Generate());
    // Kept only for its address, which is compared after the component is removed.
    CTransform* removed = listed->AddComponent<CTransform>().Get();
    Handle<CTransform> moving = space->AddEntity("Moving", UniqueId::Generate())->AddComponent<CTransform>();
    // Handed over without a transform. The one it gets later is therefore in none of the transform
    // system's lists.
    Handle<Entity> late = space->AddEntity("Late", UniqueId::Generate());
    Frame();
    Frame();
    ASSERT_TRUE(listed->i_RemoveComponent(removed));
    Handle<CTransform> outside = late->AddComponent<CTransform>();
    // The test says something only if the address is the same; elsewhere in memory, a walk that
    // follows the old handle would not touch the new transform.
    ASSERT_EQ(removed, outside.Get()) << "the new transform must reuse the removed one's memory";
    for (int frame = 0; frame < 3; ++frame)
    {
        // Moved each frame, so the transform system has a change to clear each time and does walk
        // its list.
        moving->SetPosition(static_cast<float>(frame), 0.0f, 0.0f);
        Frame();
        EXPECT_EQ(0u, moving->GetDirtyFlags()) << "frame " << frame;
        // Nothing hands this transform over, so its flags must stay as they were made. A walk
        // through the removed handle would have cleared them to 0.
        EXPECT_EQ(0xFFFFFFFFu, outside->GetDirtyFlags()) << "frame " << frame;
    }
}
}

namespace Vireo::Test
{
TEST_F(SystemTest, CoreTriggerFunctionsAreCallableThroughReflection)
{
    const Class& core = ClassOf("Core");
    // The arguments are passed as references to variables, so each one is a named local that lives
    // through the call.
    std::string name = "Test";
    const ValVariant found = core.GetFunction("GetSpaceByName")->Invoke(Arguments(RefVariant(name)));
    EXPECT_EQ(space.Get(), found.GetValue<Handle<Space>>().Get());
    std::string missing = "Nowhere";
    const ValVariant none = core.GetFunction("GetSpaceByName")->Invoke(Arguments(RefVariant(missing)));
    // A name that no space has gives an empty handle in the returned variant, not an empty variant
    // or an error.
    EXPECT_FALSE(none.GetValue<Handle<Space>>().IsValid());
    UniqueId id = space->GetId();
    const ValVariant byId = core.GetFunction("GetSpaceById")->Invoke(Arguments(RefVariant(id)));
    EXPECT_EQ(space.Get(), byId.GetValue<Handle<Space>>().Get());

    float duration = 2.5f;
    core.GetFunction("PauseSceneFor")->Invoke(Arguments(RefVariant(duration)));
    EXPECT_TRUE(Core::IsPaused());
    // 2.5 s of frame time end the pause; until then it holds.
    Frametime::SetManualDeltaTime(1.0);
    Frametime::Measure();
    Core::Update();
    EXPECT_TRUE(Core::IsPaused());
    Frametime::SetManualDeltaTime(1.5);
    Frametime::Measure();
    Core::Update();
    EXPECT_FALSE(Core::IsPaused());

    core.GetFunction("PauseScene")->Invoke(Arguments(RefVariant(duration)));
    EXPECT_TRUE(Core::IsPaused());
    core.GetFunction("ResumeScene")->Invoke(Arguments());
    EXPECT_FALSE(Core::IsPaused());
    for (const char* function : {"GetSpaceByName", "GetSpaceById", "PauseScene", "PauseSceneFor", "ResumeScene"})
        EXPECT_EQ("Core", core.GetFunction(function)->GetAttribute<TriggerAttr>()->Category) << function;
}

// Per-space records of the tuple lists: made when a space's first entity
// arrives, dropped when its last one leaves.
TEST_F(SystemTest, ASpaceWhoseLastEntityLeftIsNoLongerUpdated)
{
    const Handle<Space> kept = Core::AddSpace("Kept", UniqueId::Generate());
    const Handle<Space> emptied = Core::AddSpace("Emptied", UniqueId::Generate());
    AddValueTo(kept, "Stays");
    AddValueTo(emptied, "Leaves");
    Frame();
    // The fixture's own space "Test" has no entity and so no record, which leaves the two made
    // here.
    ASSERT_EQ(2u, RecordCount());

    ASSERT_TRUE(emptied->RemoveEntity("Leaves"));
    Frame();
    EXPECT_EQ(1u, RecordCount());
    trace.clear();
    Frame();
    // The probe writes one such line for each space it is updated for, so the emptied space must
    // be missing although it still exists.
    EXPECT_EQ(std::vector<std::string>{"TuplesSpace Kept"}, Starting(trace, "TuplesSpace"));
}

TEST_F(SystemTest, RecordsAfterADroppedOneStillTakeTheirSpacesEntities)
{
    const Handle<Space> first = Core::AddSpace("First", UniqueId::Generate());
    const Handle<Space> middle = Core::AddSpace("Middle", UniqueId::Generate());
    const Handle<Space> last = Core::AddSpace("Last", UniqueId::Generate());
    // One space gets its entity in each frame, which fixes the records' order as First, Middle,
    // Last.
    AddValueTo(first, "OnlyInFirst");
    Frame();
    AddValueTo(middle, "InMiddle");
    Frame();
    AddValueTo(last, "InLast");
    Frame();
    ASSERT_EQ(3u, RecordCount());

    // The first record goes; the later two move down by one.
    ASSERT_TRUE(first->RemoveEntity("OnlyInFirst"));
    Frame();
    ASSERT_EQ(2u, RecordCount());

    // Middle has moved from 1 to 0 and Last from 2 to 1. An index remembered from before the drop
    // would put these entities into the wrong record or past the end.
    AddValueTo(last, "LateInLast");
    AddValueTo(middle, "LateInMiddle");
    Frame();
    trace.clear();
    Frame();
    const std::vector<std::string> expected = {
        "Tuples.Value Last InLast nobox", "Tuples.Value Last LateInLast nobox",
        "Tuples.Value Middle InMiddle nobox", "Tuples.Value Middle LateInMiddle nobox"};
    EXPECT_EQ(expected, Sorted(Starting(trace, "Tuples.Value")));
    EXPECT_EQ(2u, RecordCount());
}

// dropped and addedTo count the spaces of the case, not the records, and must differ: with space 0
// dropped, space 5 is found in record 4.
struct DroppedRecordCase
{
    const char* name;
    int spaces;
    int dropped;
    int addedTo;
};

TEST_F(SystemTest, RecordsAboveADroppedOneKeepTheirSpacesAlsoPastTheShortScan)
{
    // Up to eight records are found by scanning their ids, more through the index.
    const DroppedRecordCase cases[] = {
        {"three spaces, first dropped", 3, 0, 1},
        {"ten spaces, first dropped, sixth added to", 10, 0, 5},
        {"ten spaces, fourth dropped, last added to", 10, 3, 9},
        {"twelve spaces, first dropped, second added to", 12, 0, 1},
        {"ten spaces, last dropped, first added to", 10, 9, 0},
    };
    for (const DroppedRecordCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<Handle<Space>> spaces;
        for (int i = 0; i < test.spaces; ++i)
        {
            spaces.push_back(Core::AddSpace("S" + std::to_string(i), UniqueId::Generate()));
            // One arrival a frame, so the records stand in the spaces' order.
            AddValueTo(spaces.back(), "E" + std::to_string(i));
            // The space's record is made at this frame's end, before the next space is even added.
            Frame();
        }
        ASSERT_EQ(static_cast<std::size_t>(test.spaces), RecordCount());
        ASSERT_TRUE(spaces[test.dropped]->RemoveEntity("E" + std::to_string(test.dropped)));
        Frame();
        // From ten spaces nine records are left, still more than the eight that are scanned, so
        // the next addition has to go through the index.
        ASSERT_EQ(static_cast<std::size_t>(test.spaces - 1), RecordCount());

        AddValueTo(spaces[test.addedTo], "Late");
        Frame();
        trace.clear();
        Frame();
        std::vector<std::string> expected;
        // One line for each space that kept its entity and one for the late arrival: ten spaces
        // with one dropped give 9 + 1 lines.
        for (int i = 0; i < test.spaces; ++i)
        {
            if (i != test.dropped)
                expected.push_back("Tuples.Value S" + std::to_string(i) + " E" + std::to_string(i) + " nobox");
        }
        expected.push_back("Tuples.Value S" + std::to_string(test.addedTo) + " Late nobox");
        EXPECT_EQ(Sorted(expected), Sorted(Starting(trace, "Tuples.Value")));
        EXPECT_EQ(static_cast<std::size_t>(test.spaces - 1), RecordCount());
        // Clears the ground for the next case, which uses the names S0, S1 and so on again and
        // counts its records from zero. The records go with the frame below.
        for (const Handle<Space>& each : spaces)
            Core::RemoveSpace(each->GetId());
        Frame();
        ASSERT_EQ(0u, RecordCount());
    }
}

// Removals move the later entries up; a lookup by id must follow them.
TEST_F(SystemTest, LookupsByIdFollowEntriesMovedByEarlierRemovals)
{
    const Handle<Space> space = Core::AddSpace("Lookups", UniqueId::Generate());
    for (const char* name : {"A", "B", "C", "D", "E"})
        AddValueTo(space, name);
    Frame();
    // Both leave at one frame end, so entries move by different distances: B from 1 to 0, D from 3
    // to 1 and E from 4 to 2.
    ASSERT_TRUE(space->RemoveEntity("A"));
    ASSERT_TRUE(space->RemoveEntity("C"));
    Frame();
    trace.clear();
    Frame();
    // The probe looks its entries up by id during the walk and writes this line when a lookup
    // gives something else.
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "Tuples.FindMismatch"));
    const std::vector<std::string> expected = {"Tuples.Value Lookups B nobox", "Tuples.Value Lookups D nobox",
                                               "Tuples.Value Lookups E nobox"};
    EXPECT_EQ(expected, Sorted(Starting(trace, "Tuples.Value")));
}

TEST_F(SystemTest, AnEntryOfAnIdTheListLacksHoldsEmptyHandles)
{
    // Outside a walk no space is being updated, so every id is missing.
    const SProbeTuples::Values values;
    // A missing id gives an entry that can still be asked: its handles are empty and its id is
    // k_ObjectInvalid, so a caller tests IsValid and needs no null check.
    const SProbeTuples::Values::Entry missing = values.Find(UniqueId::Generate());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Get<0>().IsValid());
    EXPECT_FALSE(missing.Get<1>().IsValid());
    EXPECT_FALSE(missing.GetEntity().IsValid());
    EXPECT_EQ(k_ObjectInvalid, missing.GetId());

    // Inside a walk: the probe checks a generated id against its list.
    const Handle<Space> space = Core::AddSpace("Missing", UniqueId::Generate());
    AddValueTo(space, "Present");
    Frame();
    trace.clear();
    Frame();
    EXPECT_EQ(1, std::count(trace.begin(), trace.end(), "Tuples.Value Missing Present nobox"));
    EXPECT_EQ(0, std::count(trace.begin(), trace.end(), "Tuples.FindMismatch"));
}

// Whether or not others share the bucket, an entity deleted by the hook that
// admitted it is never walked and leaves at the next frame end.
TEST_F(SystemTest, AnEntityDeletedByItsOwnAddHookIsNeverWalked)
{
    // Alone leaves the deleted entity as the only one in its space; Shared puts one beside it that
    // must go on being walked.
    for (const bool withSurvivor : {false, true})
    {
        const Handle<Space> space = Core::AddSpace(withSurvivor ? "Shared" : "Alone", UniqueId::Generate());
        SProbeTuples::s_DeleteOnAdd = true;
        AddValueTo(space, "SelfDestruct");
        if (withSurvivor)
            AddValueTo(space, "Survivor");
        Frame();
        // Switched off once the hand-over is done, so only that one frame's hooks delete anything.
        SProbeTuples::s_DeleteOnAdd = false;
        trace.clear();
        Frame();
        const std::string name = space->GetName();
        const std::vector<std::string> expected =
            withSurvivor ? std::vector<std::string>{"Tuples.Value Shared Survivor nobox"} : std::vector<std::string>{};
        EXPECT_EQ(expected, Sorted(Starting(trace, "Tuples.Value " + name))) << name;
        trace.clear();
        // The first look is taken while the deleted entity may still be in the list, this one
        // after it has left at the frame end. The survivor must show up both times.
        Frame();
        EXPECT_EQ(expected, Sorted(Starting(trace, "Tuples.Value " + name))) << name;
        Core::RemoveSpace(space->GetId());
        Frame();
    }
}

TEST_F(SystemTest, AComponentNamedWrittenAndReadOnlyCountsAsReadOnly)
{
    // Two probes name CTestValue twice, once writable and once const, in opposite orders. The map
    // has one entry for it and read-only wins in both; if the last mention won, one of the two
    // would give false.
    for (const char* name : {"SProbeWriteThenRead", "SProbeReadThenWrite"})
    {
        const System::ComponentTypeMap& types = SystemOf(name).GetComponentTypes();
        ASSERT_EQ(1u, types.size()) << name;
        EXPECT_TRUE(types.at(TypeInfoHash<CTestValue>())) << name;
    }
}
}
