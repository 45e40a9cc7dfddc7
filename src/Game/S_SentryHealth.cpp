/*
 * Applies debug damage to sentries on a key press and leaves an experience point where a sentry
 * was. The drop hangs on TupleRemoved, so it follows any removal of the sentry, not just a death
 * by damage.
 */
#include "Game/S_SentryHealth.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Util/Input.h"

VIREO_REGISTER_TYPE(Vireo::SSentryHealth, "SSentryHealth")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SentryHealth", false);
}

namespace Vireo
{
void SSentryHealth::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    for (const auto entry : tuples)
    {
        // Tested for each sentry, so one press hurts all of them.
        if (Input::KeyTriggered(key_K))
            entry.Get<CHealth>()->ApplyDamage(k_DebugDamage);
    }
}

void SSentryHealth::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&,
                                 Handle<const CTransform>& transform, Handle<CHealth>&, Handle<CSentry>&)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("ExperiencePoint");
    // Without the resource the sentry simply leaves no drop.
    if (!archetype.IsValid() || archetype.IsRemoved())
        return;
    const Handle<CTransform> drop = archetype->GetComponent<CTransform>();
    if (!drop.IsValid())
        return;
    // Written into the shared archetype, so it must be set anew before each spawn.
    drop->SetWorldPosition(transform->GetWorldPosition());
    Space::CreateEntity(space, "ExperiencePoint", *archetype);
}
}
