#include "Core/Core_Event.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> Event::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<Event>();
}
}

VIREO_REGISTER_TYPE(Vireo::Event, "Event")
{
    AddValueLifetime();
    AddProperty("Id", &Vireo::Event::Id);
    AddProperty("Channels", &Vireo::Event::Channels);
}
