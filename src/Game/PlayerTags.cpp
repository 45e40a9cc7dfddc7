/*
 * Registers the player tag enum as an unsigned int with the entity-tags attribute, so its constant
 * is known by name.
 */
#include "Game/PlayerTags.h"

#include "Core/Core_Registration.h"
#include "Game/EntityTagsAttr.h"

VIREO_REGISTER_TYPE(Vireo::PlayerTags, "PlayerTags")
{
    AddValueLifetime();
    SetIntegralType<unsigned int>();
    AddAttribute<Vireo::EntityTagsAttr>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\PlayerTags", true);
    AddEnumConstant("pt_TargetLockOn", Vireo::pt_TargetLockOn);
}
