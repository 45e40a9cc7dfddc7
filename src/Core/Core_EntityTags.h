#pragma once

#include <unordered_set>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// The unsigned tag numbers of one entity or archetype; the game gives them meaning.
class EntityTags
{
public:
    EntityTags();
    EntityTags(const EntityTags& other);
    EntityTags& operator=(const EntityTags& other) = default;
    virtual ~EntityTags() = default;

    virtual Handle<Class> GetType() const;

    // Inserts the tag; nothing happens when it is already present.
    void AddTag(unsigned tag) { i_Tags.insert(tag); }
    // True when the tag was present and is now gone.
    bool RemoveTag(unsigned tag) { return i_Tags.erase(tag) != 0; }
    bool HasTag(unsigned tag) const { return i_Tags.find(tag) != i_Tags.end(); }
    void ClearTags() { i_Tags.clear(); }
    // Replaces the set by a copy of tags (nothing happens for the object's own set).
    void SetTags(const std::unordered_set<unsigned>& tags);
    const std::unordered_set<unsigned>& GetTags() const { return i_Tags; }
    // The set itself, for the registered "Tags" collection.
    std::unordered_set<unsigned>& i_GetTagSet() { return i_Tags; }

private:
    std::unordered_set<unsigned> i_Tags;
};
}
