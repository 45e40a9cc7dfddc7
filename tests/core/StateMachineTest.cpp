// Numbered state machines and the system that advances them once a frame, in Core's frame.
#include "CoreTestFixture.h"

#include "Core/Core_Registration.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Core/StateMachines/Core_SStateMachine.h"
#include "Reflection/Serialization.h"
#include "Util/Frametime.h"

#include <string>
#include <vector>

namespace StateMachineProbes
{
using namespace Vireo;

// A game system (order 10, after the state machine system): requests state 1
// on machine 0 in the frame it is told, and notes what began and ended in each frame.
class SStateRequester : public ISystem<10, EntityComponentTuple<CStateMachineManager>>
{
public:
    using Tuple = EntityComponentTuple<CStateMachineManager>;
    // One entry for a frame in which machine 0 began or ended a state, numbered by s_Frame as it
    // stood in that frame.
    struct Seen
    {
        int frame;
        uint32_t began, ended;
    };
    void UpdateSpace(Handle<Space>, Tuple::Range managers) override
    {
        for (const auto entry : managers)
        {
            // Only machine 0 is looked at, and a manager without one gives null and is passed
            // over. With s_Active off the probe neither notes nor requests, so it leaves the
            // machines of the other tests alone.
            StateMachine* machine = entry.Get<0>()->GetStateMachine(0);
            if (machine == nullptr || !s_Active)
                continue;
            // Frames without a change leave no entry. The note is taken before the request below,
            // so it shows what this frame's state machine pass did.
            if (machine->GetStateBegin() != StateMachine::k_NoState || machine->GetStateEnd() != StateMachine::k_NoState)
                s_Seen.push_back({s_Frame, machine->GetStateBegin(), machine->GetStateEnd()});
            if (s_Frame == s_RequestFrame)
                machine->SetState(1);
        }
    }
    Handle<Class> GetType() const override { return GetStaticType<SStateRequester>(); }

    static inline bool s_Active = false;
    // Counts on from test to test, since SetUp does not reset it; a test must compare against a
    // value it read from here itself.
    static inline int s_Frame = 0;
    // s_Frame counts up from 0, so -1 matches no frame.
    static inline int s_RequestFrame = -1;
    static inline std::vector<Seen> s_Seen;
};
}

// No test here adds the requester to Core by hand; it takes part through this registration.
VIREO_REGISTER_TYPE(StateMachineProbes::SStateRequester, "SStateRequester")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}

namespace Vireo::Test
{
namespace
{
constexpr uint32_t N = StateMachine::k_NoState;
using Probe = StateMachineProbes::SStateRequester;

// The field order is that of the rows below: {2, 2, 0, N} means state 2 is current and began in
// the last switch, state 0 ended in it, and nothing is pending.
struct States
{
    uint32_t current, began, ended, pending;
};

::testing::AssertionResult Is(const StateMachine& machine, const States& expected)
{
    const States actual{machine.GetState(), machine.GetStateBegin(), machine.GetStateEnd(), machine.GetNextState()};
    if (actual.current == expected.current && actual.began == expected.began && actual.ended == expected.ended &&
        actual.pending == expected.pending)
        return ::testing::AssertionSuccess();
    // k_NoState prints as "-", so a failure reads like "2/2/0/-" and can be held against the
    // expected row.
    auto text = [](uint32_t s) { return s == N ? std::string("-") : std::to_string(s); };
    return ::testing::AssertionFailure() << "current/began/ended/pending " << text(actual.current) << "/"
                                         << text(actual.began) << "/" << text(actual.ended) << "/"
                                         << text(actual.pending);
}

class StateMachines : public CoreFixture
{
protected:
    void SetUp() override
    {
        Frametime::SetManualDeltaTime(1.0 / 60.0);
        Frametime::Initialize();
        CoreFixture::SetUp();
        Probe::s_Active = false;
        Probe::s_Seen.clear();
        Probe::s_RequestFrame = -1;
        entity = space->AddEntity("Unit", UniqueId::Generate());
        manager = entity->AddComponent<CStateMachineManager>();
        // Entities reach the systems at the end of the frame they were added in. This frame hands
        // the manager over, so the first Frame() of a test is already a pass over its machines.
        Frame();
    }
    void TearDown() override
    {
        Probe::s_Active = false;
        // The handles are let go before CoreFixture::TearDown, so the test's members hold no
        // entity or component through it.
        manager = Handle<CStateMachineManager>();
        entity = Handle<Entity>();
        CoreFixture::TearDown();
        Frametime::UseRealTime();
    }

    void Frame()
    {
        Frametime::Measure();
        Core::Update();
        // Counted after the update, so all of Core::Update runs under this frame's number and the
        // requester's comparison with s_RequestFrame holds.
        ++Probe::s_Frame;
    }

    Handle<Entity> entity;
    Handle<CStateMachineManager> manager;
};
}

TEST_F(StateMachines, EveryTransitionRule)
{
    enum Kind
    {
        Create,
        Set,
        Immediate,
        Pass,
    };
    struct Step
    {
        Kind kind;
        // The state for Create, Set and Immediate; Pass ignores it and its rows hold 0.
        uint32_t value;
        States after;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // SetState to the current state does nothing when nothing is pending, but replaces a pending
    // request: with 0 current and 1 pending, Set 0 leaves 0 pending, and the pass ends and begins
    // state 0 anew, {0, 0, 0, N}. Setting N withdraws a request. SetStateImmediate switches
    // without a pass and keeps a different pending state: from 5 with 2 pending, Immediate 4 gives
    // {4, 4, 5, 2} and the next pass {2, 2, 4, N}.
    const Case cases[] = {
        {"creation", {{Create, 3, {N, N, N, 3}}, {Pass, 0, {3, 3, N, N}}, {Pass, 0, {3, N, N, N}}}},
        {"the last request wins",
         {{Create, 0, {N, N, N, 0}}, {Pass, 0, {0, 0, N, N}}, {Set, 1, {0, 0, N, 1}}, {Set, 2, {0, 0, N, 2}},
          {Pass, 0, {2, 2, 0, N}}}},
        {"the current state with nothing pending",
         {{Create, 0, {N, N, N, 0}}, {Pass, 0, {0, 0, N, N}}, {Pass, 0, {0, N, N, N}}, {Set, 0, {0, N, N, N}},
          {Pass, 0, {0, N, N, N}}}},
        {"the current state replacing a request",
         {{Create, 0, {N, N, N, 0}}, {Pass, 0, {0, 0, N, N}}, {Set, 1, {0, 0, N, 1}}, {Set, 0, {0, 0, N, 0}},
          {Pass, 0, {0, 0, 0, N}}}},
        {"withdrawal", {{Create, 0, {N, N, N, 0}}, {Pass, 0, {0, 0, N, N}}, {Set, 1, {0, 0, N, 1}},
                        {Set, N, {0, 0, N, N}}, {Pass, 0, {0, N, N, N}}}},
        {"immediate to the pending state",
         {{Create, 5, {N, N, N, 5}}, {Pass, 0, {5, 5, N, N}}, {Set, 4, {5, 5, N, 4}}, {Immediate, 4, {4, 4, 5, N}},
          {Pass, 0, {4, N, N, N}}}},
        {"immediate past another request",
         {{Create, 5, {N, N, N, 5}}, {Pass, 0, {5, 5, N, N}}, {Set, 2, {5, 5, N, 2}}, {Immediate, 4, {4, 4, 5, 2}},
          {Pass, 0, {2, 2, 4, N}}}},
        {"immediate with nothing pending",
         {{Create, 1, {N, N, N, 1}}, {Pass, 0, {1, 1, N, N}}, {Pass, 0, {1, N, N, N}}, {Immediate, 3, {3, 3, 1, N}},
          {Pass, 0, {3, N, N, N}}}},
        {"immediate to the current state",
         {{Create, 5, {N, N, N, 5}}, {Pass, 0, {5, 5, N, N}}, {Set, 2, {5, 5, N, 2}}, {Immediate, 5, {5, 5, N, 2}},
          {Pass, 0, {2, 2, 5, N}}}},
        {"reset by creating again",
         {{Create, 2, {N, N, N, 2}}, {Pass, 0, {2, 2, N, N}}, {Set, 3, {2, 2, N, 3}}, {Create, 7, {N, N, N, 7}},
          {Pass, 0, {7, 7, N, N}}}},
    };
    // Raised before each case, so the ten cases use ids 1 to 10.
    uint32_t id = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A machine of its own for each case, beside those of the earlier cases.
        ++id;
        int index = 0;
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(index++);
            switch (step.kind)
            {
                // Creating on an id in use starts that machine over: {2, 2, N, 3} created again
                // with 7 becomes {N, N, N, 7}. Each case opens with Create, so the lookups below
                // find a machine.
                case Create: manager->CreateStateMachine(id, step.value); break;
                case Set: manager->GetStateMachine(id)->SetState(step.value); break;
                case Immediate: manager->GetStateMachine(id)->SetStateImmediate(step.value); break;
                case Pass: Frame(); break;
            }
            ASSERT_NE(manager->GetStateMachine(id), nullptr);
            EXPECT_TRUE(Is(*manager->GetStateMachine(id), step.after));
        }
    }
}

TEST_F(StateMachines, MachinesAreFoundByIdAndStayWhereTheyAre)
{
    // The reference is held while 199 more machines are added; the address check below fails if
    // growth ever moves a machine.
    StateMachine& first = manager->CreateStateMachine(0, 0);
    manager->CreateStateMachine(1, 0);
    for (uint32_t id = 2; id < 200; ++id)
        manager->CreateStateMachine(id, id);
    EXPECT_EQ(manager->GetStateMachine(0), &first);
    EXPECT_EQ(manager->GetStateMachine(7)->GetNextState(), 7u);
    EXPECT_EQ(manager->GetStateMachine(500), nullptr);
    const CStateMachineManager& constant = *manager;
    EXPECT_EQ(constant.GetStateMachine(500), nullptr);
    EXPECT_EQ(constant.GetStateMachine(0), &first);
    EXPECT_EQ(manager->GetStateMachineCollection().size(), 200u);
    // A default machine has no state at all, while one built with a number has that number pending
    // and enters it only in a pass.
    const StateMachine fresh;
    EXPECT_TRUE(Is(fresh, {N, N, N, N}));
    EXPECT_TRUE(Is(StateMachine(6), {N, N, N, 6}));
}

TEST_F(StateMachines, OnlyTheMachineWithARequestSwitches)
{
    manager->CreateStateMachine(0, 0);
    manager->CreateStateMachine(1, 0);
    Frame();
    manager->GetStateMachine(1)->SetState(4);
    Frame();
    // Machine 0 had no request, yet the second pass still cleared the began value that the first
    // one left.
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {0, N, N, N}));
    EXPECT_TRUE(Is(*manager->GetStateMachine(1), {4, 4, 0, N}));
    EXPECT_TRUE(manager->GetStateMachine(1)->IsCurrentState(4));
    EXPECT_FALSE(manager->GetStateMachine(1)->IsCurrentState(0));
}

TEST_F(StateMachines, AManagerWithoutMachinesAndADisabledOneAreBothVisited)
{
    const Handle<Entity> empty = space->AddEntity("Empty", UniqueId::Generate());
    // This manager is handed over in the first frame below, so the second one walks it with no
    // machines in it.
    empty->AddComponent<CStateMachineManager>();
    manager->CreateStateMachine(0, 0);
    Frame();
    // Enabled on the component does not hold its machines back: the request made while it is off
    // is still carried out.
    manager->Enabled = false;
    manager->GetStateMachine(0)->SetState(2);
    Frame();
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {2, 2, 0, N}));
}

TEST_F(StateMachines, ARequestOfAGameSystemShowsInTheNextFrameAndIsClearedTheFrameAfter)
{
    manager->CreateStateMachine(0, 0);
    Frame();
    Frame();
    Probe::s_Active = true;
    Probe::s_RequestFrame = Probe::s_Frame;
    const int requested = Probe::s_Frame;
    Frame();
    // The pass had already run when the probe made its request, so this frame showed no change and
    // the request is only pending.
    EXPECT_TRUE(Probe::s_Seen.empty());
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {0, N, N, 1}));
    Frame();
    ASSERT_EQ(Probe::s_Seen.size(), 1u);
    // The next frame's pass comes before the probe, which therefore sees the switch in the frame
    // right after the request.
    EXPECT_EQ(Probe::s_Seen[0].frame, requested + 1);
    EXPECT_EQ(Probe::s_Seen[0].began, 1u);
    EXPECT_EQ(Probe::s_Seen[0].ended, 0u);
    // What the triggers at the start of the next frame see, before its pass.
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {1, 1, 0, N}));
    Frame();
    EXPECT_EQ(Probe::s_Seen.size(), 1u);
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {1, N, N, N}));
}

TEST_F(StateMachines, APauseHoldsRequestsUntilTheResume)
{
    manager->CreateStateMachine(0, 0);
    Frame();
    // Far longer than the few frames below, so only ResumeScene can end the pause.
    Core::PauseScene(1.0e30f);
    const RefVariant system = Core::GetSystem(*GetStaticType<SStateMachine>());
    ASSERT_TRUE(system.IsValid());
    // The pause switches the system off at once, without waiting for a frame.
    EXPECT_FALSE(static_cast<System*>(system.GetData())->Enabled);
    manager->GetStateMachine(0)->SetState(3);
    for (int f = 0; f < 3; ++f)
        Frame();
    // Began and ended keep the last pass's values through the pause.
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {0, 0, N, 3}));
    Core::ResumeScene();
    Frame();
    EXPECT_TRUE(Is(*manager->GetStateMachine(0), {3, 3, 0, N}));
}

TEST_F(StateMachines, ACopiedEntityGoesOnWithItsSourcesMachines)
{
    manager->CreateStateMachine(0, 0);
    manager->CreateStateMachine(1, 1);
    Frame();
    manager->GetStateMachine(0)->SetState(2);
    Frame();
    // Left pending on purpose, so the copy is taken with all four values of machine 0 set: {2, 2,
    // 0, 3}.
    manager->GetStateMachine(0)->SetState(3);
    const Handle<Entity> copy = space->AddEntity(*entity, "Copy", UniqueId::Generate());
    const Handle<CStateMachineManager> copied = copy->GetComponent<CStateMachineManager>();
    ASSERT_TRUE(copied.IsValid());
    ASSERT_NE(copied.Get(), manager.Get());
    EXPECT_TRUE(Is(*copied->GetStateMachine(0), {2, 2, 0, 3}));
    EXPECT_TRUE(Is(*copied->GetStateMachine(1), {1, N, N, N}));
    // The copy's machines are its own.
    copied->GetStateMachine(0)->SetStateImmediate(9);
    // The copy went to 9 just above; a machine shared with the source would show 9 here too.
    EXPECT_EQ(manager->GetStateMachine(0)->GetState(), 2u);
}

TEST_F(StateMachines, MachinesAreNeverSaved)
{
    const Handle<Class> type = GetStaticType<CStateMachineManager>();
    ASSERT_TRUE(type.IsValid());
    EXPECT_EQ(type->GetName(), "CStateMachineManager");
    EXPECT_TRUE(Reflection::GetType("StateMachine").IsValid());
    EXPECT_TRUE(Reflection::GetType("SStateMachine").IsValid());
    manager->CreateStateMachine(0, 4);
    const Object saved = ToObject(RefVariant(*manager));
    // Filled from the saved object without an entity. Loading succeeds, but the machine created
    // above does not come back.
    CStateMachineManager loaded;
    EXPECT_TRUE(FromObject(saved, RefVariant(loaded)));
    EXPECT_TRUE(loaded.GetStateMachineCollection().empty());
}
}
