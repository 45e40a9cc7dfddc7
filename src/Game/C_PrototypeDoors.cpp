/*
 * Describes one door leaf to the type system, with its turn time, open flag and leaf number as
 * properties bound straight to the fields; OpenElapsed has none.
 */
#include "Game/C_PrototypeDoors.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPrototypeDoors, "CPrototypeDoors")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PrototypeDoors", true);
    // A duration despite its name: raising it from 3 to 6 makes the leaf turn at half the pace.
    AddProperty("OpenSpeed", &Vireo::CPrototypeDoors::OpenSpeed);
    AddProperty("Opened", &Vireo::CPrototypeDoors::Opened);
    AddProperty("DoorNum", &Vireo::CPrototypeDoors::DoorNum);
}
