/*
 * Takes each target's own Damage from its health while osf_Released is set; the flag is read but
 * not cleared here, so one standing for two updates would hurt twice.
 */
#include "Game/S_DamageOnRelease.h"

#include "Core/Core_Registration.h"

using Vireo::SDamageOnRelease;

VIREO_REGISTER_TYPE(SDamageOnRelease, "SDamageOnRelease")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_DamageOnRelease", false);
}

namespace Vireo
{
void SDamageOnRelease::UpdateSpace(Handle<Space>, Targets::Range targets)
{
    for (const Targets::Entry target : targets)
    {
        if (target.Get<const COrbSlot>()->HasFlag(osf_Released))
            target.Get<CHealth>()->ApplyDamage(target.Get<const CDamageOnRelease>()->Damage);
    }
}
}
