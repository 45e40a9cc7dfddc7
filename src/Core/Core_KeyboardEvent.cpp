#include "Core/Core_KeyboardEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> KeyboardEvent::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<KeyboardEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::KeyboardEvent, "KeyboardEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("Key", &Vireo::KeyboardEvent::Key);
}
