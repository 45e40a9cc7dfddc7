/*
 * Describes the unit tag to the type system with its side as the one property; a unit whose
 * Allegiance is never set stays aia_Neutral.
 */
#include "Game/C_UnitTag.h"

#include "Core/Core_Registration.h"

using Vireo::CUnitTag;

VIREO_REGISTER_TYPE(CUnitTag, "CUnitTag")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_UnitTag", true);
    AddProperty("Allegiance", &CUnitTag::GetAllegiance, &CUnitTag::SetAllegiance);
}
