#include "Core/Core_ControllerButtonEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> ControllerButtonEvent::GetType() const
{
    return GetStaticType<ControllerButtonEvent>();
}
}
