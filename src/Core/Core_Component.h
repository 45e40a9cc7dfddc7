#pragma once

#include "Core/Core_CoreObject.h"
#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
class Entity;
class Space;

// Base of every component: plain data owned by one entity. The entity sets the
// id, owner and owner id when it takes the component and calls the hooks.
class Component : public CoreObject
{
public:
    virtual ~Component();
    // Called by the entity right after it has taken the component.
    virtual void OnAttach() {}
    // Called by the entity right before it removes and deletes the component.
    virtual void OnDetach() {}
    // Registered type of the most derived class.
    virtual Handle<Class> GetType() const;

    // Owning entity, null while unowned.
    Entity* GetOwner() const { return i_Owner; }
    // Id of the owner as it was when the component was added; k_ObjectInvalid while unowned.
    const UniqueId& GetOwnerId() const { return i_OwnerId; }
    // The owner looked up in Core's spaces; empty when no space holds it.
    Handle<Entity> GetEntity() const;
    // The owner's space; empty when the owner is in no space of Core.
    Handle<Space> GetSpace() const;

    // A new unowned component of the same class built by its registered copy
    // constructor; null when the class registers none. The caller owns it.
    Component* Clone() const;

    bool Enabled = true;

protected:
    Component();
    // Copies keep only Enabled: a copy never shares the source's identity or owner.
    Component(const Component& other);
    Component(Component&& other);
    Component& operator=(const Component& other);
    Component& operator=(Component&& other);

private:
    friend class Entity;

    Entity* i_Owner = nullptr;
    UniqueId i_OwnerId;
};
}
