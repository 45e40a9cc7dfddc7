#include "Core/Core_CollisionEvent.h"

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> CollisionEvent::GetType() const
{
    // Defines the type on first use, so a record answers before the type store is filled.
    return KindOf<CollisionEvent>();
}
}

VIREO_REGISTER_TYPE(Vireo::CollisionEvent, "CollisionEvent")
{
    AddValueLifetime();
    AddBase<Vireo::Event>();
    AddProperty("EntityA", &Vireo::CollisionEvent::EntityA);
    AddProperty("EntityB", &Vireo::CollisionEvent::EntityB);
}
