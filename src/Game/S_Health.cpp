/*
 * Ticks each unit's damage cooldown and turns a dead unit into drops, remains and an event before
 * removing it. The constructor prepares the drop template once; UpdateSpace finds the dead and
 * hands each to i_Die, which calls the two helpers. The drop template is shared by all deaths and
 * rewritten in place, while the remains get a new archetype each time.
 */
#include "Game/S_Health.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_DeathObjectTag.h"
#include "Game/DeathEvent.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Random.h"

using Vireo::SHealth;

VIREO_REGISTER_TYPE(SHealth, "SHealth")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_Health", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_ExpName = "Exp";
constexpr const char* k_ExpFile = "Exp.archetype";
constexpr unsigned k_DropCount = 6;
constexpr std::uint32_t k_DeathSound = 0xD2A123E9u;
}

SHealth::SHealth()
{
    ExpArchetype = Resources::Load<Archetype>(k_ExpFile, k_ExpName, false, UniqueId::Generate());
    const std::string path =
        Resources::GetRootDirectory() + Resources::GetDirectory(ResourceType::Archetype) + k_ExpFile;
    // Stays null when the template is usable. The handle is tested first because the two component
    // checks dereference it.
    const char* missing = nullptr;
    if (!ExpArchetype.IsValid())
        missing = "cannot be loaded";
    else if (!ExpArchetype->GetComponent<CTransform>().IsValid())
        missing = "has no CTransform";
    else if (!ExpArchetype->GetComponent<CRigidBody>().IsValid())
        missing = "has no CRigidBody";
    if (missing == nullptr)
        return;
    std::fprintf(stderr, "Game: the archetype \"%s\" (\"%s\") %s; units die without experience drops\n", k_ExpName,
                 path.c_str(), missing);
    // An empty handle is what i_DropExperience tests, so deaths go on without drops and without
    // repeating the message.
    ExpArchetype.Reset();
}

void SHealth::UpdateSpace(Handle<Space> space, Units::Range units)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const Units::Entry unit : units)
    {
        CHealth& health = *unit.Get<CHealth>();
        health.UpdateDamageCooldown(deltaTime);
        if (health.IsDead())
            i_Die(space, unit);
    }
}

// The removal comes last because the transform, tags, model and settings used here are references
// into the unit.
void SHealth::i_Die(const Handle<Space>& space, const Units::Entry& unit)
{
    const CTransform& transform = *unit.Get<CTransform>();
    const EntityTags& tags = unit.GetEntity()->GetTags();
    if (!tags.HasTag(tag_Player))
        i_DropExperience(space, transform);
    const Handle<CModel>& model = unit.Get<CModel>();
    const Handle<CDeathObject>& settings = unit.Get<CDeathObject>();
    // Both parts are optional in the tuple, so a unit lacking either one leaves no remains and, as
    // the sound is attached to them, plays no death sound from here.
    if (model.IsValid() && settings.IsValid())
        i_LeaveRemains(space, transform, *model, *settings);
    DeathEvent death;
    // The event carries the position and tags itself, as the unit is removed right after the
    // broadcast.
    death.Position = transform.GetWorldPosition();
    death.EntityTags = tags;
    EventDispatcher::Broadcast(death);
    space->RemoveEntity(unit.GetId());
}

void SHealth::i_DropExperience(const Handle<Space>& space, const CTransform& transform)
{
    if (!ExpArchetype.IsValid())
        return;
    const Handle<CTransform> dropTransform = ExpArchetype->GetComponent<CTransform>();
    const Handle<CRigidBody> body = ExpArchetype->GetComponent<CRigidBody>();
    // A template edited since it was loaded may have lost them.
    if (!dropTransform.IsValid() || !body.IsValid())
        return;
    // The unit's own position: a parented unit drops where it stands in its parent's frame.
    dropTransform->SetPosition(transform.GetPosition());
    // Spreads the drops evenly around a circle, 60 degrees apart, with random speed and lift.
    for (unsigned i = 0; i < k_DropCount; ++i)
    {
        const int r = ZRV_Math::RandomInt() % 10;
        // Single-precision sixth, the rest of the product in double precision.
        const double theta = static_cast<double>(i) * static_cast<double>(1.0f / 6.0f) * 3.14159 * 2.0;
        // For a non-negative random number k runs from 1.0 to 2.98 and scales all three axes
        // alike. With i = 1, r = 5 and a remainder of 50, k is 2 and the velocity is about (5,
        // 6.5, 8.66).
        const double k = (ZRV_Math::RandomInt() % 100) * 0.01 * 2.0 + 1.0;
        const ZRV_Math::Vector3 velocity(static_cast<float>(10.0 * std::cos(theta) * k * 0.5),
                                         static_cast<float>((6.0 + 0.1 * r) * k * 0.5),
                                         static_cast<float>(10.0 * std::sin(theta) * k * 0.5));
        body->SetLinearVelocity(velocity);
        body->GravityScale = 1.0f;
        // The entity is created from the template as it stands now, so the velocity has to be
        // written before this call.
        Space::CreateEntity(space, "ExpObj", *ExpArchetype);
    }
}

void SHealth::i_LeaveRemains(const Handle<Space>& space, const CTransform& transform, const CModel& model,
                             const CDeathObject& settings)
{
    Archetype remains;
    remains.AddComponent<CTransform>(transform);
    remains.AddComponent<CModel>(model);
    remains.AddComponent<CDeathObject>(settings);
    // The light is made with fixed arguments and only its Color is taken from the settings.
    if (settings.LightEnabled)
        remains.AddComponent<CPointLight>(1.0f, ZRV_Math::Vector3(1.0f, 1.0f, 1.0f), 1.0f)->Color = settings.LightColor;
    // The sound goes on the remains rather than on the unit, whose own emitter would leave with it
    // in the same death.
    remains.AddComponent<CSoundEmitter>()->PushEvent(k_DeathSound);
    remains.AddComponent<CDeathObjectTag>();
    Space::CreateEntity(space, "DeathObject", remains);
}
}
