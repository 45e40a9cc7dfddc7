/*
 * Offers entity comparisons and hierarchy tests to triggers, each registered with the sentence
 * that describes it. Equality compares object addresses, while the hierarchy tests go through the
 * transforms, which TransformOf fetches or reports as missing. IsParentOf holds the one parent
 * test, and IsChildOf is the same test with the arguments swapped.
 */
#include "Core/Triggers/Core_TriggerMod_Entity.h"

#include "Core/Core_Registration.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Entity.h"

using Vireo::TriggerMod_Entity;

VIREO_REGISTER_TYPE(Vireo::TriggerMod_Entity, "TriggerMod_Entity")
{
    // The attribute is attached by name, so both calls must receive the same one.
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Entity", sentence);
    };
    add("NotEquals", &TriggerMod_Entity::NotEquals, "{0:Entity} is not equal to {1:Entity}");
    add("Equals", &TriggerMod_Entity::Equals, "{0:Entity} is equal to {1:Entity}");
    add("IsParentOf", &TriggerMod_Entity::IsParentOf, "{0:entity} is parent of {1:entity}");
    add("IsChildOf", &TriggerMod_Entity::IsChildOf, "{0:entity} is child of {1:entity}");
    add("IsSiblingOf", &TriggerMod_Entity::IsSiblingOf, "{0:entity} is sibling of {1:entity}");
}

namespace Vireo
{
namespace
{
Handle<CTransform> TransformOf(const Handle<Entity>& entity)
{
    if (!entity.IsValid() || entity.Get() == nullptr)
        return {};
    return entity->GetComponent<CTransform>();
}
} // namespace

bool TriggerMod_Entity::NotEquals(const Handle<Entity>& a, const Handle<Entity>& b) { return !Equals(a, b); }
bool TriggerMod_Entity::Equals(const Handle<Entity>& a, const Handle<Entity>& b) { return a.Get() == b.Get(); }

bool TriggerMod_Entity::IsParentOf(const Handle<Entity>& a, const Handle<Entity>& b)
{
    const Handle<CTransform> parent = TransformOf(a);
    // Testing b's transform first also guards the call on b, which would otherwise be made through
    // an empty handle.
    return parent.IsValid() && TransformOf(b).IsValid() && parent->HasChild(b->GetId());
}

bool TriggerMod_Entity::IsChildOf(const Handle<Entity>& a, const Handle<Entity>& b) { return IsParentOf(b, a); }

bool TriggerMod_Entity::IsSiblingOf(const Handle<Entity>& a, const Handle<Entity>& b)
{
    const Handle<CTransform> first = TransformOf(a);
    const Handle<CTransform> second = TransformOf(b);
    // The parents are compared by address, so an entity with a transform counts as its own
    // sibling.
    return first.IsValid() && second.IsValid() && first->GetParent().Get() == second->GetParent().Get();
}
} // namespace Vireo
