/*
 * Builds trees of entities that live as resources: copied from an entity, read from a serialized
 * object, or written to a file. DuplicateChild and i_ReadObject both put child archetypes into
 * i_SerializedChildren and use HangUnder to tie their transforms to the parent's, so ownership and
 * the transform hierarchy have to be kept in step. Reading is split in two: i_CheckObject tests a
 * whole tree for the members it needs, and i_ReadObject then relies on them unchecked. Saving
 * walks the transform hierarchy instead of the owned list.
 */
#include "Core/Resources/Core_Archetype.h"

#include <cstdio>
#include <cstring>

#include "Core/Core_CTransform.h"
#include "Core/Core_ComponentPool.h"
#include "Core/Core_Registration.h"
#include "Core/Core_ReadingContext.h"
#include "Reflection/AccessorField.h"
#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Reflection/EnumerableField.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

using Vireo::Archetype;

VIREO_REGISTER_TYPE(Vireo::Archetype, "Archetype")
{
    SetSize();
    AddBase<Vireo::Entity>();
    AddBase<Vireo::Resource>();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddConstructor<const Vireo::Entity&>();
    AddDestructor();
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Archetype, "Handle<Archetype>")

namespace Vireo
{
namespace
{
const Object* Member(const Object& composition, const char* name)
{
    // A node that is not an object gives null like an absent member, so callers can probe any node
    // without testing its kind first.
    if (!composition.IsComposition())
        return nullptr;
    const auto found = composition.FindChild(CStrRef(name));
    return found != composition.ChildrenEnd() ? &found->GetValue() : nullptr;
}

// The type a "Components" element names, in any of the element forms the entity reader takes.
const std::string* ComponentTypeName(const Object& element)
{
    // An optional "__serialized" wrapper is peeled off first. A type X is then found in "X", in
    // {"ComponentType": "X"}, and in either of these inside the wrapper; anything else gives null.
    const Object* serialized = Member(element, "__serialized");
    const Object& form = serialized != nullptr ? *serialized : element;
    if (form.IsString())
        return &form.GetString();
    const Object* type = Member(form, "ComponentType");
    return type != nullptr && type->IsString() ? &type->GetString() : nullptr;
}

// Needs an array, which i_CheckObject makes sure of before calling. Names that resolve to no class
// are passed over, and a class derived from CTransform counts as a transform.
bool HasTransform(const Object& components)
{
    const Handle<Class> transformClass = KindOf<CTransform>();
    for (auto element = components.ArrayBegin(); element != components.ArrayEnd(); ++element)
    {
        const std::string* name = ComponentTypeName(*element);
        if (name == nullptr)
            continue;
        const Handle<Class> type = Reflection::GetType(*name).DynamicCast<Class>();
        if (type.IsValid() && type->IsAssignableTo(*transformClass))
            return true;
    }
    return false;
}

bool Refuse(const char* file, const char* reason)
{
    // The result is false in every case, so a failed check can print its reason and return in one
    // statement.
    std::printf("Refusing archetype file '%s': %s.\n", file, reason);
    return false;
}

// Whether the constructor takes exactly these arguments, each of its parameter's type.
bool Fits(const Constructor& constructor, const Arguments& arguments)
{
    // A default constructor is settled by the argument count alone, before its parameter list is
    // looked at.
    if (constructor.IsDefault())
        return arguments.Size() == 0;
    const TypeList& parameters = constructor.GetArgumentTypes();
    if (parameters.size() != arguments.Size())
        return false;
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        // Assignable is enough, so an argument of a derived type fits a base parameter; a missing
        // type on either side is a mismatch.
        const Handle<Primitive> given = arguments[i].GetVariant().GetDataType();
        if (!given.IsValid() || !parameters[i].IsValid() || !given->IsAssignableTo(*parameters[i]))
            return false;
    }
    return true;
}

// Counterpart of the New::Construct calls that make child archetypes; i_MakeHandle stores it in
// the handle as the way to destroy them.
void DestroyArchetype(Archetype* archetype)
{
    New::Destroy(archetype);
}

Object WriteEntity(const Entity& entity)
{
    Object object = ToObject(RefVariant(const_cast<Entity&>(entity)));
    // Added even when there are no children, so an entity without a transform is written with an
    // empty array, which i_CheckObject accepts.
    Object& children = object.AddChild(CStrRef("Children"), Object(ot_Array)).GetValue();
    const Handle<CTransform> transform = entity.GetComponent<CTransform>();
    if (!transform.IsValid())
        return object;
    for (const CTransform* child : transform->GetChildren())
    {
        // A child transform that belongs to no entity has nothing to write and is left out, along
        // with its subtree.
        if (child->GetOwner() != nullptr)
            children.AddElement(WriteEntity(*child->GetOwner()));
    }
    return object;
}

// Whether entity is one of archetype's serialized children, at any depth.
bool HoldsDescendant(const Archetype& archetype, const Entity& entity)
{
    // The cast to Entity comes before the comparison, because the same object can have different
    // addresses as an Archetype and as its Entity base. The archetype itself does not count as its
    // own descendant.
    for (const Handle<Archetype>& child : archetype.GetSerializedChildren())
    {
        if (child.IsValid() && (static_cast<const Entity*>(child.Get()) == &entity || HoldsDescendant(*child, entity)))
            return true;
    }
    return false;
}

void HangUnder(Archetype& child, const Handle<CTransform>& parentTransform)
{
    const Handle<CTransform> transform = child.GetComponent<CTransform>();
    if (!transform.IsValid())
        return;
    transform->i_DetachFromParent();
    transform->i_AttachToParent(parentTransform);
}
}

Archetype::Archetype() : Resource(ResourceType::Archetype) {}

// Goes through the entity constructor, so copying an archetype and copying a plain entity clone
// children in the same way.
Archetype::Archetype(const Archetype& other) : Archetype(static_cast<const Entity&>(other)) {}

Archetype::Archetype(const Entity& other) : CoreObject(), Entity(other), Resource(ResourceType::Archetype)
{
    SetName(other.GetName());
    i_CloneChildren(other);
}

Archetype::~Archetype()
{
    // Must happen in the destructor body: the Entity base is torn down only afterwards, and the
    // children still have to detach from this archetype's transform.
    DestroyChildren();
}

Archetype& Archetype::operator=(const Archetype& other)
{
    return *this = static_cast<const Entity&>(other);
}

Archetype& Archetype::operator=(const Entity& other)
{
    // Assigning an archetype to itself has to stop here, before any of its own state is replaced.
    if (&other == static_cast<const Entity*>(this))
        return *this;
    if (HoldsDescendant(*this, other))
    {
        // Copied out first: destroying the own children would free the source
        // before it is read. The copy is made a root, as its parent goes too.
        Archetype source(other);
        const Handle<CTransform> transform = source.GetComponent<CTransform>();
        if (transform.IsValid())
        {
            transform->i_DetachFromParent();
            transform->i_AttachToParent(Handle<CTransform>());
        }
        // Recurses once only: the local copy is not among the serialized children, so the second
        // call takes the plain path below.
        return *this = static_cast<const Entity&>(source);
    }
    SetName(other.GetName());
    Entity::operator=(other);
    return *this;
}

Handle<Class> Archetype::GetType() const
{
    return KindOf<Archetype>();
}

Handle<Component> Archetype::AddComponent(const Class& type, const Arguments& arguments, const UniqueId& id)
{
    // When GetCommonComponent already finds a component for the type, that one is returned and the
    // arguments and id go unused.
    const Handle<Component> common = GetCommonComponent(type);
    if (common.GetControlBlock() != nullptr)
        return common;
    if (!type.IsAssignableTo(*KindOf<Component>()))
        return Handle<Component>();
    // The first fitting constructor wins, so registration order decides between overloads that
    // accept the same arguments. With none fitting, the result is an empty handle and nothing has
    // been allocated.
    Handle<Constructor> chosen;
    for (const Handle<Constructor>& constructor : type.GetConstructors())
    {
        if (constructor.IsValid() && Fits(*constructor, arguments))
        {
            chosen = constructor;
            break;
        }
    }
    if (!chosen.IsValid())
        return Handle<Component>();
    // The block comes from the pool for the type's size, and the chosen constructor builds the
    // component in place inside it.
    void* memory = New::ConstructBlock(ComponentPool::For(type.GetSize()), type.GetSize(),
                                       [&](void* block) { return chosen->Construct(arguments, block); });
    if (!memory)
        return Handle<Component>();
    const Handle<Class> typeHandle = Reflection::GetType(type.GetName()).DynamicCast<Class>();
    return i_AddComponent(VariantCast<Component>(memory, typeHandle), id);
}

bool Archetype::RemoveComponent(const Class& type)
{
    const Handle<Component> component = GetComponent(type);
    return component.IsValid() && i_RemoveComponent(component.Get());
}

bool Archetype::RemoveComponent(const Handle<Component>& component)
{
    // A removed handle names no component, though another may now live at its address.
    return component.IsValid() && i_RemoveComponent(component.Get());
}

void Archetype::ClearComponents()
{
    i_ClearComponents();
}

EntityTags& Archetype::GetTags()
{
    return Entity::GetTags();
}

bool Archetype::RemoveSerializedChild(Archetype* child)
{
    for (auto position = i_SerializedChildren.begin(); position != i_SerializedChildren.end(); ++position)
    {
        if (position->Get() != child)
            continue;
        // The handle is copied before the erase, as the child must outlive its list entry long
        // enough to be destroyed. Returning right after also keeps the invalidated iterator from
        // being used again.
        Handle<Archetype> handle = *position;
        i_SerializedChildren.erase(position);
        handle.i_Destroy();
        return true;
    }
    return false;
}

bool Archetype::Save(const char* path) const
{
    return JSONSerializer::SerializeObject(WriteEntity(*this), path, false);
}

void Archetype::DuplicateChild(const Entity& child, const Handle<CTransform>& parentTransform)
{
    // The copy is owned by the list before it is attached. Its constructor clones the child's own
    // children, so a whole subtree is duplicated.
    i_SerializedChildren.push_back(i_MakeHandle(New::Construct<Archetype>(Core::GetAllocator(), child)));
    HangUnder(*i_SerializedChildren.back(), parentTransform);
}

void Archetype::DestroyChildren()
{
    // Taken out first: a child's destruction detaches it from this archetype's transform.
    std::vector<Handle<Archetype>> children;
    children.swap(i_SerializedChildren);
    for (Handle<Archetype>& child : children)
        child.i_Destroy();
}

Handle<Archetype> Archetype::i_MakeHandle(Archetype* archetype)
{
    return Handle<Archetype>(archetype, &DestroyArchetype);
}

// Only inspects the object and builds nothing, so a bad entity deep in the tree is refused before
// any archetype is changed. The first failure ends the walk.
bool Archetype::i_CheckObject(const Object& object, const char* file)
{
    if (!object.IsComposition())
        return Refuse(file, "the root is not an object");
    const Object* components = Member(object, "Components");
    if (components == nullptr || !components->IsArray())
        return Refuse(file, "an entity has no \"Components\" array");
    const Object* tags = Member(object, "Tags");
    if (tags == nullptr || !tags->IsComposition())
        return Refuse(file, "an entity has no \"Tags\" object");
    const Object* children = Member(object, "Children");
    if (children == nullptr)
        return true;
    if (!children->IsArray())
        return Refuse(file, "\"Children\" is not an array");
    // The parent needs a transform only when there is something to attach: an empty "Children"
    // array passes without one, while a single child makes it required.
    if (children->GetArraySize() > 0 && !HasTransform(*components))
        return Refuse(file, "an entity with children has no CTransform");
    for (auto child = children->ArrayBegin(); child != children->ArrayEnd(); ++child)
    {
        if (!i_CheckObject(*child, file))
            return false;
        // The recursive call has already proved that the child has a "Components" array, so the
        // result can be dereferenced. A child needs a transform even when it has no children,
        // since HangUnder would otherwise leave it unattached.
        if (!HasTransform(*Member(*child, "Components")))
            return Refuse(file, "a child has no CTransform");
    }
    return true;
}

// Expects an object that i_CheckObject accepts: "Components" and "Tags" are dereferenced without a
// test. Components have to be read before children, because the children are attached to the
// transform that they bring.
void Archetype::i_ReadObject(const Object& object, Archetype& archetype)
{
    // The name is read last, but component readers name the entity in their messages.
    const Object* savedName = Member(object, "Name");
    const ReadingContext::Scope reading(ReadingContext::rc_Entity,
                                        savedName != nullptr && savedName->IsString() ? savedName->GetString() : "");
    const Handle<Class> entityClass = KindOf<Entity>();
    // Bound as an Entity because the members used here are looked up on Entity's class, not on
    // Archetype's.
    const RefVariant self(static_cast<Entity&>(archetype));
    const Handle<MemberCollection> components = entityClass->GetMemberCollection("Components", true);
    components->Bind(self);
    components->FromObject(*Member(object, "Components"));
    const Handle<MemberProperty> tags = entityClass->GetMemberProperty("Tags", true);
    tags->Bind(self);
    tags->FromObject(*Member(object, "Tags"));

    if (const Object* children = Member(object, "Children"))
    {
        const Handle<CTransform> transform = archetype.GetComponent<CTransform>();
        for (auto element = children->ArrayBegin(); element != children->ArrayEnd(); ++element)
        {
            Handle<Archetype> child = i_MakeHandle(New::Construct<Archetype>(Core::GetAllocator()));
            // Each child is read completely, with its own subtree, before it is hung under this
            // transform; HangUnder needs the child's transform to exist by then.
            i_ReadObject(*element, *child);
            HangUnder(*child, transform);
            archetype.i_SerializedChildren.push_back(child);
        }
    }
    // The name is optional: without one the property is not touched and the archetype keeps the
    // name it had.
    if (const Object* name = Member(object, "Name"))
    {
        const Handle<MemberProperty> nameProperty = entityClass->GetMemberProperty("Name", true);
        nameProperty->Bind(self);
        nameProperty->FromObject(*name);
    }
}
}
