#include "Core/Core_TriggerVolumeEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> TriggerVolumeEvent::GetType() const
{
    return GetStaticType<TriggerVolumeEvent>();
}
}
