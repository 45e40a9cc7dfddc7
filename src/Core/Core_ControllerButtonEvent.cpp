#include "Core/Core_ControllerButtonEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> ControllerButtonEvent::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<ControllerButtonEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::ControllerButtonEvent, "ControllerButtonEvent")
{
    AddValueLifetime();
    AddBase<Vireo::ControllerEvent>();
    AddProperty("Button", &Vireo::ControllerButtonEvent::Button);
}
