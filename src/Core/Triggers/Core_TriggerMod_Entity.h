#pragma once
#include "Core/Core_Handle.h"

namespace Vireo
{
class Entity;

// Trigger functions comparing entities and testing their place in the
// transform hierarchy. The hierarchy tests are false for an empty handle or an
// entity without a transform.
struct TriggerMod_Entity
{
    // Whether the handles hold the same entity object.
    static bool NotEquals(const Handle<Entity>& a, const Handle<Entity>& b);
    static bool Equals(const Handle<Entity>& a, const Handle<Entity>& b);
    // b is a direct child of a.
    static bool IsParentOf(const Handle<Entity>& a, const Handle<Entity>& b);
    // a is a direct child of b.
    static bool IsChildOf(const Handle<Entity>& a, const Handle<Entity>& b);
    // a and b have the same parent, or neither has one.
    static bool IsSiblingOf(const Handle<Entity>& a, const Handle<Entity>& b);
};
} // namespace Vireo
