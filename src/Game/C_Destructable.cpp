/*
 * Registers the component with two counts and an explosion strength as properties bound straight
 * to its fields.
 */
#include "Game/C_Destructable.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CDestructable, "CDestructable")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Destructable", true);
    // The quoted name is independent of the member's name; changing it would break the match with
    // data stored under the old one.
    AddProperty("BabyCount", &Vireo::CDestructable::BabyCount);
    AddProperty("BabyBabyCount", &Vireo::CDestructable::BabyBabyCount);
    AddProperty("ExplosionStrength", &Vireo::CDestructable::ExplosionStrength);
}
