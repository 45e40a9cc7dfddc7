#pragma once
#include "Core/Core_Handle.h"
#include "Core/Triggers/Core_ComplexText.h"
#include "Core/Triggers/Core_TriggerEntryCollection.h"
#include "Reflection/Arguments.h"
#include "Reflection/ValVariant.h"
#include "Util/Object.h"

namespace Vireo
{
class Event;
class HandleAttr;
class NamedField;
class Primitive;
class Trigger;

// What conditions, actions and nested calls have in common: a sentence text,
// the argument entries, and the reflected function or property they call.
class TriggerObject
{
public:
    TriggerObject() = default;
    TriggerObject(const TriggerObject& other);
    TriggerObject& operator=(const TriggerObject& other);
    ~TriggerObject();

    // Rebuilds the entries (one per argument, then the context entry of a member
    // function) and the text (from the function's TriggerAttr) for Field. Does
    // nothing when Field is no callable function.
    void Initialize();

    // A new object of the registered type from its default constructor, in
    // engine memory; null when the type has no default constructor. Throws the
    // bad-allocation error when memory runs out.
    static TriggerObject* ConstructUsingType(const Handle<Primitive>& type);

    static Object Serialize(const TriggerObject& object);
    static bool Deserialize(const Object& source, TriggerObject& object);

    // True when Field is a function or property whose declaring type is still
    // registered (its module may have been unloaded for a rebuild).
    bool i_IsCallable() const;
    // Calls Field with the values of the argument entries, on the context
    // entry's object for member functions and properties; empty when Field
    // cannot be called, the context is missing or the arguments do not fit.
    ValVariant i_Call(Event* event);

    // Writes the TriggerObject members into a composition.
    void i_WriteMembers(Object& form) const;
    // Reads the TriggerObject members of a composition; entries (nested calls)
    // may be bound to member properties, conditions and actions only to functions.
    bool i_ReadMembers(const Object& source, bool allowProperty);

    ComplexText Text;
    TriggerEntryCollection Entries;
    Handle<NamedField> Field;
    // The trigger holding this condition or action; not used by entries.
    Trigger* OwnerTrigger = nullptr;

private:
    // The handle attribute of a context of that type (null for a plain object).
    const HandleAttr* i_HandleAttrOf(const Handle<Primitive>& type);
    // Evaluates the argument entries into a list and calls Field (on object for member functions).
    ValVariant i_CallWith(Event* event, const RefVariant& object);
    ValVariant i_CallWithList(Event* event, const RefVariant& object, Arguments& arguments);

    // The argument list reused by every call, so a warm trigger allocates nothing.
    Arguments m_Arguments;
    bool m_Calling = false;
    // The last context type seen and its handle attribute, which lives as long as
    // the type is not removed (the attribute's code may go with its module); never copied.
    Handle<Primitive> m_ContextType;
    const HandleAttr* m_ContextHandle = nullptr;
};
} // namespace Vireo
