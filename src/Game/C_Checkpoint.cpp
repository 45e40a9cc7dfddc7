/*
 * Registers the checkpoint with its designation request as the one property. The setter just
 * stores the flag, so setting it activates nothing by itself.
 */
#include "Game/C_Checkpoint.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CCheckpoint, "CCheckpoint")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Checkpoint", true);
    AddProperty("DesignatedCheckpoint", &Vireo::CCheckpoint::GetDesignatedCheckpoint,
                &Vireo::CCheckpoint::SetDesignatedCheckpoint);
}
