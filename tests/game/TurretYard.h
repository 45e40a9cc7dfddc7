#pragma once

// Turrets and master turrets from the shipped archetypes in a small yard,
// with their systems reachable by name and the emitter triggers of each
// frame scripted before the frame runs.

#include "GameHarness.h"

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_System.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_AIMovement.h"
#include "Game/C_AITargeting.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Vireo::Test
{
// A trigger of the sound emitter: a marker with a label, or the end of a post.
struct ScriptedTrigger
{
    std::uint32_t CallbackType = 4;
    std::string Text;
};

class TurretYard : public ::testing::Test
{
protected:
    static constexpr double k_FrameTime = 1.0 / 64.0;

    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("TurretYard.scene")));
        game.SetFrameTime(k_FrameTime);
        game.SetBeforeFrame([this](unsigned frame) { Script(frame); });
        game.SetProbe([this](unsigned frame) {
            if (probe)
                probe(frame);
        });
    }
    void TearDown() override
    {
        game.SetProbe(nullptr);
        game.SetBeforeFrame(nullptr);
    }

    static Handle<Space> Gameplay() { return GameHarness::GetSpace("Gameplay"); }
    static System* SystemNamed(const char* name)
    {
        const Handle<Class> type = Reflection::GetType(name).DynamicCast<Class>();
        return type.IsValid() ? static_cast<System*>(Core::GetSystem(*type).GetObject()) : nullptr;
    }
    static void Disable(const char* name)
    {
        if (System* system = SystemNamed(name))
            system->Enabled = false;
    }
    static Handle<Class> ClassNamed(const char* name) { return Reflection::GetType(name).DynamicCast<Class>(); }

    // A copy of the shipped archetype at position, without the named components.
    static UniqueId Make(const char* archetype, const ZRV_Math::Vector3& position,
                         const std::vector<const char*>& without = {})
    {
        const Handle<Archetype> shipped = Resources::Get<Archetype>(archetype);
        EXPECT_TRUE(shipped.IsValid()) << archetype;
        if (!shipped.IsValid())
            return UniqueId(0);
        Archetype copy(*shipped);
        copy.GetComponent<CTransform>()->SetPosition(position);
        for (const char* name : without)
            EXPECT_TRUE(copy.RemoveComponent(*ClassNamed(name))) << name;
        return Space::CreateEntity(Gameplay(), archetype, copy);
    }
    template <class C>
    static Handle<C> Of(const UniqueId& id)
    {
        const Handle<Entity> entity = Gameplay().IsValid() ? Gameplay()->GetEntity(id) : Handle<Entity>();
        return entity.IsValid() ? entity->GetComponent<C>() : Handle<C>();
    }
    template <class C>
    static Handle<C> OfNamed(const UniqueId& id, const char* typeName)
    {
        return GameComponent<C>(Gameplay()->GetEntity(id), typeName);
    }
    static StateMachine* Machine(const UniqueId& id)
    {
        const Handle<CStateMachineManager> machines = Of<CStateMachineManager>(id);
        return machines.IsValid() ? machines->GetStateMachine(0) : nullptr;
    }
    // Gives the unit a target that stays until taken away (the targeting system is stopped).
    static void Aim(const UniqueId& id, const ZRV_Math::Vector3& at)
    {
        AITargetRecord record;
        record.Position = at;
        Of<CAITargeting>(id)->SetTarget(record);
    }
    static void LoseTarget(const UniqueId& id) { Of<CAITargeting>(id)->ClearTarget(); }

    // Every live entity of the gameplay space with that name.
    static std::vector<Handle<Entity>> Named(const std::string& name)
    {
        std::vector<Handle<Entity>> found;
        if (!Gameplay().IsValid())
            return found;
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
        {
            if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
                found.push_back(entity);
        }
        return found;
    }

    // The emitter of `id` is handed exactly `triggers` in the next frame; in
    // frames with nothing scheduled it is handed none (the sound engine's are dropped).
    void Schedule(const UniqueId& id, unsigned frame, std::vector<ScriptedTrigger> triggers)
    {
        scripted[id][frame] = std::move(triggers);
        emitters[id];
    }
    void Silence(const UniqueId& id) { emitters[id]; }
    void Script(unsigned frame)
    {
        for (const auto& [id, unused] : emitters)
        {
            (void)unused;
            const Handle<CSoundEmitter> emitter = Of<CSoundEmitter>(id);
            if (!emitter.IsValid())
                continue;
            emitter->Triggers.clear();
            const auto forId = scripted.find(id);
            if (forId == scripted.end())
                continue;
            const auto now = forId->second.find(frame);
            if (now == forId->second.end())
                continue;
            for (const ScriptedTrigger& scriptedTrigger : now->second)
            {
                EmitterTrigger trigger;
                trigger.CallbackType = scriptedTrigger.CallbackType;
                trigger.Text = scriptedTrigger.Text;
                emitter->Triggers.push_back(trigger);
            }
        }
        if (beforeFrame)
            beforeFrame(frame);
    }

    // Posts of one event id, by frame.
    std::vector<unsigned> PostFrames(std::uint32_t eventId)
    {
        std::vector<unsigned> frames;
        for (const auto& post : game.GetSound().GetPosts())
        {
            if (post.Call.EventId == eventId)
                frames.push_back(post.Frame);
        }
        return frames;
    }

    GameHarness game;
    std::function<void(unsigned frame)> probe;
    std::function<void(unsigned frame)> beforeFrame;
    std::map<UniqueId, std::map<unsigned, std::vector<ScriptedTrigger>>> scripted;
    std::map<UniqueId, bool> emitters;
};
}
