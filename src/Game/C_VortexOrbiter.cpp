/*
 * Registers the orbiter component with its lifetime functions and base; centre id, ring and slot
 * are not exposed as properties.
 */
#include "Game/C_VortexOrbiter.h"

#include "Core/Core_Registration.h"

using Vireo::CVortexOrbiter;

VIREO_REGISTER_TYPE(CVortexOrbiter, "CVortexOrbiter")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_VortexOrbiter", true);
}
