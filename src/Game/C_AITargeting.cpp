/*
 * Registers the targeting component with the allegiance sought and the detection settings as
 * properties, both reached through accessors. The chosen target and its acquired flag are left
 * out.
 */
#include "Game/C_AITargeting.h"

#include "Core/Core_Registration.h"

using Vireo::CAITargeting;

VIREO_REGISTER_TYPE(CAITargeting, "CAITargeting")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_AITargeting", true);
    AddProperty("TargetAllegiance", &CAITargeting::GetTargetAllegiance, &CAITargeting::SetTargetAllegiance);
    // GetConfig hands out a mutable reference, so the property reads through the getter that
    // returns a copy.
    AddProperty("Config", &CAITargeting::GetConfigCopy, &CAITargeting::SetConfig);
}
