/*
 * Registers the tag, which adds no data of its own: its presence on an entity is all it tells.
 */
#include "Game/C_DeathObjectTag.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CDeathObjectTag, "CDeathObjectTag")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_DeathObjectTag", true);
}
