/*
 * Owns a space's entities in a map from id to handle and carries them through their life: built in
 * pool memory, given id, name and space, filed in the map and announced to Core. Deletion has two
 * stages: i_QueueDeletion marks the entity, deletes its children, puts it in i_Deferred and tells
 * Core, after which its caller drops the map entry; Flush later destroys what was queued. The last
 * part converts the entity collection to and from its serialized form.
 */
#include "Core/Core_Space.h"

#include <cstdio>
#include <cstring>

#include "Core/Core_Core.h"
#include "Core/Core_EntityTags.h"
#include "Core/Core_MemberCollectionSerializerAttr.h"
#include "Core/Core_Registration.h"
#include "Reflection/ReadContext.h"
#include "Util/Object.h"

using Vireo::Entity;
using Vireo::Space;
using Vireo::UniqueId;

VIREO_REGISTER_TYPE(Vireo::Space, "Space")
{
    SetSize();
    // Adding enters a copy of the given entity under its name and a new id.
    AddCollection<Entity>(
        "Entities", [](Space& space) { return space.i_GetEntityMap().begin(); },
        [](Space& space) { return space.i_GetEntityMap().end(); },
        [](Space& space, Space::EntityMap::iterator, const Entity& entity) { return space.i_AddCopy(entity); },
        [](Space& space, Space::EntityMap::iterator position) { return space.i_DeleteEntity(position); });
    AddFieldAttribute<Vireo::MemberCollectionSerializerAttr<Space, &Space::i_MemberCollection_Entities_Serialize,
                                                            &Space::i_MemberCollection_Entities_Deserialize>>("Entities");
    using NameLookup = Vireo::Handle<Entity> (Space::*)(const std::string&) const;
    using IdLookup = Vireo::Handle<Entity> (Space::*)(const UniqueId&) const;
    using NameRemoval = bool (Space::*)(const std::string&);
    using IdRemoval = bool (Space::*)(const UniqueId&);
    AddMemberFunction("GetName", &Space::GetName);
    AddFieldAttribute<Vireo::TriggerAttr>("GetName", "Space", "Get name of {c:space}");
    // GetEntity and RemoveEntity are overloaded by name and id; the cast picks the overload, and
    // each form is registered under a name of its own.
    AddMemberFunction("GetEntityByName", static_cast<NameLookup>(&Space::GetEntity));
    AddFieldAttribute<Vireo::TriggerAttr>("GetEntityByName", "Space", "Get entity in {c:space} named {0:name}");
    AddMemberFunction("GetEntityById", static_cast<IdLookup>(&Space::GetEntity));
    AddFieldAttribute<Vireo::TriggerAttr>("GetEntityById", "Space", "Get entity in {c:space} with {0:id}");
    AddMemberFunction("RemoveEntityByName", static_cast<NameRemoval>(&Space::RemoveEntity));
    AddFieldAttribute<Vireo::TriggerAttr>("RemoveEntityByName", "Space", "Remove entity in {c:space} named {0:name}");
    AddMemberFunction("RemoveEntityById", static_cast<IdRemoval>(&Space::RemoveEntity));
    AddFieldAttribute<Vireo::TriggerAttr>("RemoveEntityById", "Space", "Remove entity in {c:space} with {0:id}");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Space, "Handle<Space>")

namespace Vireo
{
Space::Space() = default;

Space::~Space()
{
    // This destroys only the entities already queued; those still in the map are released with
    // i_Entities after this body.
    Flush();
    i_Self.Reset();
}

Space& Space::operator=(const Space& other)
{
    // Without this test a self-assignment would clear the very entities it is about to copy.
    if (&other == this)
        return *this;
    ClearEntities();
    for (const auto& entry : other.i_Entities)
    {
        if (entry.second.IsValid())
            AddEntity(*entry.second, entry.second->GetName(), UniqueId::Generate());
    }
    return *this;
}

Space& Space::operator=(Space&& other)
{
    ClearEntities();
    if (&other != this)
    {
        i_Entities = std::move(other.i_Entities);
        // The standard leaves a moved-from map in an unspecified state, so the clear is what makes
        // the other space empty.
        other.i_Entities.clear();
    }
    return *this;
}

Handle<Class> Space::GetType() const
{
    return GetStaticType<Space>();
}

// Must run before entities are added: i_Adopt sets an entity's space only while i_Self is valid.
// The link is weak so that the space does not keep itself alive.
void Space::i_SetSelf(const Handle<Space>& self)
{
    i_Self = WeakHandle<Space>(self);
}

void Space::i_Handle_Entity_Deleter(Entity* entity)
{
    New::Destroy(entity);
}

Entity* Space::i_NewEntity()
{
    // Entity's constructor is for spaces and derived classes, so build it here.
    Entity* entity = nullptr;
    // The callback constructs the entity in the pool block and passes the typed pointer out
    // through the captured variable.
    New::ConstructBlock(ComponentPool::For(sizeof(Entity)), sizeof(Entity),
                        [&](void* memory) { entity = ::new (memory) Entity(); });
    return entity;
}

void Space::i_Adopt(Entity& entity, const std::string& name, const UniqueId& id)
{
    entity.i_SetId(id);
    entity.i_Name = name;
    if (i_Self.IsValid())
        entity.i_Space = i_Self.Lock();
}

Handle<Entity> Space::i_HandleOf(Entity* entity)
{
    return Handle<Entity>(entity, &Space::i_Handle_Entity_Deleter, ComponentPool::For(sizeof(Detail::HandleBlock)));
}

Handle<Entity>& Space::i_AddEntity(Entity* entity, const std::string& name, const UniqueId& id)
{
    // Id, name and space are set before the entity is filed and announced, so neither step exposes
    // an unnamed entity.
    i_Adopt(*entity, name, id);
    auto inserted = i_Entities.emplace(id, i_HandleOf(entity));
    Handle<Entity>& stored = inserted.first->second;
    // Callers check the id first; a clash keeps the existing entity and queues nothing.
    if (inserted.second)
        Core::i_EntityAdded(stored);
    return stored;
}

Handle<Entity> Space::AddEntity(const Entity& source, const std::string& name, const UniqueId& id)
{
    if (i_Entities.find(id) != i_Entities.end())
        return Handle<Entity>();
    // The entity is filed first and filled from source afterwards. Systems are handed new entities
    // at the end of the frame, so they meet it with its copied content.
    Handle<Entity> entity = i_AddEntity(i_NewEntity(), name, id);
    *entity = source;
    return entity;
}

Space::EntityMap::iterator Space::i_AddCopy(const Entity& source)
{
    const UniqueId id = UniqueId::Generate();
    AddEntity(source, source.GetName(), id);
    // The position is looked up after the copy because AddEntity returns a handle, and an
    // insertion that rehashes the map would invalidate an iterator taken earlier.
    return i_Entities.find(id);
}

Handle<Entity> Space::AddEntity(const std::string& name, const UniqueId& id)
{
    // One lookup both checks the id and makes the entry; a failed allocation takes it out again.
    const auto [position, inserted] = i_Entities.try_emplace(id);
    if (!inserted)
        return Handle<Entity>();
    Entity* entity = nullptr;
    try
    {
        entity = i_NewEntity();
        position->second = i_HandleOf(entity);
    }
    catch (...)
    {
        // Without a control block the map entry does not own the entity yet, so it is destroyed
        // here; otherwise erasing the entry releases it, and destroying it here too would free it
        // twice.
        if (position->second.GetControlBlock() == nullptr)
            New::Destroy(entity);
        i_Entities.erase(position);
        throw;
    }
    i_Adopt(*entity, name, id);
    Core::i_EntityAdded(position->second);
    return position->second;
}

// The returned reference points into the new entity. Deleting the entity overwrites its id with
// k_ObjectRemoved and Flush ends its life, so copy the id to keep it.
const UniqueId& Space::CreateEntity(const std::string& name, const Entity& prototype)
{
    // A generated id is never live, so the entry cannot collide.
    return AddEntity(prototype, name, UniqueId::Generate())->GetId();
}

const UniqueId& Space::CreateEntity(const Handle<Space>& space, const std::string& name, const Entity& prototype)
{
    return space->CreateEntity(name, prototype);
}

Handle<Entity> Space::GetEntity(const std::string& name) const
{
    // Names are not keys, so this walks the whole map. Among entities sharing a name, which comes
    // first depends on hashing and can change when the map grows.
    for (const auto& entry : i_Entities)
    {
        if (entry.second->GetName() == name)
            return entry.second;
    }
    return Handle<Entity>();
}

Handle<Entity> Space::GetEntity(const UniqueId& id) const
{
    const auto found = i_Entities.find(id);
    if (found == i_Entities.end())
        return Handle<Entity>();
    return found->second;
}

std::vector<Handle<Entity>> Space::GetEntitiesWithTags(const EntityTags& tags) const
{
    std::vector<Handle<Entity>> result;
    result.reserve(16);
    for (const auto& entry : i_Entities)
    {
        const EntityTags& carried = entry.second->GetTags();
        // An entity carrying tags 2 and 5 is listed twice for the argument tags {2, 5}, and once
        // for {2, 7}.
        for (unsigned tag : tags.GetTags())
        {
            if (carried.HasTag(tag))
                result.push_back(entry.second);
        }
    }
    return result;
}

bool Space::RemoveEntity(const std::string& name)
{
    for (auto it = i_Entities.begin(); it != i_Entities.end(); ++it)
    {
        if (it->second->GetName() == name)
        {
            // The deletion erases the entry, so the loop has to end here: advancing the iterator
            // afterwards would be invalid.
            i_DeleteEntity(it);
            return true;
        }
    }
    return false;
}

bool Space::RemoveEntity(const UniqueId& id)
{
    return i_DeleteEntity(id);
}

bool Space::i_DeleteEntity(const UniqueId& id)
{
    const auto found = i_Entities.find(id);
    if (found == i_Entities.end())
        return false;
    i_DeleteEntity(found);
    return true;
}

void Space::i_QueueDeletion(const Handle<Entity>& entity)
{
    // Keep a handle: the children's deletion erases map entries.
    const Handle<Entity> held = entity;
    // From here the entity's id no longer equals its map key, so the caller must remove the entry
    // by position or by clearing the map, not by looking up the entity's id.
    held->i_SetId(k_ObjectRemoved);
    held->DestroyChildren();
    // Queued after DestroyChildren, so children deleted through this space stand before their
    // parent and Flush destroys them first.
    i_Deferred.push_back(held);
    Core::i_EntityRemoved(held);
}

Space::EntityMap::iterator Space::i_DeleteEntity(EntityMap::iterator position)
{
    i_QueueDeletion(position->second);
    // Deleting the children erased other entries only, so position is still valid.
    return i_Entities.erase(position);
}

void Space::ClearEntities()
{
    // Entries are not erased by the loop itself. Deleting children may erase other entries, which
    // leaves this iterator valid in an unordered_map; a child still ahead simply drops out of the
    // walk.
    for (auto it = i_Entities.begin(); it != i_Entities.end(); ++it)
    {
        // A child met before its parent is already removed and is not queued twice.
        if (!it->second->IsRemoved())
            i_QueueDeletion(it->second);
    }
    i_Entities.clear();
}

void Space::Flush()
{
    // Take the list first: destroying an entity must not see it half-emptied.
    std::vector<Handle<Entity>> deferred;
    // An entity deleted while this list is worked through lands in the now empty i_Deferred and
    // waits for the next flush.
    deferred.swap(i_Deferred);
    for (Handle<Entity>& entity : deferred)
    {
        if (entity.IsValid())
            entity.i_Destroy();
    }
}
}

namespace Vireo
{
Object Space::i_MemberCollection_Entities_Serialize(EntityMap::iterator position)
{
    // Only the id is written, so an element read back in this form yields an entity with an empty
    // name and no content.
    return Object(CStrRef(position->second->GetId().AsString()));
}

// A text element supplies just the id, while {"EntityName": "Door"} gives a named entity with a
// generated id. All checks come before the entity is made, so the early returns have nothing to
// release.
Space::EntityMap::iterator Space::i_MemberCollection_Entities_Deserialize(const EnumerableField&, const Object& element)
{
    std::string name;
    UniqueId id = UniqueId::Generate();
    const std::string* idText = nullptr;
    if (element.IsComposition())
    {
        const auto nameMember = element.FindChild(CStrRef("EntityName"));
        if (nameMember == element.ChildrenEnd() || !nameMember->GetValue().IsString())
        {
            std::printf("Skipping an entity of space '%s'%s: %s.\n", i_Name.c_str(), ReadContext::Suffix().c_str(),
                        nameMember == element.ChildrenEnd() ? "the element lacks \"EntityName\""
                                                            : "its \"EntityName\" is not a text");
            return i_Entities.end();
        }
        name = nameMember->GetValue().GetString();
        const auto idMember = element.FindChild(CStrRef("EntityId"));
        if (idMember != element.ChildrenEnd())
        {
            if (!idMember->GetValue().IsString())
            {
                std::printf("Skipping entity '%s' of space '%s'%s: \"EntityId\" is not a text.\n", name.c_str(),
                            i_Name.c_str(), ReadContext::Suffix().c_str());
                return i_Entities.end();
            }
            idText = &idMember->GetValue().GetString();
        }
    }
    else if (element.IsString())
    {
        idText = &element.GetString();
    }
    else
    {
        std::printf("Skipping an entity of space '%s'%s: the element is neither an id nor a composition.\n",
                    i_Name.c_str(), ReadContext::Suffix().c_str());
        return i_Entities.end();
    }
    // The generated id stands when no id text was given; a given text must parse, or the element
    // is skipped instead of entering under a random id.
    if (idText != nullptr && !id.FromString(*idText))
    {
        std::printf("Skipping entity '%s' of space '%s'%s: malformed id '%s'.\n",
                    name.c_str(), i_Name.c_str(), ReadContext::Suffix().c_str(), idText->c_str());
        return i_Entities.end();
    }
    // A second element with a live id would queue that entity as added twice.
    if (i_Entities.find(id) != i_Entities.end())
    {
        std::printf("Skipping entity '%s' of space '%s'%s: id %s is already in the space.\n",
                    name.c_str(), i_Name.c_str(), ReadContext::Suffix().c_str(), id.AsString().c_str());
        return i_Entities.end();
    }
    // The check above has shown the id to be free, as i_AddEntity requires.
    i_AddEntity(i_NewEntity(), name, id);
    return i_Entities.find(id);
}
}
