#pragma once
#include "Core/Core_TypeModifier.h"

namespace Vireo
{
#pragma GCC visibility push(hidden)

// Creates T's record (Class, Enum or Primitive) under name and enters it in the
// type store; empty when T is defined already.
template <class T>
Handle<StaticKind<T>> i_CreateType(const std::string& name)
{
    using Kind = StaticKind<T>;
    Handle<Kind>& cached = StaticType<T>();
    if (cached.IsValid())
        return {};
    Kind* record = New::Construct<Kind>(Reflection::GetAllocator(), TypeInfoHash<T>(), name);
    record->i_SetValueOps(ValueOpsOf<T>());
    record->i_SetModule(Reflection::i_ModuleOf(&i_ModuleAnchor));
    // Made as a Type so the deleter gets the address it destroys through.
    Handle<Type> type(static_cast<Type*>(record), &Reflection::i_Handle_Type_Deleter);
    cached = type.template StaticCast<Kind>();
    Reflection::i_EnterType(type);
    return cached;
}

template <class T>
Handle<StaticKind<T>> CreateType(const std::string& name)
{
    return i_CreateType<T>(name);
}

// Defines T under name and runs its registration body; empty (and no body run)
// when T is defined already. The type is in the store before the body runs, so
// a body may refer to its own type.
template <class T>
Handle<StaticKind<T>> DefineType(const std::string& name)
{
    Handle<StaticKind<T>> created = i_CreateType<T>(name);
    if (!created.IsValid())
        return created;
    {
        TypeModifier<T> modifier(created);
        modifier.i_Register();
    }
    return created;
}

template <class T>
void i_SpoolCallback(const std::string& name)
{
    DefineType<T>(name);
}

// Removes the module's types from the type store when the module is unloaded
// (or the program ends), while its code is still mapped. Made with the
// module's first registration, so it is destroyed after the module's caches.
struct i_ModuleTypesGuard
{
    ~i_ModuleTypesGuard() { Reflection::RemoveModuleTypes(&i_ModuleAnchor); }
};
inline void i_GuardModuleTypes() { static i_ModuleTypesGuard s_Guard; }

// The static object that queues T's registration when its library loads.
template <class T>
class SpoolType
{
public:
    explicit SpoolType(const char* name)
    {
        i_GuardModuleTypes();
        Reflection::i_SpoolType(TypeInfoHash<T>(), name, &i_SpoolCallback<T>, &i_ModuleAnchor);
    }
};

#pragma GCC visibility pop
} // namespace Vireo

#define VIREO_REFLECTION_CONCAT_INNER(a, b) a##b
#define VIREO_REFLECTION_CONCAT(a, b) VIREO_REFLECTION_CONCAT_INNER(a, b)

// Queues TYPE under the registered NAME and opens its registration body, run
// once on first use as a member of TypeModifier<TYPE>:
//
//   VIREO_REGISTER_TYPE(Vireo::CTransform, "CTransform")
//   {
//     AddValueLifetime();
//     AddBase<Component>();
//     AddProperty("Position", &CTransform::GetPosition, &CTransform::SetPosition);
//   }
//
// Use it at global scope of a source file.
#define VIREO_REGISTER_TYPE(TYPE, NAME)                                                                                \
    template <>                                                                                                        \
    void Vireo::TypeModifier<TYPE>::i_Register();                                                                      \
    namespace                                                                                                          \
    {                                                                                                                  \
    const Vireo::SpoolType<TYPE> VIREO_REFLECTION_CONCAT(s_SpoolType_, __LINE__)(NAME);                                \
    }                                                                                                                  \
    template <>                                                                                                        \
    void Vireo::TypeModifier<TYPE>::i_Register()
