#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Core/Core_Component.h"
#include "Core/Core_ComponentLayout.h"
#include "Core/Core_ComponentPool.h"
#include "Core/Core_Core.h"
#include "Core/Core_CoreObject.h"
#include "Core/Core_EntityTags.h"
#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
class CTransform;
class EnumerableField;
class Object;
class Space;

// A named object of one space with a tag set and an ordered list of components.
// Its parent and children live in its CTransform.
class Entity : public virtual CoreObject
{
public:
    virtual ~Entity();

    const std::string& GetName() const { return i_Name; }
    void SetName(const std::string& name) { i_Name = name; }
    const Handle<Space>& GetSpace() const { return i_Space; }
    const EntityTags& GetTags() const { return i_Tags; }
    EntityTags& GetTags() { return i_Tags; }
    // Replaces the tag set by a copy of tags.
    void SetTags(const EntityTags& tags) { i_Tags.SetTags(tags.GetTags()); }
    const std::vector<Handle<Component>>& GetComponents() const { return i_Components; }

    // First component whose dynamic type is registered under exactly this name.
    Handle<Component> GetComponent(const std::string& typeName) const;
    // First component whose class is componentClass or derives from it.
    Handle<Component> GetComponent(const Class& componentClass) const;
    // First component that shares a class other than Component with componentClass.
    Handle<Component> GetCommonComponent(const Class& componentClass) const;

    template <typename T>
    Handle<T> GetComponent() const
    {
        const Handle<Class> type = GetStaticType<T>();
        if (!type.IsValid())
            return Handle<T>();
        return GetComponent(*type).template DynamicCast<T>();
    }

    // Stores GetComponent<T>() into out; true when a component was found.
    template <typename T>
    bool TryGetComponent(Handle<T>& out) const
    {
        out = GetComponent<T>();
        return out.IsValid();
    }

    // The entity's component of T's family when it has one (empty when that one
    // is not a T), else a new T built from args under a fresh id.
    template <typename T, typename... Args>
    Handle<T> AddComponent(Args&&... args)
    {
        const Handle<Class> type = KindOf<T>();
        const Handle<Component> common = GetCommonComponent(*type);
        if (common.GetControlBlock() != nullptr)
            return common.template DynamicCast<T>();
        T* component = New::Construct<T>(ComponentPool::For(sizeof(T)), std::forward<Args>(args)...);
        // The object is the T just built: no run-time check needed where the cast compiles.
        return i_AddComponent(component, UniqueId::Generate()).template KnownCast<T>();
    }

    // The entity's component of T's family, or a default T added under a fresh id.
    template <typename T>
    Handle<T> GetOrAddComponent()
    {
        return AddComponent<T>();
    }

    virtual void DuplicateChild(const Entity& child, const Handle<CTransform>& parentTransform);
    virtual void DestroyChildren();
    virtual Handle<Class> GetType() const;

    // Component management; the entity takes ownership of component.
    Handle<Component>& i_AddComponent(Component* component, const UniqueId& id);
    bool i_RemoveComponent(Component* component);
    void i_ClearComponents();
    void i_CloneComponents(const std::vector<Handle<Component>>& source);
    void i_CloneChildren(const Entity& source);
    static void i_Handle_Component_Deleter(Component* component);
    // The list itself, for the registered "Components" collection; the caller
    // may change it, so the layout is worked out again on its next use.
    std::vector<Handle<Component>>& i_GetComponentList()
    {
        i_Layout = nullptr;
        return i_Components;
    }
    // The classes of the components as they stand.
    const ComponentLayout& i_GetLayout() const
    {
        if (i_Layout == nullptr || !i_Layout->IsCurrent() || i_Layout->Size() != i_Components.size())
            i_Layout = ComponentLayout::Of(i_Components);
        return *i_Layout;
    }
    // Adds a clone of source under a new id; the position of the last component.
    std::vector<Handle<Component>>::iterator i_AddClone(const Component& source);
    // Detaches and destroys the component at position; the position that follows.
    std::vector<Handle<Component>>::iterator i_EraseComponent(std::vector<Handle<Component>>::iterator position);

    // Element forms of the "Components" collection: {"ComponentId", "ComponentType"}
    // is written; a plain type name is read as well. A malformed element, or one
    // naming a type that is not a constructible component, is reported and skipped
    // (the end position is returned).
    Object i_MemberCollection_Components_Serialize(std::vector<Handle<Component>>::iterator position);
    std::vector<Handle<Component>>::iterator i_MemberCollection_Components_Deserialize(const EnumerableField& field,
                                                                                      const Object& element);

protected:
    friend class Space;

    Entity();
    // Copies tags and clones components under new ids; the name and children are not copied.
    Entity(const Entity& other);
    Entity(Entity&& other);
    // Tags copied, own children deleted, components cloned, the other's children
    // duplicated under this entity. Name, id and space stay.
    Entity& operator=(const Entity& other);
    Entity& operator=(Entity&& other);

private:
    // Erases the component at index: detach hook, destruction, removed flag.
    void i_DestroyComponentAt(size_t index);
    // The component at the position rule finds in the layout (ComponentLayout::k_None: none).
    template <typename Rule>
    Handle<Component> i_FindBy(const Rule& rule) const;

    static constexpr std::size_t k_ComponentsReserved = 4;

    EntityTags i_Tags;
    std::string i_Name;
    Handle<Space> i_Space;
    std::vector<Handle<Component>> i_Components;
    // Null while unknown: worked out on first use after the list changed.
    mutable const ComponentLayout* i_Layout = nullptr;
};
}
