/*
 * Registers the vortex centre component with its size, construction, copying and destruction, but
 * no property for its rings.
 */
#include "Game/C_VortexCenter.h"

#include "Core/Core_Registration.h"

using Vireo::CVortexCenter;

VIREO_REGISTER_TYPE(CVortexCenter, "CVortexCenter")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_VortexCenter", true);
}
