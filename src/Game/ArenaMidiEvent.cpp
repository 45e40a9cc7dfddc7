#include "Game/ArenaMidiEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
ArenaMidiEvent::ArenaMidiEvent()
{
    Id = 0;
    Channels = 0;
}

Handle<Class> ArenaMidiEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<ArenaMidiEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::ArenaMidiEvent, "ArenaMidiEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("ParamFloat", &Vireo::ArenaMidiEvent::ParamFloat);
    AddProperty("ParamChar", &Vireo::ArenaMidiEvent::ParamChar);
}
