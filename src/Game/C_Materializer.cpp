/*
 * Registers CMaterializer with the type system so that it can be found and built by name.
 */
#include "Game/C_Materializer.h"

#include "Core/Core_Registration.h"

VIREO_REGISTER_TYPE(Vireo::CMaterializer, "CMaterializer")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\C_Materializer", true);
    // These four properties cover every field the class declares; it keeps no separate run-time
    // state.
    AddProperty("Offset", &Vireo::CMaterializer::Offset);
    AddProperty("Radius", &Vireo::CMaterializer::Radius);
    AddProperty("UseScaleAsRadius", &Vireo::CMaterializer::UseScaleAsRadius);
    AddProperty("ID", &Vireo::CMaterializer::ID);
}
