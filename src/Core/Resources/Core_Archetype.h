#pragma once

#include <vector>

#include "Core/Core_Entity.h"
#include "Core/Core_Handle.h"
#include "Core/Resources/Core_Resource.h"

namespace Vireo
{
class Arguments;
class CTransform;
class Object;

// An entity kept outside every space as a resource: a template with a name,
// tags, components and child archetypes, instanced into spaces by copying.
class Archetype : public Entity, public Resource
{
public:
    static constexpr ResourceType k_ResourceKind = ResourceType::Archetype;

    Archetype();
    // A runtime copy: new id, the source's name and tags, cloned components and
    // duplicated children; no resource name or file.
    Archetype(const Archetype& other);
    Archetype(const Entity& other);
    ~Archetype() override;
    // Takes the source's name, tags, components and children; keeps its own
    // resource name, file and id.
    Archetype& operator=(const Archetype& other);
    Archetype& operator=(const Entity& other);

    using Entity::AddComponent;
    using Entity::GetTags;
    // The component of type's family when there is one, else a new one built
    // from arguments under id; empty when type is not a constructible component.
    Handle<Component> AddComponent(const Class& type, const Arguments& arguments, const UniqueId& id);
    bool RemoveComponent(const Class& type);
    bool RemoveComponent(const Handle<Component>& component);
    void ClearComponents();
    EntityTags& GetTags();

    const std::vector<Handle<Archetype>>& GetSerializedChildren() const { return i_SerializedChildren; }
    // Destroys child (found by address); false when it is not a serialized child.
    bool RemoveSerializedChild(Archetype* child);

    // Writes the archetype file: the entity's members and "Children", recursively.
    bool Save(const char* path) const override;

    void DuplicateChild(const Entity& child, const Handle<CTransform>& parentTransform) override;
    void DestroyChildren() override;
    Handle<Class> GetType() const override;

    // Whether a parsed archetype file can be read whole; prints why not, naming file.
    static bool i_CheckObject(const Object& object, const char* file);
    // Fills an empty archetype from a file checked by i_CheckObject.
    static void i_ReadObject(const Object& object, Archetype& archetype);
    // A handle owning archetype, freeing it to the engine allocator.
    static Handle<Archetype> i_MakeHandle(Archetype* archetype);

private:
    std::vector<Handle<Archetype>> i_SerializedChildren;
};
}
