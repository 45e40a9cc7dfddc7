#include "Core/Core_LogicUpdateEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> LogicUpdateEvent::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<LogicUpdateEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::LogicUpdateEvent, "LogicUpdateEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("DeltaTime", &Vireo::LogicUpdateEvent::DeltaTime);
}
