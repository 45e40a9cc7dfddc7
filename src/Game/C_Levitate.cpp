/*
 * Registers CLevitate with the type system and exposes its three motion tunables by name.
 * StartPosition gets no property, as it is taken at run time.
 */
#include "Game/C_Levitate.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CLevitate, "CLevitate")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Levitate", true);
    AddProperty("Amplitude", &Vireo::CLevitate::Amplitude);
    AddProperty("Speed", &Vireo::CLevitate::Speed);
    AddProperty("Offset", &Vireo::CLevitate::Offset);
}
