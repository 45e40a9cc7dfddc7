/*
 * Registers SOrbTrail's size, default constructor, destructor, base and source path with the type
 * system.
 */
#include "Game/S_OrbTrail.h"

#include "Core/Core_Registration.h"

using Vireo::SOrbTrail;

VIREO_REGISTER_TYPE(SOrbTrail, "SOrbTrail")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_OrbTrail", false);
}
