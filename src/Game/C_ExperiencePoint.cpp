/*
 * Registers the marker component with its lifetime and base only, having no properties to store.
 */
#include "Game/C_ExperiencePoint.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CExperiencePoint, "CExperiencePoint")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_ExperiencePoint", true);
}
