/*
 * Registers COrbTrail and its handle type; the class adds no fields, so the base is all there is
 * to list.
 */
#include "Game/C_OrbTrail.h"

#include "Core/Core_Registration.h"

using Vireo::COrbTrail;

VIREO_REGISTER_HANDLE_TYPE(Vireo::COrbTrail, "Handle<COrbTrail>")

VIREO_REGISTER_TYPE(COrbTrail, "COrbTrail")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_OrbTrail", true);
}
