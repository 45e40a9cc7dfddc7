/*
 * Registers the pillar marker with its lifetime functions, base and file attribute; Height and
 * Width are not added as properties.
 */
#include "Game/C_ArenaPillar.h"

#include "Core/Core_Registration.h"

using Vireo::CArenaPillar;

VIREO_REGISTER_TYPE(CArenaPillar, "CArenaPillar")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_ArenaPillar", true);
}
