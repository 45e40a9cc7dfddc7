/*
 * Registers the swept-body marker and, apart from it, the handle type that refers to it; the
 * marker has no properties.
 */
#include "Game/C_SweptController.h"

#include "Core/Core_Registration.h"

using Vireo::CSweptController;

VIREO_REGISTER_HANDLE_TYPE(Vireo::CSweptController, "Handle<CSweptController>")

VIREO_REGISTER_TYPE(CSweptController, "CSweptController")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\C_SweptController", true);
}

namespace Vireo
{
// Being an override, this reports CSweptController even when called through a Component reference.
Handle<Class> CSweptController::GetType() const
{
    return GetStaticType<CSweptController>();
}
}
