/*
 * Registers the input handler and defines its GetType, while the input queries are inline in the
 * header. ControlIndex is the only property, so the bindings are not stored and code has to set
 * them.
 */
#include "Game/C_InputHandler.h"

#include "Core/Core_Registration.h"

using Vireo::CInputHandler;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CInputHandler, "Handle<CInputHandler>")

VIREO_REGISTER_TYPE(CInputHandler, "CInputHandler")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_InputHandler", true);
    AddProperty("ControlIndex", &CInputHandler::ControlIndex);
}

namespace Vireo
{
Handle<Class> CInputHandler::GetType() const
{
    return GetStaticType<CInputHandler>();
}
}
