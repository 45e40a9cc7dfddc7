#include "Core/Core_ControllerEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> ControllerEvent::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<ControllerEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::ControllerEvent, "ControllerEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("ControllerIndex", &Vireo::ControllerEvent::ControllerIndex);
}
