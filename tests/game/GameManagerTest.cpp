// The game manager over frames: the engaged-enemy count and the calm/combat
// machine with its one-second minimum, shared by every manager.

#include "WorldYard.h"

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AITargeting.h"
#include "Game/C_GameManager.h"
#include "Game/C_UnitTag.h"

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
class GameManagerYard : public WorldYard
{
protected:
    Handle<Entity> AddManager(const std::string& name)
    {
        Archetype manager;
        manager.AddComponent<CGameManager>();
        manager.AddComponent<CStateMachineManager>();
        manager.AddComponent<CSoundEmitter>();
        return Spawn(name, manager);
    }
    // A unit without a transform: the targeting system leaves its flag to the test.
    Handle<CAITargeting> AddUnit(AIAllegiance allegiance, bool engaged)
    {
        Archetype unit;
        unit.AddComponent<CUnitTag>()->Allegiance = allegiance;
        unit.AddComponent<CAITargeting>()->TargetAcquired = engaged;
        return Spawn("Unit", unit)->GetComponent<CAITargeting>();
    }
    static int State(const Handle<Entity>& manager)
    {
        const StateMachine* machine = manager->GetComponent<CStateMachineManager>()->GetStateMachine(0);
        return machine == nullptr ? -1 : static_cast<int>(machine->GetState());
    }
    static int Engaged(const Handle<Entity>& manager) { return manager->GetComponent<CGameManager>()->EngagedEnemyCount; }

    // The machine's state seen after each of n frames.
    std::vector<int> States(const Handle<Entity>& manager, unsigned n)
    {
        std::vector<int> out;
        for (unsigned i = 0; i < n; ++i)
            Step([&] { out.push_back(State(manager)); });
        return out;
    }
};

// The first frame of the run at which the state is `state`; -1 when never.
int FirstAt(const std::vector<int>& states, int state)
{
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == state)
            return static_cast<int>(i);
    return -1;
}
}

TEST_F(GameManagerYard, OnlyEnemiesWithATargetAreCountedAndCalmHoldsWithoutThem)
{
    const Handle<Entity> manager = AddManager("GameManager");
    AddUnit(aia_Friendly, true);
    AddUnit(aia_Neutral, true);
    AddUnit(aia_Enemy, false);
    Step();
    const std::vector<int> states = States(manager, 64);
    EXPECT_EQ(std::vector<int>(64, 0), states);
    EXPECT_EQ(0, Engaged(manager));
}

TEST_F(GameManagerYard, OneEngagedFrameGivesCombatFromTheNextFrameForAtLeastASecond)
{
    const Handle<Entity> manager = AddManager("GameManager");
    const Handle<CAITargeting> enemy = AddUnit(aia_Enemy, false);
    const Handle<CAITargeting> other = AddUnit(aia_Enemy, false);
    Steps(2);
    ASSERT_EQ(0, State(manager));
    // Engaged in one frame only: both enemies count.
    Step([&] {
        enemy->TargetAcquired = true;
        other->TargetAcquired = true;
    });
    Step([&] {
        EXPECT_EQ(2, Engaged(manager));
        enemy->TargetAcquired = false;
        other->TargetAcquired = false;
    });
    const std::vector<int> states = States(manager, 80);
    // Frame 0 here is the first combat frame: the timer is reset to 1 in it and
    // runs out 64 frames of 1/64 s later, which asks for calm; calm shows a frame after.
    EXPECT_EQ(0, FirstAt(states, 1));
    EXPECT_EQ(65, FirstAt(states, 0));
    EXPECT_EQ(0, Engaged(manager));
}

TEST_F(GameManagerYard, FiveEngagedSecondsEndInTheFirstFrameWithoutAnEngagedEnemy)
{
    const Handle<Entity> manager = AddManager("GameManager");
    const Handle<CAITargeting> enemy = AddUnit(aia_Enemy, false);
    Steps(2);
    Step([&] { enemy->TargetAcquired = true; });
    // Counted from the next frame, combat from the one after.
    Step([&] {
        EXPECT_EQ(1, Engaged(manager));
        EXPECT_EQ(0, State(manager));
    });
    const std::vector<int> states = States(manager, 318);
    EXPECT_EQ(std::vector<int>(318, 1), states);
    // The 320th counted frame, 5 s of 1/64 s: the last one engaged.
    Step([&] {
        EXPECT_EQ(1, State(manager));
        enemy->TargetAcquired = false;
    });
    // The first frame without an engaged enemy asks for calm at once; calm shows next.
    Step([&] {
        EXPECT_EQ(0, Engaged(manager));
        EXPECT_EQ(1, State(manager));
    });
    Step([&] { EXPECT_EQ(0, State(manager)); });
}

TEST_F(GameManagerYard, TwoManagersShareOneTimer)
{
    const Handle<Entity> first = AddManager("GameManager");
    const Handle<Entity> second = AddManager("GameManager2");
    const Handle<CAITargeting> enemy = AddUnit(aia_Enemy, false);
    Steps(2);
    Step([&] { enemy->TargetAcquired = true; });
    Step([&] { enemy->TargetAcquired = false; });
    std::vector<int> a;
    std::vector<int> b;
    for (int i = 0; i < 80; ++i)
        Step([&] {
            a.push_back(State(first));
            b.push_back(State(second));
        });
    // Both count the one timer down, two steps a frame: the second manager sees
    // it run out after 32 frames, the first one a frame later.
    EXPECT_EQ(0, FirstAt(a, 1));
    EXPECT_EQ(0, FirstAt(b, 1));
    EXPECT_EQ(34, FirstAt(a, 0));
    EXPECT_EQ(33, FirstAt(b, 0));
}

TEST_F(GameManagerYard, AManagerWhoseMachineWasRemovedIsLeftAlone)
{
    const Handle<Entity> manager = AddManager("GameManager");
    AddUnit(aia_Enemy, true);
    Step();
    Step([&] { manager->GetComponent<CStateMachineManager>()->GetStateMachineCollection().clear(); });
    const int before = Engaged(manager);
    Steps(3);
    EXPECT_EQ(-1, State(manager));
    EXPECT_EQ(before, Engaged(manager));
}
