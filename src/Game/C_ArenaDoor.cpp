/*
 * Registers the door with its trigger distance, open position and travel time as properties. The
 * closed position, the move clock and the in-range flag are run-time state and stay unregistered.
 */
#include "Game/C_ArenaDoor.h"

#include "Core/Core_Registration.h"

using Vireo::CArenaDoor;

VIREO_REGISTER_TYPE(CArenaDoor, "CArenaDoor")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_ArenaDoor", true);
    AddProperty("ActivationDistance", &CArenaDoor::ActivationDistance);
    AddProperty("EndPosition", &CArenaDoor::EndPosition);
    AddProperty("TimeOpening", &CArenaDoor::TimeOpening);
}
