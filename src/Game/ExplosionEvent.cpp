#include "Game/ExplosionEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
ExplosionEvent::ExplosionEvent()
{
    Id = 14;
    Channels = 1;
}

Handle<Class> ExplosionEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<ExplosionEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::ExplosionEvent, "ExplosionEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("Position", &Vireo::ExplosionEvent::Position);
    AddProperty("Magnitude", &Vireo::ExplosionEvent::Magnitude);
    AddProperty("Radius", &Vireo::ExplosionEvent::Radius);
}
