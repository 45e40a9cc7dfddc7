/*
 * Registers a component that carries no data, so its presence on an entity is all it can tell.
 */
#include "Game/C_PrototypeHinges.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CPrototypeHinges, "CPrototypeHinges")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_PrototypeHinges", true);
}
