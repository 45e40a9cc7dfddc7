#include "Core/Core_CollisionEvent.h"

#include "Core/Core_Registration.h"

namespace Vireo
{
Handle<Class> CollisionEvent::GetType() const
{
    return GetStaticType<CollisionEvent>();
}
}
