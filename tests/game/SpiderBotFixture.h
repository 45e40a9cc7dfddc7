#pragma once

// Spider bots made from the shipped archetype in a small fixture scene, with
// their state system reachable and the frame's movement commands caught.

#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/S_SpiderBotAttack.h"
#include "Game/S_SpiderBotState.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Vireo::Test
{
class SpiderBotFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SpiderBots.scene")));
        ASSERT_TRUE(Resources::Get<Archetype>("SpiderBot").IsValid());
        game.SetProbe([this](unsigned frame) { CatchCommands(frame); });
    }
    void TearDown() override { game.SetProbe(nullptr); }

    static Handle<Class> ClassNamed(const char* name) { return Reflection::GetType(name).DynamicCast<Class>(); }
    template <class S>
    static S* SystemNamed(const char* name)
    {
        const Handle<Class> type = ClassNamed(name);
        if (!type.IsValid())
            return nullptr;
        return static_cast<S*>(Core::GetSystem(*type).GetObject());
    }
    static SSpiderBotState& State()
    {
        SSpiderBotState* state = SystemNamed<SSpiderBotState>("SSpiderBotState");
        EXPECT_NE(state, nullptr);
        return *state;
    }
    // Stops a system of the running game when it is registered.
    static void Disable(const char* name)
    {
        if (System* system = SystemNamed<System>(name))
            system->Enabled = false;
    }

    static Handle<Space> Gameplay() { return GameHarness::GetSpace("Gameplay"); }

    // A bot from the shipped archetype at position; it joins the systems at the end of the next frame.
    static UniqueId MakeBot(const ZRV_Math::Vector3& position, const char* name = "SpiderBot")
    {
        const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
        const Handle<CTransform> transform = archetype->GetComponent<CTransform>();
        const ZRV_Math::Vector3 before = transform->GetPosition();
        transform->SetPosition(position);
        const UniqueId id = Space::CreateEntity(Gameplay(), name, *archetype);
        transform->SetPosition(before);
        return id;
    }
    template <class C>
    static Handle<C> Of(const UniqueId& id)
    {
        const Handle<Entity> entity = Gameplay()->GetEntity(id);
        return entity.IsValid() ? entity->GetComponent<C>() : Handle<C>();
    }
    static StateMachine* Machine(const UniqueId& id)
    {
        const Handle<CStateMachineManager> machines = Of<CStateMachineManager>(id);
        return machines.IsValid() ? machines->GetStateMachine(k_SpiderBotMachine) : nullptr;
    }

    // With the movement system stopped, the commands each bot queued in the
    // frame, oldest first; the queue is emptied for the next frame.
    void CatchCommands(unsigned frame)
    {
        caught.clear();
        if (!catching)
            return;
        for (const auto& [id, unused] : watched)
        {
            (void)unused;
            const Handle<CAIMovement> movement = Of<CAIMovement>(id);
            if (!movement.IsValid())
                continue;
            caught[id] = std::vector<AIMovementCommand>(movement->Commands.begin(), movement->Commands.end());
            movement->Commands.clear();
        }
        (void)frame;
    }
    void Watch(const UniqueId& id) { watched[id] = true; }

    GameHarness game;
    bool catching = false;
    std::map<UniqueId, bool> watched;
    std::map<UniqueId, std::vector<AIMovementCommand>> caught;
};
}
