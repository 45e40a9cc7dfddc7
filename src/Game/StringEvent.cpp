#include "Game/StringEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
StringEvent::StringEvent()
{
    Id = 0;
    Channels = 0;
}

Handle<Class> StringEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<StringEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::StringEvent, "StringEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("StringID", &Vireo::StringEvent::StringID);
}
