/*
 * Keeps an entity's component list, its tags and its links to child entities consistent while they
 * are added, cloned, moved, destroyed and read from data. New components go through
 * i_AddComponent, which sets id and owner, stores the handle and then runs the attach hook;
 * removal runs the detach hook before destruction. Class lookups read a cached layout that has to
 * be dropped or extended whenever the list changes. Children are reached through the CTransform
 * component, so work on children must happen while that component is in the list. The registration
 * body exposes all this to reflection, with custom element forms for reading and writing
 * components.
 */
#include "Core/Core_Entity.h"

#include <algorithm>

#include "Core/Core_CTransform.h"
#include "Core/Core_MemberCollectionSerializerAttr.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Reflection/ReadContext.h"
#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Util/Object.h"

#include <cstdio>
#include <cstring>

using Vireo::Component;
using Vireo::Entity;
using Vireo::EntityTags;
using ComponentList = std::vector<Vireo::Handle<Component>>;

// The collection callbacks reach the list through i_GetComponentList, which drops the cached
// layout on each call, so a change made through an iterator cannot leave lookups reading old
// positions.
VIREO_REGISTER_TYPE(Vireo::Entity, "Entity")
{
    SetSize();
    AddProperty("Name", &Entity::GetName, &Entity::SetName);
    // GetTags has a const and a non-const overload, so a lambda picks the const one; the setter
    // goes through SetTags, which replaces the whole set.
    AddProperty(
        "Tags", [](const Entity& entity) -> const EntityTags& { return entity.GetTags(); },
        [](Entity& entity, const EntityTags& tags) { entity.SetTags(tags); });
    // Adding clones the given component under a new id at the end, whatever the position.
    AddCollection<Component>(
        "Components", [](Entity& entity) { return entity.i_GetComponentList().begin(); },
        [](Entity& entity) { return entity.i_GetComponentList().end(); },
        [](Entity& entity, ComponentList::iterator, const Component& component) {
            return entity.i_AddClone(component);
        },
        [](Entity& entity, ComponentList::iterator position) { return entity.i_EraseComponent(position); });
    // The attribute is attached by name, so this string must stay equal to the one given to
    // AddCollection above.
    AddFieldAttribute<Vireo::MemberCollectionSerializerAttr<Entity, &Entity::i_MemberCollection_Components_Serialize,
                                                            &Entity::i_MemberCollection_Components_Deserialize>>(
        "Components");
    using Lookup = Vireo::Handle<Component> (Entity::*)(const std::string&) const;
    // GetComponent is overloaded and also a template; the cast to Lookup selects the overload that
    // takes a type name.
    AddMemberFunction("GetComponentByName", static_cast<Lookup>(&Entity::GetComponent));
    AddFieldAttribute<Vireo::TriggerAttr>("GetComponentByName", "Entity", "Get component named {0:name} from {c:entity}");
    AddMemberFunction("GetName", &Entity::GetName);
    AddFieldAttribute<Vireo::TriggerAttr>("GetName", "Entity", "Get name of {c:entity}");
    AddMemberFunction("GetSpace", &Entity::GetSpace);
    AddFieldAttribute<Vireo::TriggerAttr>("GetSpace", "Entity", "Get space of {c:entity}");
    using TagsGetter = const EntityTags& (Entity::*)() const;
    AddMemberFunction("GetTags", static_cast<TagsGetter>(&Entity::GetTags));
    AddFieldAttribute<Vireo::TriggerAttr>("GetTags", "Entity", "Get tags of {c:entity}");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Entity, "Handle<Entity>")

namespace Vireo
{
Entity::Entity() = default;

// Starts from a fresh id instead of the other's. Name and space are still empty while the
// components are cloned, so attach hooks run here see an entity that belongs to no space.
Entity::Entity(const Entity& other) : CoreObject(), i_Tags(other.i_Tags)
{
    i_CloneComponents(other.i_Components);
}

// Takes over the component handles themselves: the components keep their ids and addresses, and no
// attach or detach hook runs. The entity gets its own new id, and i_Layout starts null, so the
// first class lookup works the layout out.
Entity::Entity(Entity&& other) : CoreObject(), i_Tags(other.i_Tags), i_Components(std::move(other.i_Components))
{
    other.i_Components.clear();
    // The cached layout described the list that has just been taken away.
    other.i_Layout = nullptr;
    for (Handle<Component>& component : i_Components)
    {
        // Owner pointer and owner id are stored in each component and still name the other entity,
        // so both must be rewritten together.
        component->i_Owner = this;
        component->i_OwnerId = GetId();
    }
}

// An entity already marked with k_ObjectRemoved was counted when i_SetId wrote that id, so only an
// unmarked one is counted here. Components are destroyed with their detach hooks, but children are
// not deleted; that takes a separate DestroyChildren call.
Entity::~Entity()
{
    // Tuples holding an entity destroyed without being deleted must look again.
    if (!IsRemoved())
        CoreObject::i_CountRemoval();
    i_ClearComponents();
}

Entity& Entity::operator=(const Entity& other)
{
    // Without this check, self-assignment would destroy the very components it is about to clone.
    if (&other == this)
        return *this;
    i_Tags = other.i_Tags;
    // The order matters: DestroyChildren finds the children through this entity's CTransform, so
    // it must run before the components are cleared, and i_CloneChildren needs the newly cloned
    // CTransform as the parent to attach to.
    DestroyChildren();
    i_ClearComponents();
    i_CloneComponents(other.i_Components);
    i_CloneChildren(other);
    return *this;
}

Entity& Entity::operator=(Entity&& other)
{
    if (&other == this)
        return *this;
    i_Tags = other.i_Tags;
    DestroyChildren();
    i_ClearComponents();
    i_Components = std::move(other.i_Components);
    // The standard leaves a vector unspecified after move assignment; clearing it makes sure the
    // other entity no longer holds handles to components that now belong here.
    other.i_Components.clear();
    other.i_Layout = nullptr;
    i_Layout = nullptr;
    for (Handle<Component>& component : i_Components)
    {
        component->i_Owner = this;
        component->i_OwnerId = GetId();
    }
    i_CloneChildren(other);
    return *this;
}

Handle<Class> Entity::GetType() const
{
    return GetStaticType<Entity>();
}

// Walks the list and compares the registered name of each component's dynamic type, without using
// the layout. Unlike the class lookups, a name of a base class does not match a derived component.
Handle<Component> Entity::GetComponent(const std::string& typeName) const
{
    for (const Handle<Component>& component : i_Components)
    {
        // One destroyed through another handle is passed over, as the class lookups do.
        if (!component.IsValid())
            continue;
        const Handle<Class> type = component->GetType();
        if (type.IsValid() && type->GetName() == typeName)
            return component;
    }
    return Handle<Component>();
}

// Shared by both class lookups: rule turns the layout into an index into i_Components, or k_None
// for no match. If the handle at that index turns out to be dead, the cached layout is dropped, so
// the repeated call works from one built from the current handles.
template <typename Rule>
Handle<Component> Entity::i_FindBy(const Rule& rule) const
{
    const int position = rule(i_GetLayout());
    if (position == ComponentLayout::k_None)
        return Handle<Component>();
    const Handle<Component>& found = i_Components[static_cast<size_t>(position)];
    if (found.IsValid())
        return found;
    // Destroyed through another handle since the layout was made: look again.
    i_Layout = nullptr;
    return i_FindBy(rule);
}

Handle<Component> Entity::GetComponent(const Class& componentClass) const
{
    return i_FindBy([&](const ComponentLayout& layout) { return layout.FirstAssignableTo(componentClass); });
}

Handle<Component> Entity::GetCommonComponent(const Class& componentClass) const
{
    return i_FindBy([&](const ComponentLayout& layout) { return layout.FirstCommonWith(componentClass); });
}

// Every path that adds a component ends here, and none of the checks for an existing component of
// the same family are made at this point; AddComponent<T> makes them beforehand. The returned
// reference points into the vector, so the next addition or removal may invalidate it.
Handle<Component>& Entity::i_AddComponent(Component* component, const UniqueId& id)
{
    component->i_SetId(id);
    component->i_Owner = this;
    component->i_OwnerId = GetId();
    // Remembered so that a known layout can be extended by one class instead of being worked out
    // from the whole list. With a current layout of two components, adding a third takes the
    // Appended result; with none known, i_Layout stays null until the next lookup. An empty list
    // always has a known starting point.
    const ComponentLayout* before = i_Layout;
    if (i_Components.empty())
    {
        before = ComponentLayout::Empty();
        // Most entities carry a handful of components: one allocation for them.
        i_Components.reserve(k_ComponentsReserved);
    }
    const size_t index = i_Components.size();
    // Component blocks side by side too: a system checking its handles walks them in order.
    i_Components.emplace_back(component, &Entity::i_Handle_Component_Deleter,
                              ComponentPool::For(sizeof(Detail::HandleBlock)));
    // Before the attach hook, which may change the list again.
    if (before != nullptr && before->IsCurrent())
    {
        const Handle<Class> type = component->GetType();
        i_Layout = before->Appended(type.IsValid() ? type.Get() : nullptr);
    }
    else
        i_Layout = nullptr;
    // Runs last, when id, owner, list and layout are all in place, so the hook can look up
    // components on the entity, including this one.
    component->OnAttach();
    // The hook may have added components (moving the handles) or removed some.
    if (index < i_Components.size() && i_Components[index].Get() == component)
        return i_Components[index];
    // The hook may have shifted the component. If it was stored at index 2 and the hook removed
    // the one at index 0, it now sits at index 1 and is found by its address.
    for (Handle<Component>& handle : i_Components)
    {
        if (handle.Get() == component)
            return handle;
    }
    // The hook took the component out again.
    static Handle<Component> s_Gone;
    // Callers get a mutable reference and could have stored something in this shared handle, so it
    // is emptied before each use.
    s_Gone.Reset();
    return s_Gone;
}

// Destroys the first live match and returns true; returns false, with the list untouched, when the
// component is not in it.
bool Entity::i_RemoveComponent(Component* component)
{
    for (size_t i = 0; i < i_Components.size(); ++i)
    {
        // A destroyed component's address may now hold another object.
        if (i_Components[i].IsValid() && i_Components[i].Get() == component)
        {
            i_DestroyComponentAt(i);
            return true;
        }
    }
    return false;
}

std::vector<Handle<Component>>::iterator Entity::i_AddClone(const Component& source)
{
    Component* clone = source.Clone();
    if (clone != nullptr)
        i_AddComponent(clone, UniqueId::Generate());
    // When Clone returns null nothing is added, and the result is the position of the component
    // that was last already, or the end of an empty list.
    return i_Components.empty() ? i_Components.end() : i_Components.end() - 1;
}

std::vector<Handle<Component>>::iterator Entity::i_EraseComponent(std::vector<Handle<Component>>::iterator position)
{
    // The position is kept as an index because erasing invalidates the iterator. Erasing index 1
    // of three components returns begin + 1, where the former third now stands; erasing the last
    // returns the end.
    const size_t index = static_cast<size_t>(position - i_Components.begin());
    i_DestroyComponentAt(index);
    return i_Components.begin() + static_cast<std::ptrdiff_t>(index);
}

void Entity::i_DestroyComponentAt(size_t index)
{
    // Take the handle out first: the detach hook may look at the list.
    Handle<Component> handle = i_Components[index];
    // One destroyed through another handle only leaves the list.
    if (handle.IsValid())
    {
        // The hook runs while the component is still alive and still in the list; the entry is
        // erased only after destruction.
        handle->OnDetach();
        handle.i_Destroy();
    }
    i_Components.erase(i_Components.begin() + static_cast<std::ptrdiff_t>(index));
    i_Layout = nullptr;
}

// Destroys in list order but keeps the handles in place until the loop ends, so a hook sees
// components destroyed earlier as invalid handles, not as missing entries.
void Entity::i_ClearComponents()
{
    for (Handle<Component>& component : i_Components)
    {
        if (!component.IsValid())
            continue;
        component->OnDetach();
        component.i_Destroy();
    }
    i_Components.clear();
    i_Layout = nullptr;
}

void Entity::i_CloneComponents(const std::vector<Handle<Component>>& source)
{
    for (const Handle<Component>& component : source)
    {
        if (!component.IsValid())
            continue;
        // A component whose Clone returns null is left out, so the copy may hold fewer components
        // than the source.
        Component* clone = component->Clone();
        if (clone != nullptr)
            i_AddComponent(clone, UniqueId::Generate());
    }
}

// Given to every handle built in i_AddComponent, so a component handed to that method must have
// been allocated in a way New::Destroy can release.
void Entity::i_Handle_Component_Deleter(Component* component)
{
    New::Destroy(component);
}

// Does nothing unless both entities have a CTransform, since the source's lists the children and
// this one becomes their parent.
void Entity::i_CloneChildren(const Entity& source)
{
    const Handle<CTransform> transform = GetComponent<CTransform>();
    if (!transform.IsValid())
        return;
    const Handle<CTransform> sourceTransform = source.GetComponent<CTransform>();
    if (!sourceTransform.IsValid())
        return;
    // Copy the list: duplicating may relink transforms.
    const std::vector<CTransform*> children = sourceTransform->GetChildren();
    for (const CTransform* child : children)
    {
        if (child->GetOwner() != nullptr)
            DuplicateChild(*child->GetOwner(), transform);
    }
}

void Entity::DuplicateChild(const Entity& child, const Handle<CTransform>& parentTransform)
{
    if (!i_Space.IsValid())
        return;
    // The name is passed separately because copying an entity leaves it out.
    const Handle<Entity> copy = i_Space->AddEntity(child, child.GetName(), UniqueId::Generate());
    if (!copy.IsValid())
        return;
    const Handle<CTransform> copyTransform = copy->GetComponent<CTransform>();
    if (!copyTransform.IsValid())
        return;
    // Detaching first drops any parent link the copy already has before the new one is made.
    copyTransform->i_DetachFromParent();
    copyTransform->i_AttachToParent(parentTransform);
}

void Entity::DestroyChildren()
{
    const Handle<CTransform> transform = GetComponent<CTransform>();
    if (!transform.IsValid() || !i_Space.IsValid())
        return;
    // Copy the list: deleting children changes no links now, but stay safe against hooks.
    const std::vector<CTransform*> children = transform->GetChildren();
    for (const CTransform* child : children)
    {
        const Entity* owner = child->GetOwner();
        // A removed entity's id reads k_ObjectRemoved, the same for all removed entities, so it
        // could not tell the space which one to delete.
        if (owner == nullptr || owner->IsRemoved())
            continue;
        i_Space->i_DeleteEntity(owner->GetId());
    }
}
}

namespace Vireo
{
namespace
{
// The string member name of a composition, or null when it is absent or not text.
const std::string* StringMember(const Object& composition, const char* name)
{
    // The returned pointer refers to text inside the composition, so it is valid only as long as
    // that object is alive and unchanged.
    const auto found = composition.FindChild(CStrRef(name));
    if (found == composition.ChildrenEnd() || !found->GetValue().IsString())
        return nullptr;
    return &found->GetValue().GetString();
}
}

// Writes only what is needed to recreate the component, its id and type name, and none of its
// property values. The position must refer to a live component, as its handle is dereferenced
// without a check.
Object Entity::i_MemberCollection_Components_Serialize(std::vector<Handle<Component>>::iterator position)
{
    Object element(ot_Composition);
    const Component& component = **position;
    element.AddChild(CStrRef("ComponentId"), Object(CStrRef(component.GetId().AsString())));
    const Handle<Class> type = component.GetType();
    element.AddChild(CStrRef("ComponentType"), Object(CStrRef(type.IsValid() ? type->GetName() : std::string())));
    return element;
}

// Settles the type name and id first, then checks the type, and only then allocates, so a rejected
// element leaves the list untouched.
std::vector<Handle<Component>>::iterator Entity::i_MemberCollection_Components_Deserialize(const EnumerableField&,
                                                                                          const Object& element)
{
    std::string typeName;
    // Used as it stands for an element that is a plain type name; a composition overwrites it with
    // its own id.
    UniqueId id = UniqueId::Generate();
    if (element.IsComposition())
    {
        const std::string* idText = StringMember(element, "ComponentId");
        const std::string* typeText = StringMember(element, "ComponentType");
        if (idText == nullptr || typeText == nullptr)
        {
            std::printf("Skipping a component of entity '%s'%s: the element lacks \"ComponentId\" or "
                        "\"ComponentType\".\n",
                        i_Name.c_str(), ReadContext::Suffix().c_str());
            return i_Components.end();
        }
        if (!id.FromString(*idText))
        {
            std::printf("Skipping component '%s' of entity '%s'%s: malformed id '%s'.\n",
                        typeText->c_str(), i_Name.c_str(), ReadContext::Suffix().c_str(), idText->c_str());
            return i_Components.end();
        }
        typeName = *typeText;
        // Look-ups by id must find one component: a second one keeping the
        // id would make them find either.
        const bool taken = std::any_of(i_Components.begin(), i_Components.end(), [&](const Handle<Component>& other) {
            return other.IsValid() && other->GetId() == id;
        });
        if (taken)
        {
            std::printf("Component '%s' of entity '%s'%s: id '%s' is already another component's; it gets a fresh id.\n",
                        typeText->c_str(), i_Name.c_str(), ReadContext::Suffix().c_str(), idText->c_str());
            id = UniqueId::Generate();
        }
    }
    else if (element.IsString())
    {
        typeName = element.GetString();
    }
    else
    {
        std::printf("Skipping a component of entity '%s'%s: the element is neither a type name nor a composition.\n",
                    i_Name.c_str(), ReadContext::Suffix().c_str());
        return i_Components.end();
    }

    // Only classes that are components may be built here: any other registered
    // type would be written into memory treated as a Component.
    const Handle<Type> registered = Reflection::GetType(typeName);
    if (!registered.IsValid())
    {
        std::printf("Skipping component '%s' of entity '%s'%s: no type is registered under that name.\n",
                    typeName.c_str(), i_Name.c_str(), ReadContext::Suffix().c_str());
        return i_Components.end();
    }
    // The type store also holds enums and primitives, for which this cast gives an empty handle.
    const Handle<Class> type = registered.template DynamicCast<Class>();
    if (!type.IsValid() || !type->IsAssignableTo(*KindOf<Component>()))
    {
        std::printf("Skipping component '%s' of entity '%s'%s: the type is not a component.\n",
                    typeName.c_str(), i_Name.c_str(), ReadContext::Suffix().c_str());
        return i_Components.end();
    }
    const Handle<Constructor> constructor = type->GetDefaultConstructor();
    if (!constructor.IsValid())
    {
        std::printf("Skipping component '%s' of entity '%s'%s: the class has no default constructor.\n",
                    typeName.c_str(), i_Name.c_str(), ReadContext::Suffix().c_str());
        return i_Components.end();
    }
    // The block's size comes from the registered class, as the concrete type is known only at run
    // time. The constructor runs inside the callback, and a null result means no object was built.
    void* memory = New::ConstructBlock(ComponentPool::For(type->GetSize()), type->GetSize(),
                                       [&](void* block) { return constructor->Construct(Arguments(), block); });
    if (!memory)
    {
        std::printf("Skipping component '%s' of entity '%s'%s: its constructor refused to run.\n", typeName.c_str(),
                    i_Name.c_str(), ReadContext::Suffix().c_str());
        return i_Components.end();
    }
    // The raw block is typed only by its class, so the cast needs that class to find the Component
    // part, which may not lie at the start of the object.
    i_AddComponent(VariantCast<Component>(memory, type), id);
    return i_Components.end() - 1;
}
}
