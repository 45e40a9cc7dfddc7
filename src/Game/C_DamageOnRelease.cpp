/*
 * Registers the component and its handle type, with the damage per release as a property bound
 * straight to the field.
 */
#include "Game/C_DamageOnRelease.h"

#include "Core/Core_Registration.h"

using Vireo::CDamageOnRelease;

// The handle is a separate type to the reflection system, so it has its own entry beside the
// component's.
VIREO_REGISTER_HANDLE_TYPE(Vireo::CDamageOnRelease, "Handle<CDamageOnRelease>")

VIREO_REGISTER_TYPE(CDamageOnRelease, "CDamageOnRelease")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_DamageOnRelease", true);
    AddProperty("Damage", &CDamageOnRelease::Damage);
}
