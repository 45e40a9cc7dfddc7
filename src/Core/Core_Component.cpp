/*
 * Implements what components share: copying without identity, cloning through reflection and
 * finding the owner. Clone asks the virtual GetType for the most derived class and relies on the
 * size and copy constructor registered there. GetSpace builds on GetEntity, which looks the owner
 * id up in Core, so both come back empty for an owner that Core does not find.
 */
#include "Core/Core_Component.h"

#include <cstdio>
#include <new>

#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Core_VariantCast.h"
#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Reflection/RefVariant.h"
#include "Core/Core_Registration.h"

using Vireo::Component;

VIREO_REGISTER_TYPE(Vireo::Component, "Component")
{
    SetSize();
    AddDestructor();
    // Reached through Component's offset inside whatever class derives from it.
    AddProperty(
        "Enabled", [](const Component& component) { return component.Enabled; },
        [](Component& component, const bool& enabled) { component.Enabled = enabled; });
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Component, "Handle<Component>")

namespace Vireo
{
Component::Component() : i_OwnerId(k_ObjectInvalid) {}

Component::Component(const Component& other) : Enabled(other.Enabled), i_OwnerId(k_ObjectInvalid) {}

Component::Component(Component&& other) : Component(static_cast<const Component&>(other)) {}

Component& Component::operator=(const Component& other)
{
    // The owner and its id are left alone, so assigning to an attached component keeps it
    // attached.
    Enabled = other.Enabled;
    return *this;
}

Component& Component::operator=(Component&& other)
{
    Enabled = other.Enabled;
    return *this;
}

Component::~Component() = default;

Handle<Class> Component::GetType() const
{
    return GetStaticType<Component>();
}

Component* Component::Clone() const
{
    const Handle<Class> type = GetType();
    if (!type.IsValid())
        return nullptr;
    const Handle<Constructor> copy = type->GetCopyConstructor();
    if (!copy.IsValid())
    {
        std::printf("Cannot clone a '%s': the class registers no copy constructor.\n", type->GetName().c_str());
        return nullptr;
    }
    // The size is that of the derived class, since it picks the pool as well as the block the copy
    // is built in.
    void* memory = New::ConstructBlock(ComponentPool::For(type->GetSize()), type->GetSize(), [&](void* block) {
        return copy->Construct(Arguments(RefVariant(*this)), block);
    });
    if (!memory)
        return nullptr;
    // The block starts at the derived object, where the Component part may lie at an offset, so
    // the cast needs the type.
    return VariantCast<Component>(memory, type);
}

Handle<Entity> Component::GetEntity() const
{
    if (i_Owner == nullptr)
        return Handle<Entity>();
    return Core::GetEntityWithId(i_OwnerId);
}

Handle<Space> Component::GetSpace() const
{
    const Handle<Entity> entity = GetEntity();
    if (!entity.IsValid())
        return Handle<Space>();
    return entity->GetSpace();
}
}
