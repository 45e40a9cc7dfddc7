/*
 * Reads the death events filed under the space's name and answers those whose entity carried the
 * spider-bot tag. For each one it prepares the shared effect archetype in place, broadcasts an
 * explosion, creates an entity from the archetype and takes the queued burst off it again. The
 * camera and the pause come last. The preparation must precede the creation, since the new entity
 * is a copy.
 */
#include "Game/S_DeathFX.h"

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_GameCamera.h"
#include "Game/C_TimedDeath.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/ExplosionEvent.h"
#include "Game/GameEntityTags.h"

#include <cstdio>

VIREO_REGISTER_TYPE(Vireo::SDeathFX, "SDeathFX")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_DeathFX", false);
}

namespace Vireo
{
namespace
{
constexpr unsigned k_DeathChannels = 1;
constexpr const char* k_EffectArchetype = "FX_Explosion_Small";
constexpr const char* k_EffectName = "Explosion_Small";
const ZRV_Math::Vector3 k_EffectRaise(0.0f, 2.0f, 0.0f);
constexpr float k_EffectLife = 1.0f;
constexpr float k_Magnitude = 30.0f;
constexpr float k_Radius = 8.5f;
constexpr float k_Pause = 0.08f;

void ReportOnce(bool& reported, const char* what)
{
    // Each caller passes its own flag, so one missing piece does not silence the report of
    // another.
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "Game: %s; spider-bot deaths go without it\n", what);
}
}

void SDeathFX::UpdateSpace(Handle<Space> space, Tuple::Range)
{
    for (const Event* record : EventDispatcher::GetEvents(space->GetName(), k_DeathChannels))
    {
        // Other records share the number (MIDI notes, bare developer events).
        const DeathEvent* death = record != nullptr && record->Id == 15 ? EventAs<DeathEvent>(record) : nullptr;
        if (death == nullptr || !death->EntityTags.HasTag(tag_SpiderBot))
            continue;
        // Without the archetype the whole answer to this death is dropped: no explosion event,
        // camera shake or pause either.
        const Handle<Archetype> effect = Resources::GetArchetypeByName(k_EffectArchetype);
        if (!effect.IsValid() || effect.IsRemoved())
            continue;

        // The position stays behind on the template, which does no harm as the next death
        // overwrites it. A bot that died at (3, 0, 5) gets its effect at (3, 2, 5), while the
        // explosion event keeps the unraised point.
        const Handle<CTransform> transform = effect->GetComponent<CTransform>();
        if (transform.IsValid())
            transform->SetPosition(death->Position + k_EffectRaise);
        else
            ReportOnce(ReportedTransform, "the archetype \"FX_Explosion_Small\" has no CTransform");
        const Handle<CParticleSystem> particles = effect->GetComponent<CParticleSystem>();
        if (particles.IsValid())
            particles->BurstAllParticles();
        else
            ReportOnce(ReportedParticles, "the archetype \"FX_Explosion_Small\" has no CParticleSystem");
        const Handle<CTimedDeath> life = effect->GetOrAddComponent<CTimedDeath>();
        if (life.IsValid())
        {
            life->LifeTime = k_EffectLife;
            life->Enabled = true;
        }

        ExplosionEvent explosion;
        explosion.Position = death->Position;
        explosion.Magnitude = k_Magnitude;
        explosion.Radius = k_Radius;
        EventDispatcher::Broadcast(explosion);

        Space::CreateEntity(space, k_EffectName, *effect);
        // The copy took the burst; left on the template it would go off again
        // in every later effect.
        if (particles.IsValid())
            while (particles->HasCommands())
                particles->PopCommand();

        // The camera is looked up by name in "Gameplay", not in the space being updated, so a
        // death elsewhere shakes it too. A missing space or camera entity is passed over without a
        // report.
        const Handle<Space> gameplay = Core::GetSpace("Gameplay");
        const Handle<Entity> cameraEntity =
            gameplay.IsValid() && !gameplay.IsRemoved() ? gameplay->GetEntity("Camera") : Handle<Entity>();
        if (cameraEntity.IsValid() && !cameraEntity.IsRemoved())
        {
            const Handle<CGameCamera> camera = cameraEntity->GetComponent<CGameCamera>();
            if (camera.IsValid())
            {
                camera->Shake();
                camera->PulseShaderChannel(2, 0.1f, 0.0f, 0.05f);
            }
            else
                ReportOnce(ReportedCamera, "the \"Camera\" of \"Gameplay\" has no CGameCamera");
        }
        // Reached with or without a camera, and once per death, so two bots dying together ask for
        // the pause twice.
        Core::PauseScene(k_Pause);
    }
}

Handle<Class> SDeathFX::GetType() const
{
    return GetStaticType<SDeathFX>();
}
}
