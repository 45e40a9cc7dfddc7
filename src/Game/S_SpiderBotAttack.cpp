/*
 * Acts on a single moment, the frame a bot's machine leaves sbs_Explode, and creates up to two
 * entities at the bot's position. The effect comes from a template loaded once in the constructor
 * and shared by all bots; the blast is built anew each time from the system's members. The effect
 * is optional: without a usable template the blast still happens.
 */
#include "Game/S_SpiderBotAttack.h"

#include <cstdio>
#include <string>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_Explosion.h"
#include "Game/GameEntityTags.h"

VIREO_REGISTER_TYPE(Vireo::SSpiderBotAttack, "SSpiderBotAttack")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SpiderBotAttack", false);
    AddProperty("ExplosionRadius", &Vireo::SSpiderBotAttack::ExplosionRadius);
    AddProperty("ExplosionDamage", &Vireo::SSpiderBotAttack::ExplosionDamage);
    AddProperty("ExplosionTimer", &Vireo::SSpiderBotAttack::ExplosionTimer);
}

namespace Vireo
{
namespace
{
constexpr const char* k_EffectName = "FX_SpiderbotAtk";
constexpr const char* k_EffectFile = "FX_SpiderbotAtk.archetype";
}

// Checks the template once, so that a bad one is reported a single time and not at every
// explosion.
SSpiderBotAttack::SSpiderBotAttack()
{
    EffectArchetype = Resources::Load<Archetype>(k_EffectFile, k_EffectName, false, UniqueId::Generate());
    // Serves as both verdict and message: null means usable, otherwise it holds the end of the
    // sentence printed below. The handle is tested before the component because the second test
    // goes through the handle.
    const char* missing = nullptr;
    if (!EffectArchetype.IsValid())
        missing = "cannot be loaded";
    else if (!EffectArchetype->GetComponent<CTransform>().IsValid())
        missing = "has no CTransform";
    if (missing == nullptr)
        return;
    const std::string path =
        Resources::GetRootDirectory() + Resources::GetDirectory(ResourceType::Archetype) + k_EffectFile;
    std::fprintf(stderr, "Game: the archetype \"%s\" (\"%s\") %s; spider bots attack without the effect\n",
                 k_EffectName, path.c_str(), missing);
    // Also drops a template that did load but has no transform, so that an empty handle covers
    // both cases.
    EffectArchetype.Reset();
}

Handle<Class> SSpiderBotAttack::GetType() const
{
    return GetStaticType<SSpiderBotAttack>();
}

void SSpiderBotAttack::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_SpiderBotMachine);
        // Tests the state that ended, so the blast comes after the explode time has run out and
        // not when the bot starts to explode.
        if (machine == nullptr || machine->GetStateEnd() != sbs_Explode)
            continue;
        const ZRV_Math::Vector3 position = entry.Get<const CTransform>()->GetPosition();
        // The template may have lost its transform since it was loaded.
        const Handle<CTransform> effect =
            EffectArchetype.IsValid() ? EffectArchetype->GetComponent<CTransform>() : Handle<CTransform>();
        if (effect.IsValid())
        {
            // Moves the shared template itself, so this has to be done right before each creation;
            // two bots exploding in the same frame then each get the effect at their own place.
            effect->SetPosition(position);
            Space::CreateEntity(space, "FX_SpiderBotAtk", *EffectArchetype);
        }
        i_Blast(space, position);
    }
}

// Reads the members at the moment of the blast, so a changed property applies from the next one
// on. With the defaults it grows to 15 units in 0.2 s.
void SSpiderBotAttack::i_Blast(const Handle<Space>& space, const ZRV_Math::Vector3& position) const
{
    Archetype blast;
    blast.AddComponent<CTransform>()->SetPosition(position);
    // Weightless, so the sensor hangs where the bot was.
    blast.AddComponent<CRigidBody>()->GravityScale = 0.0f;
    blast.AddComponent<CCapsuleCollider>()->SetSensor(true);
    const Handle<CExplosion> explosion = blast.AddComponent<CExplosion>();
    explosion->Radius = ExplosionRadius;
    explosion->Damage = ExplosionDamage;
    explosion->Duration = ExplosionTimer;
    explosion->KnockbackForce = ExplosionKnockbackForce;
    explosion->TargetTag = tag_Player;
    blast.GetTags().AddTag(tag_DamageNormal);
    Space::CreateEntity(space, "SpiderBotExplosion", blast);
}
}
