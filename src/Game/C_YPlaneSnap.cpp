/*
 * Registers the plane height component; its one property goes through a getter and setter that
 * pass the value on unchanged.
 */
#include "Game/C_YPlaneSnap.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CYPlaneSnap, "CYPlaneSnap")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_YPlaneSnap", true);
    AddProperty("YPosToSnap", &Vireo::CYPlaneSnap::GetYPosToSnap, &Vireo::CYPlaneSnap::SetYPosToSnap);
}
