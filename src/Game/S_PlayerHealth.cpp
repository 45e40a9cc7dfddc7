/*
 * Sets up a player's health on joining, then each update turns contacts with hazard entities into
 * damage. The cooldown length is stored per damage tag in the health component, and a hit copies
 * it into the running cooldown, which gates the next hit.
 */
#include "Game/S_PlayerHealth.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/GameEntityTags.h"
#include "Util/Input.h"

using Vireo::SPlayerHealth;

VIREO_REGISTER_TYPE(SPlayerHealth, "SPlayerHealth")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_PlayerHealth", false);
    AddProperty("PlayerHealthMax", &SPlayerHealth::PlayerHealthMax);
}

namespace Vireo
{
namespace
{
constexpr float k_HazardDamage = 50.0f;
constexpr float k_HazardCooldown = 1.0f;
}

void SPlayerHealth::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CCollider>&,
                               Handle<CRigidBody>&, Handle<CTransform>&, Handle<const CPlayerState>&,
                               Handle<CHealth>& health, Handle<CStateMachineManager>&)
{
    // Runs on each join, so a player who joins again is back at full health.
    health->MaxHealth = PlayerHealthMax < 0.0f ? 0.0f : PlayerHealthMax;
    health->Health = health->MaxHealth;
    health->DamageCooldowns[tag_DamageNormal] = k_HazardCooldown;
}

void SPlayerHealth::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        CHealth& health = *entry.Get<CHealth>();
        if (!Invulnerable)
        {
            for (const Collision& contact : entry.Get<CCollider>()->GetCollisions())
            {
                const Handle<Entity> other = space->GetEntity(contact.EntityId);
                // A contact may name an entity that is gone or already marked for removal; neither
                // deals damage.
                if (!other.IsValid() || other->IsRemoved() || !other->GetTags().HasTag(tag_DamageNormal))
                    continue;
                // Asked anew for each contact, because a hit earlier in this loop has just changed
                // the cooldown.
                if (!health.CanTakeDamage())
                    continue;
                // Clamped at zero: 100 goes to 50, then 0, and 30 also goes to 0.
                health.Health = health.Health - k_HazardDamage > 0.0f ? health.Health - k_HazardDamage : 0.0f;
                const auto cooldown = health.DamageCooldowns.find(tag_DamageNormal);
                health.DamageCooldown = cooldown != health.DamageCooldowns.end() ? cooldown->second : 0.0f;
            }
        }
        // Once per player: with two players one press switches twice.
        if (Input::KeyTriggered(key_F1))
            Invulnerable = !Invulnerable;
    }
}

Handle<Class> SPlayerHealth::GetType() const
{
    return GetStaticType<SPlayerHealth>();
}
}
