#include "Game/TorchEvent.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"

namespace Vireo
{
TorchEvent::TorchEvent()
{
    Id = 0;
    Channels = 0;
}

Handle<Class> TorchEvent::GetType() const
{
    // Defines the type on first use, so a record answers before anything else asked.
    return KindOf<TorchEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::TorchEvent, "TorchEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("TorchEntity", &Vireo::TorchEvent::TorchEntity);
}
