/*
 * Makes the bridge component known to the reflection system; Active is not added as a property.
 */
#include "Game/C_Bridge.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CBridge, "CBridge")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Bridge", true);
}
