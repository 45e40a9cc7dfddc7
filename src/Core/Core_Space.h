#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Core_CoreObject.h"
#include "Core/Core_Entity.h"
#include "Core/Core_MapValueAdapter.h"
#include "Core/Core_PoolAllocator.h"
#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"
#include "Core/Core_WeakHandle.h"
#include "Util/UniqueId.h"

namespace Vireo
{
class EntityTags;
class EnumerableField;
class Object;

// A named set of entities keyed by id. Deleting is deferred: a deleted entity
// leaves the map at once, is marked removed, and is destroyed by Flush at the
// end of the frame after every system was told.
class Space : public CoreObject
{
public:
    using EntityMap = std::unordered_map<UniqueId, Handle<Entity>, UniqueIdHasher, std::equal_to<UniqueId>,
                                         PoolAllocator<std::pair<const UniqueId, Handle<Entity>>>>;

    Space();
    virtual ~Space();
    Space(const Space&) = delete;
    // Replaces the entities by copies of the other's, under new ids; name and id stay.
    Space& operator=(const Space& other);
    // Replaces the entities by the other's (the other is left empty); name and id stay.
    Space& operator=(Space&& other);

    virtual Handle<Class> GetType() const;

    const std::string& GetName() const { return i_Name; }
    void SetName(const std::string& name) { i_Name = name; }

    // Enters a copy of source (tags, cloned components, duplicated children) under
    // name and id; empty when the id is already in the space.
    Handle<Entity> AddEntity(const Entity& source, const std::string& name, const UniqueId& id);
    // Enters an empty entity; empty when the id is already in the space.
    Handle<Entity> AddEntity(const std::string& name, const UniqueId& id);
    // Enters a copy of prototype under name and a fresh id; returns the new id.
    const UniqueId& CreateEntity(const std::string& name, const Entity& prototype);
    static const UniqueId& CreateEntity(const Handle<Space>& space, const std::string& name, const Entity& prototype);

    // First entity of that exact name in map order; empty when none.
    Handle<Entity> GetEntity(const std::string& name) const;
    Handle<Entity> GetEntity(const UniqueId& id) const;
    // A read-only view in use: callers never change the map through it.
    MapValueAdapter<EntityMap> GetEntities() const { return MapValueAdapter<EntityMap>(const_cast<EntityMap&>(i_Entities)); }
    // Each entity once per argument tag it carries, in map order.
    std::vector<Handle<Entity>> GetEntitiesWithTags(const EntityTags& tags) const;

    // Deletes the first entity of that name (with its descendants); false when none.
    bool RemoveEntity(const std::string& name);
    bool RemoveEntity(const UniqueId& id);
    // Deletes every entity.
    void ClearEntities();

    // Destroys the entities deleted since the last flush; every other handle to
    // them becomes invalid.
    void Flush();

    // Enters entity (owned from now on) under name and id; the id must be free.
    Handle<Entity>& i_AddEntity(Entity* entity, const std::string& name, const UniqueId& id);
    // Deletes the entity at position; returns the following position.
    EntityMap::iterator i_DeleteEntity(EntityMap::iterator position);
    // Deletes the entity stored under id; false when none.
    bool i_DeleteEntity(const UniqueId& id);
    void i_SetSelf(const Handle<Space>& self);
    EntityMap& i_GetEntityMap() { return i_Entities; }
    // Enters a copy of source under its name and a new id; the position of the new entry.
    EntityMap::iterator i_AddCopy(const Entity& source);

    // Element forms of the "Entities" collection: the id text is written; a
    // composition {"EntityName", optional "EntityId"} is read as well. A malformed
    // element, or an id already in the space, is reported and skipped (the end
    // position is returned).
    Object i_MemberCollection_Entities_Serialize(EntityMap::iterator position);
    EntityMap::iterator i_MemberCollection_Entities_Deserialize(const EnumerableField& field, const Object& element);

private:
    // Marks the entity removed, deletes its children and queues it; the map entry stays.
    void i_QueueDeletion(const Handle<Entity>& entity);
    // Gives a new entity its id, name and this space.
    void i_Adopt(Entity& entity, const std::string& name, const UniqueId& id);
    static void i_Handle_Entity_Deleter(Entity* entity);
    // Takes ownership of a new entity, its control block from the pool.
    static Handle<Entity> i_HandleOf(Entity* entity);
    static Entity* i_NewEntity();

    std::string i_Name;
    EntityMap i_Entities;
    std::vector<Handle<Entity>> i_Deferred;
    WeakHandle<Space> i_Self;
};
}
