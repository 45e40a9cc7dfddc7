#include "Core/Core_TriggerVolumeEvent.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> TriggerVolumeEvent::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<TriggerVolumeEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::TriggerVolumeEvent, "TriggerVolumeEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("TriggeredVolume", &Vireo::TriggerVolumeEvent::TriggeredVolume);
    AddProperty("TriggeringEntity", &Vireo::TriggerVolumeEvent::TriggeringEntity);
}
