// Animation marks: the observer component and the system that reports the
// marks an entity's animation position reaches, driven frame by frame in Core.
#include "CoreTestFixture.h"

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Animation/Core_CAnimationObserver.h"
#include "Core/Animation/Core_SAnimationObserver.h"
#include "Core/SceneRendering/Core_SRendering.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Util/Frametime.h"
#include "Util/JSONSerializer.h"

#include <sstream>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
constexpr int F = AnimationEventInst::d_Forward;
constexpr int B = AnimationEventInst::d_Backward;

// A report a step expects. Its playback position is not listed, because Run compares that with the
// step's own position.
struct Reached
{
    int id;
    int direction;
};

// One frame: either the fields are set by hand, or (advance > 0) the model
// rendering clock moves the position; then Core runs a frame.
struct Step
{
    // With advance set, this is not an input but the position the clock must arrive at, just as
    // playing becomes the expected state afterwards.
    float position;
    float speed;
    bool playing;
    std::vector<Reached> expected;
    float advance = 0.0f;
};

std::string Describe(const std::vector<AnimationEventInst>& list)
{
    std::ostringstream text;
    for (const AnimationEventInst& mark : list)
        text << "{" << mark.Id << (mark.Direction == F ? " fwd" : " back") << " at " << mark.PlaybackPosition << "} ";
    return text.str();
}

// One entity with a controller and an observer in the fixture's space. The tests move the
// controller, run a frame and read the list the system has written to the observer.
class AnimationObserverSystem : public CoreFixture
{
protected:
    void SetUp() override
    {
        // A fixed step of 1/60 s, set before anything measures time, keeps frames independent of
        // the machine's speed. TearDown switches back because the setting is shared by the whole
        // process.
        Frametime::SetManualDeltaTime(1.0 / 60.0);
        Frametime::Initialize();
        CoreFixture::SetUp();
        entity = space->AddEntity("Dancer", UniqueId::Generate());
        controller = entity->AddComponent<CAnimationController>();
        observer = entity->AddComponent<CAnimationObserver>();
        // Joins the tuples at the end of this frame; stopped, so nothing is reported.
        Frame();
    }
    void TearDown() override
    {
        // KeepsReportingWhilePaused ends with the scene paused, which must not reach the next
        // test.
        if (Core::IsPaused())
            Core::ResumeScene();
        // The handles are released before the core goes down, so that none outlives the objects it
        // refers to.
        controller = Handle<CAnimationController>();
        observer = Handle<CAnimationObserver>();
        entity = Handle<Entity>();
        CoreFixture::TearDown();
        Frametime::UseRealTime();
    }

    static void Frame()
    {
        Frametime::Measure();
        Core::Update();
    }

    static SAnimationObserver& System()
    {
        return Core::GetSystem(*GetStaticType<SAnimationObserver>()).GetValue<SAnimationObserver>();
    }

    // Marks are registered in the given order, which is also the order of reports. A failed ASSERT
    // leaves only this function, not the calling test.
    void Register(const std::vector<AnimationEvent>& marks)
    {
        for (const AnimationEvent& mark : marks)
            ASSERT_TRUE(observer->RegisterEvent(mark));
    }

    // Runs the steps; a step's reports must be exactly its expected list, in
    // that order, each carrying the position the update saw.
    void Run(const std::vector<Step>& steps)
    {
        // Later steps build on the reports of earlier ones, so a failed ASSERT gives up the rest
        // of the sequence. It returns from Run alone; a caller that must stop too wraps the call
        // in ASSERT_NO_FATAL_FAILURE.
        for (std::size_t index = 0; index < steps.size(); ++index)
        {
            const Step& step = steps[index];
            controller->PlaybackSpeed = step.speed;
            if (step.advance > 0.0f)
            {
                controller->Playing = true;
                // The clock may do more than add. At speed 1, 0.9 advanced by 0.125 passes the
                // loop end at 1 and comes back as exactly 0, not 0.025; backward, 0.1 becomes 1.
                // Without looping, 0.9 advanced by 0.25 stays at 1.15 and the clock clears
                // Playing.
                SRendering::AdvanceClock(*controller, step.advance);
                ASSERT_EQ(step.position, controller->GetCurrentPosition()) << "step " << index;
                ASSERT_EQ(step.playing, controller->Playing) << "step " << index;
            }
            else
            {
                controller->Playing = step.playing;
                controller->SetCurrentPosition(step.position);
            }
            Frame();
            const std::vector<AnimationEventInst>& list = observer->GetEventInstances();
            ASSERT_EQ(step.expected.size(), list.size()) << "step " << index << ": " << Describe(list);
            for (std::size_t k = 0; k < list.size(); ++k)
            {
                EXPECT_EQ(step.expected[k].id, list[k].Id) << "step " << index << ": " << Describe(list);
                EXPECT_EQ(step.expected[k].direction, list[k].Direction) << "step " << index;
                EXPECT_EQ(step.position, list[k].PlaybackPosition) << "step " << index;
            }
        }
    }

    Handle<Entity> entity;
    Handle<CAnimationController> controller;
    Handle<CAnimationObserver> observer;
};
}

TEST_F(AnimationObserverSystem, ReportsMarksOncePerPass)
{
    struct Case
    {
        const char* name;
        std::vector<AnimationEvent> marks;
        // Each step builds on the reports left by the ones before. In the reversal case, 0.6
        // reports the mark at 0.5 forward, 0.4 in backward play only forgets that report, and 0.3
        // reports it backward: one update does not both forget and report a mark.
        std::vector<Step> steps;
        bool loop = true;
    };
    // The rows pin one rule. While playing, a mark is reported once the position is on or past it
    // in the direction of play, even if the first frame already starts past it: 0.6 reports a mark
    // at 0.5 at once. It then stays silent until an update sees the position strictly on the near
    // side of that report, below the mark for a forward one, above it for a backward one. So
    // within a loop from 0 to 1, a forward report at 0 or a backward one at 1 is never forgotten.
    const std::vector<Case> cases = {
        {"forward 0.2 to 0.5 reaches both, the end mark by equality",
         {{1, 0.3f}, {2, 0.5f}},
         {{0.2f, 1, true, {}}, {0.5f, 1, true, {{1, F}, {2, F}}}, {0.55f, 1, true, {}}}},
        {"marks reached together come in registered order, not by position",
         {{1, 0.8f}, {2, 0.3f}, {3, 0.55f}},
         {{0.1f, 1, true, {}}, {0.9f, 1, true, {{1, F}, {2, F}, {3, F}}}}},
        {"loop wrap on the clock: the update at the loop start forgets, the next pass reports again",
         {{1, 0.06f}, {2, 0.8f}},
         {{0.03f, 1, true, {}},
          {0.5f, 1, true, {{1, F}}},
          {0.9f, 1, true, {{2, F}}},
          {0.0f, 1, true, {}, 0.125f},
          {0.1f, 1, true, {{1, F}}},
          {0.85f, 1, true, {{2, F}}}}},
        {"a jump from 0.9 to 0.1 forgets only what lies beyond 0.1",
         {{1, 0.06f}, {2, 0.8f}},
         {{0.5f, 1, true, {{1, F}}}, {0.9f, 1, true, {{2, F}}}, {0.1f, 1, true, {}}, {0.9f, 1, true, {{2, F}}}}},
        {"backward play from 0.9: the mark behind the start at once, the other when reached",
         {{1, 0.7f}, {2, 0.95f}},
         {{0.9f, -1, true, {{2, B}}}, {0.8f, -1, true, {}}, {0.7f, -1, true, {{1, B}}}, {0.5f, -1, true, {}}}},
        {"a mark on the loop end in backward play is never forgotten at the wrap",
         {{1, 1.0f}, {2, 0.5f}},
         {{1.0f, -1, true, {{1, B}}},
          {0.4f, -1, true, {{2, B}}},
          {0.1f, -1, true, {}},
          {1.0f, -1, true, {}, 0.125f},
          {0.9f, -1, true, {}},
          {0.45f, -1, true, {{2, B}}}}},
        {"a reversal forgets the forward report below the mark and reports it backward next",
         {{1, 0.5f}},
         {{0.6f, 1, true, {{1, F}}}, {0.4f, -1, true, {}}, {0.3f, -1, true, {{1, B}}}, {0.2f, -1, true, {}}}},
        {"stopped or at speed 0 the list empties and nothing is forgotten",
         {{1, 0.3f}},
         {{0.4f, 1, true, {{1, F}}},
          {0.4f, 1, false, {}},
          {0.1f, 0, true, {}},
          {0.1f, 1, false, {}},
          {0.4f, 1, true, {}}}},
        {"a mark at 0 on a clip that never drops below 0 is reported once",
         {{1, 0.0f}},
         {{0.0f, 1, true, {{1, F}}}, {0.5f, 1, true, {}}, {0.0f, 1, true, {}, 0.625f}, {0.3f, 1, true, {}}}},
        {"a non-looping clip that runs off its end stops: the last marks are never reported",
         {{1, 0.5f}, {2, 0.95f}, {3, 1.0f}},
         {{0.9f, 1, true, {{1, F}}}, {1.15f, 1, false, {}, 0.25f}, {1.15f, 1, false, {}}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh entity: no reports carried over from another case.
        TearDown();
        // TearDown and SetUp stay paired although called by hand: googletest's own SetUp came
        // before the first pair and its TearDown follows the last.
        SetUp();
        controller->Loop = c.loop;
        controller->SetLoopStartPosition(0.0f);
        controller->SetLoopEndPosition(1.0f);
        Register(c.marks);
        Run(c.steps);
    }
}

TEST_F(AnimationObserverSystem, ReRegisteredMarkCountsAsReportedUntilSeenOnItsNearSide)
{
    Register({{1, 0.3f}});
    ASSERT_NO_FATAL_FAILURE(Run({{0.4f, 1, true, {{1, F}}}}));
    ASSERT_TRUE(observer->UnregisterEvent(1));
    // Reports are remembered by id, so the new mark inherits the one made for the old mark at 0.3.
    // It stays silent at 0.5, is forgotten at 0.2 because that lies below 0.35, and is reported at
    // 0.4.
    ASSERT_TRUE(observer->RegisterEvent({1, 0.35f}));
    ASSERT_NO_FATAL_FAILURE(Run({{0.5f, 1, true, {}}, {0.2f, 1, true, {}}, {0.4f, 1, true, {{1, F}}}}));
    ASSERT_EQ(1u, observer->GetEventInstances().size());
    EXPECT_EQ(0.35f, observer->GetEventInstances().front().Position);
}

TEST_F(AnimationObserverSystem, KeepsReportingWhilePaused)
{
    Register({{1, 0.3f}});
    Core::PauseScene(100.0f);
    ASSERT_TRUE(Core::IsPaused());
    // The second step shows that a paused scene also keeps its memory of reports: the mark is not
    // repeated at 0.5.
    Run({{0.4f, 1, true, {{1, F}}}, {0.5f, 1, true, {}}});
}

TEST_F(AnimationObserverSystem, EntryDroppedWhenTheEntityLeaves)
{
    Register({{1, 0.3f}});
    const UniqueId id = entity->GetId();
    EXPECT_FALSE(System().HasReports(space->GetId(), id)) << "a stopped controller creates no entry";
    Run({{0.4f, 1, true, {{1, F}}}});
    EXPECT_TRUE(System().HasReports(space->GetId(), id));

    // A bystander keeps its reports.
    Handle<Entity> other = space->AddEntity("Bystander", UniqueId::Generate());
    Handle<CAnimationController> otherController = other->AddComponent<CAnimationController>();
    ASSERT_TRUE(other->AddComponent<CAnimationObserver>()->RegisterEvent({7, 0.1f}));
    Frame();
    otherController->Playing = true;
    otherController->SetCurrentPosition(0.2f);
    Frame();
    ASSERT_TRUE(System().HasReports(space->GetId(), other->GetId()));

    ASSERT_TRUE(space->RemoveEntity(id));
    controller = Handle<CAnimationController>();
    observer = Handle<CAnimationObserver>();
    entity = Handle<Entity>();
    // Two frames pass before the check, so the entry need not vanish in the very first update
    // after the removal.
    Frame();
    Frame();
    EXPECT_FALSE(System().HasReports(space->GetId(), id));
    EXPECT_TRUE(System().HasReports(space->GetId(), other->GetId()));
}

TEST_F(AnimationObserverSystem, AnEntityOfTheSameIdInAnotherSpaceHasMarksOfItsOwn)
{
    Register({{1, 0.3f}});
    Handle<Space> menu = Core::AddSpace("Menu", UniqueId::Generate());
    // Reusing the id is the point: entries must be told apart by space and entity together, the
    // pair HasReports takes.
    Handle<Entity> twin = menu->AddEntity("Dancer", entity->GetId());
    ASSERT_TRUE(twin.IsValid());
    Handle<CAnimationController> twinController = twin->AddComponent<CAnimationController>();
    Handle<CAnimationObserver> twinObserver = twin->AddComponent<CAnimationObserver>();
    ASSERT_TRUE(twinObserver->RegisterEvent({1, 0.3f}));
    Frame();

    // Both pass the mark in the same frame: each reports it once.
    for (const Handle<CAnimationController>& c : {controller, twinController})
    {
        c->Playing = true;
        c->SetCurrentPosition(0.4f);
    }
    Frame();
    ASSERT_EQ(1u, observer->GetEventInstances().size());
    ASSERT_EQ(1u, twinObserver->GetEventInstances().size()) << "the twin's mark was taken as already reported";
    EXPECT_EQ(1, twinObserver->GetEventInstances().front().Id);

    // The twin leaving takes only its own reports: the mark stays reported here.
    twinController = Handle<CAnimationController>();
    twinObserver = Handle<CAnimationObserver>();
    twin = Handle<Entity>();
    Core::RemoveSpace(menu->GetId());
    menu = Handle<Space>();
    Frame();
    Frame();
    // This entity still plays at 0.4, past its mark at 0.3. Losing its entry along with the twin's
    // would make the mark count as new and be reported a second time.
    EXPECT_TRUE(observer->GetEventInstances().empty()) << Describe(observer->GetEventInstances());
    EXPECT_TRUE(System().HasReports(space->GetId(), entity->GetId()));
}

TEST_F(AnimationObserverSystem, ObserverWithoutControllerIsNeverWritten)
{
    Handle<Entity> lone = space->AddEntity("Lone", UniqueId::Generate());
    Handle<CAnimationObserver> loneObserver = lone->AddComponent<CAnimationObserver>();
    ASSERT_TRUE(loneObserver->RegisterEvent({1, 0.0f}));
    // A list planted by hand, which any write by the system would replace or empty. Without a
    // controller the system has to pass the entity by, and id 9 stays.
    std::vector<AnimationEventInst> stale = {{9, 0.5f, 0.5f, B}};
    loneObserver->SetEventInstances(std::move(stale));
    Frame();
    Frame();
    ASSERT_EQ(1u, loneObserver->GetEventInstances().size());
    EXPECT_EQ(9, loneObserver->GetEventInstances().front().Id);
}

TEST(AnimationObserver, RegisterAndUnregister)
{
    CAnimationObserver observer;
    EXPECT_TRUE(observer.RegisterEvent({3, 0.5f}));
    // The id is the key: a second mark with id 3 is refused and the first position, 0.5, stays.
    EXPECT_FALSE(observer.RegisterEvent({3, 0.9f}));
    EXPECT_TRUE(observer.RegisterEvent({4, 0.8f}));
    EXPECT_TRUE(observer.RegisterEvent({5, 0.3f}));
    ASSERT_EQ(3u, observer.GetRegisteredEvents().size());
    EXPECT_EQ(0.5f, observer.GetRegisteredEvents()[0].Position);

    // Taking out the middle mark must keep the order of the rest, 3 then 5, because reports come
    // out in registered order.
    EXPECT_TRUE(observer.UnregisterEvent(4));
    EXPECT_FALSE(observer.UnregisterEvent(4));
    EXPECT_FALSE(observer.UnregisterEvent(42));
    ASSERT_EQ(2u, observer.GetRegisteredEvents().size());
    EXPECT_EQ(3, observer.GetRegisteredEvents()[0].Id);
    EXPECT_EQ(5, observer.GetRegisteredEvents()[1].Id);
}

TEST(AnimationObserver, SetEventInstancesTakesTheStorage)
{
    CAnimationObserver observer;
    std::vector<AnimationEventInst> list = {{1, 0.25f, 0.5f, F}, {2, 0.5f, 0.5f, F}};
    // The buffer's address, kept to prove that the call moves the storage over instead of copying
    // the elements.
    const AnimationEventInst* storage = list.data();
    observer.SetEventInstances(std::move(list));
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(2u, observer.GetEventInstances().size());
    EXPECT_EQ(storage, observer.GetEventInstances().data());

    // Its own list handed back changes nothing.
    auto& own = const_cast<std::vector<AnimationEventInst>&>(observer.GetEventInstances());
    // Moving a vector onto itself may leave it empty, so handing back the observer's own list has
    // to be a case that leaves it untouched.
    observer.SetEventInstances(std::move(own));
    EXPECT_EQ(2u, observer.GetEventInstances().size());
}

TEST(AnimationObserver, CloneCarriesMarksAndReachedList)
{
    Reflection::Initialize();
    Core::Initialize();
    {
        CAnimationObserver source;
        source.RegisterEvent({1, 0.8f});
        source.RegisterEvent({2, 0.3f});
        std::vector<AnimationEventInst> list = {{2, 0.3f, 0.4f, F}};
        source.SetEventInstances(std::move(list));
        Component* clone = source.Clone();
        auto* typed = dynamic_cast<CAnimationObserver*>(clone);
        ASSERT_NE(nullptr, typed);
        ASSERT_EQ(2u, typed->GetRegisteredEvents().size());
        EXPECT_EQ(1, typed->GetRegisteredEvents()[0].Id);
        EXPECT_EQ(0.3f, typed->GetRegisteredEvents()[1].Position);
        ASSERT_EQ(1u, typed->GetEventInstances().size());
        EXPECT_EQ(0.4f, typed->GetEventInstances()[0].PlaybackPosition);
        // Clone returns an object the caller has to destroy, here while Core is still up.
        New::Destroy(clone);
    }
    Core::Uninitialize();
}

TEST(AnimationObserver, SavedListKeepsTheFirstMarkOfAnId)
{
    Reflection::Initialize();
    Object saved;
    std::string error;
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(
        saved,
        R"({"RegisteredEvents": [{"Id": 4, "Position": 0.2}, {"Id": 6, "Position": 0.9},
                                 {"Id": 4, "Position": 0.7}]})",
        &error))
        << error;
    CAnimationObserver loaded;
    // The third entry repeats id 4 and is dropped on loading, just as RegisterEvent refuses a
    // known id, leaving 4 at 0.2 and 6 at 0.9.
    FromObject(saved, RefVariant(loaded));
    ASSERT_EQ(2u, loaded.GetRegisteredEvents().size());
    EXPECT_EQ(4, loaded.GetRegisteredEvents()[0].Id);
    EXPECT_EQ(0.2f, loaded.GetRegisteredEvents()[0].Position);
    EXPECT_EQ(6, loaded.GetRegisteredEvents()[1].Id);

    // The reached list is not saved: a round trip brings back the marks only.
    std::vector<AnimationEventInst> list = {{4, 0.2f, 0.3f, F}};
    // Filled on purpose, so that the empty list after the round trip shows it was left out and not
    // merely unset.
    loaded.SetEventInstances(std::move(list));
    CAnimationObserver again;
    EXPECT_TRUE(FromObject(ToObject(RefVariant(loaded)), RefVariant(again)));
    ASSERT_EQ(2u, again.GetRegisteredEvents().size());
    EXPECT_EQ(0.9f, again.GetRegisteredEvents()[1].Position);
    EXPECT_TRUE(again.GetEventInstances().empty());
}
}
