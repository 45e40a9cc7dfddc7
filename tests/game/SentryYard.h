#pragma once

// Sentries made from the shipped archetype in a small yard, with a stand-in
// target unit whose launcher machine the test drives, and the sentry's view
// of its target written by hand before each frame (the targeting and
// movement systems stopped) so that distances are exact.

#include "GameHarness.h"
#include "PostRecorder.h"

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Core_System.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AIMovement.h"
#include "Game/C_AITargeting.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_Sentry.h"
#include "Game/C_Vortex.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo::Test
{
class SentryYard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SentryYard.scene")));
        ASSERT_TRUE(Resources::Get<Archetype>("Sentry").IsValid());
        game.SetBeforeFrame([this](unsigned frame) { BeforeFrame(frame); });
    }
    void TearDown() override
    {
        game.SetBeforeFrame(nullptr);
        game.SetProbe(nullptr);
    }

    static Handle<Space> Gameplay() { return GameHarness::GetSpace("Gameplay"); }
    static void Disable(const char* name)
    {
        const Handle<Class> type = Reflection::GetType(name).DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid()) << name;
        static_cast<System*>(Core::GetSystem(*type).GetObject())->Enabled = false;
    }
    // The sentry's view of its target comes from the test alone.
    void HandTargeting()
    {
        Disable("SAITargeting");
        Disable("SAIMovement");
        handTargeting = true;
    }

    static UniqueId Make(const char* archetypeName, const char* name, const ZRV_Math::Vector3& position)
    {
        const Handle<Archetype> archetype = Resources::Get<Archetype>(archetypeName);
        EXPECT_TRUE(archetype.IsValid()) << archetypeName;
        const Handle<CTransform> transform = archetype->GetComponent<CTransform>();
        const ZRV_Math::Vector3 before = transform->GetPosition();
        transform->SetPosition(position);
        const UniqueId id = Space::CreateEntity(Gameplay(), name, *archetype);
        transform->SetPosition(before);
        return id;
    }
    // A sentry and a target unit with its launcher machine; both join at the
    // end of the next frame and Dormant begins in the one after.
    void MakePair(const ZRV_Math::Vector3& sentryAt = {0, 0, 0}, const ZRV_Math::Vector3& targetAt = {0, 0, 30},
                  bool launcherMachine = true)
    {
        sentry = Make("Sentry", "Sentry", sentryAt);
        target = Make("SentryTarget", "Target", targetAt);
        if (launcherMachine)
            Of<CStateMachineManager>(target)->CreateStateMachine(k_OrbLauncherMachine, ols_Ready);
        targetPosition = targetAt;
        distanceSquared = (targetAt - sentryAt).LengthSq();
    }

    template <class C>
    static Handle<C> Of(const UniqueId& id)
    {
        const Handle<Entity> entity = Gameplay()->GetEntity(id);
        return entity.IsValid() ? entity->GetComponent<C>() : Handle<C>();
    }
    template <class C>
    static Handle<C> OfGame(const UniqueId& id, const char* typeName)
    {
        return GameComponent<C>(Gameplay()->GetEntity(id), typeName);
    }
    Handle<CSentry> Sentry() const { return OfGame<CSentry>(sentry, "CSentry"); }
    Handle<CVortex> Vortex() const { return OfGame<CVortex>(sentry, "CVortex"); }
    StateMachine* Machine() const
    {
        const Handle<CStateMachineManager> machines = Of<CStateMachineManager>(sentry);
        return machines.IsValid() ? machines->GetStateMachine(k_SentryMachine) : nullptr;
    }
    StateMachine* Launcher() const
    {
        const Handle<CStateMachineManager> machines = Of<CStateMachineManager>(target);
        return machines.IsValid() ? machines->GetStateMachine(k_OrbLauncherMachine) : nullptr;
    }
    unsigned State() const { return Machine() != nullptr ? Machine()->GetState() : StateMachine::k_NoState; }

    // Requested between frames: the state begins in the next frame.
    void Request(unsigned state) { Machine()->SetState(state); }
    // Runs frames until the sentry's machine exists and Dormant has begun.
    void Settle()
    {
        for (int i = 0; i < 4 && State() != sns_Dormant; ++i)
            game.RunFrame();
        ASSERT_EQ(sns_Dormant, State());
    }
    // Into a state through a request, and one frame in it.
    void Enter(unsigned state)
    {
        Request(state);
        game.RunFrame();
        ASSERT_EQ(state, State());
    }

    void BeforeFrame(unsigned)
    {
        const Handle<CSoundEmitter> emitter = Of<CSoundEmitter>(sentry);
        if (emitter.IsValid())
        {
            emitter->Triggers.clear();
            for (const std::string& text : triggers)
            {
                EmitterTrigger trigger;
                trigger.CallbackType = 4;
                trigger.Text = text;
                emitter->Triggers.push_back(trigger);
            }
        }
        triggers.clear();
        if (!handTargeting)
            return;
        const Handle<CAITargeting> targeting = GameComponent<CAITargeting>(Gameplay()->GetEntity(sentry), "CAITargeting");
        if (!targeting.IsValid())
            return;
        targeting->TargetAcquired = hasTarget;
        targeting->Target.Id = targetId == UniqueId(0) ? target : targetId;
        targeting->Target.Position = targetPosition;
        targeting->Target.DistanceSquared = distanceSquared;
        const Handle<CAIMovement> movement = GameComponent<CAIMovement>(Gameplay()->GetEntity(sentry), "CAIMovement");
        if (movement.IsValid())
            movement->Commands.clear();
    }

    // The sentry's posts of one frame, in call order.
    std::vector<std::uint32_t> PostsOf(unsigned frame)
    {
        std::vector<std::uint32_t> ids;
        for (const auto& post : game.GetSound().GetPosts())
            if (post.Frame == frame)
                ids.push_back(post.Call.EventId);
        return ids;
    }
    std::size_t CountPosts(std::uint32_t id)
    {
        std::size_t n = 0;
        for (const auto& post : game.GetSound().GetPosts())
            n += post.Call.EventId == id ? 1 : 0;
        return n;
    }
    static std::size_t CountNamed(const std::string& name)
    {
        std::size_t n = 0;
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
            n += entity->GetName() == name ? 1 : 0;
        return n;
    }

    GameHarness game;
    UniqueId sentry;
    UniqueId target;
    bool handTargeting = false;
    bool hasTarget = true;
    // Byte 0 means the target unit.
    UniqueId targetId = UniqueId(0);
    ZRV_Math::Vector3 targetPosition;
    float distanceSquared = 900.0f;
    // Marker texts handed to the sentry's emitter in the next frame.
    std::vector<std::string> triggers;
};
}
