/*
 * Registers the system and reports its type; no update is overridden here, so matching turrets
 * pass through without being changed by it.
 */
#include "Game/S_MasterTurretAnimation.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::SMasterTurretAnimation, "SMasterTurretAnimation")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_MasterTurretAnimation", false);
}

namespace Vireo
{
Handle<Class> SMasterTurretAnimation::GetType() const
{
    return GetStaticType<SMasterTurretAnimation>();
}
}
