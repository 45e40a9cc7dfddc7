#pragma once

#include <unordered_map>

#include "Util/UniqueId.h"

namespace Vireo
{
// What a feeder keeps of the renderables it made, by space id and then entity
// id: entity ids are unique within a space only, so an entity of the same id
// in another space must not find this one. A frame looks its space up once
// and then pays one id hash per entity. Value is the renderable's handle, or
// a record holding it.
template <typename Value>
class RenderableMapOf
{
public:
    using EntityMap = std::unordered_map<UniqueId, Value, UniqueIdHasher>;
    using SpaceMap = std::unordered_map<UniqueId, EntityMap, UniqueIdHasher>;

    // The entries of one space, or null when it has none.
    const EntityMap* FindSpace(const UniqueId& space) const
    {
        const auto found = i_Spaces.find(space);
        return found != i_Spaces.end() ? &found->second : nullptr;
    }
    // The entry, or null when the entity has none in that space.
    const Value* Find(const UniqueId& space, const UniqueId& entity) const
    {
        const EntityMap* entities = FindSpace(space);
        return entities != nullptr ? Find(*entities, entity) : nullptr;
    }
    static const Value* Find(const EntityMap& entities, const UniqueId& entity)
    {
        const auto found = entities.find(entity);
        return found != entities.end() ? &found->second : nullptr;
    }
    bool Contains(const UniqueId& space, const UniqueId& entity) const { return Find(space, entity) != nullptr; }
    // False (and the existing entry kept) when the entity has one already.
    bool Insert(const UniqueId& space, const UniqueId& entity, const Value& value)
    {
        return i_Spaces[space].emplace(entity, value).second;
    }
    void Erase(const UniqueId& space, const UniqueId& entity)
    {
        const auto found = i_Spaces.find(space);
        if (found == i_Spaces.end())
            return;
        found->second.erase(entity);
        if (found->second.empty())
            i_Spaces.erase(found);
    }
    bool IsEmpty() const { return i_Spaces.empty(); }
    const SpaceMap& GetSpaces() const { return i_Spaces; }

private:
    SpaceMap i_Spaces;
};

using RenderableMap = RenderableMapOf<int>;
}
