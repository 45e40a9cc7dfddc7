#pragma once
#include "Core/Core_Handle.h"
#include "Core/Core_TypeInfoHash.h"
#include "Reflection/Reflection.h"

#include <string>
#include <type_traits>

namespace Vireo
{
class Type;
class Primitive;
class Class;
class Enum;

namespace Detail
{
template <class T>
struct StaticKindOf
{
    using Type =
        std::conditional_t<std::is_enum_v<T>, Enum,
                           std::conditional_t<(std::is_class_v<T> || std::is_union_v<T>) && !std::is_same_v<T, std::string>, Class,
                                              Primitive>>;
};
} // namespace Detail

// The kind of record a type is registered as: Enum for enums, Class for classes
// and structures (handles and maths types included), Primitive for the rest
// (fundamental types, void and std::string).
template <class T>
using StaticKind = typename Detail::StaticKindOf<std::remove_cvref_t<T>>::Type;

// The family's instances are the module's own (as the game module's must be):
// each deliverable keeps its own caches, filled from the shared type store.
#pragma GCC visibility push(hidden)

// Marks the module a piece of registration code was compiled into.
inline const char i_ModuleAnchor = 0;

// T's cached type handle, refreshed from the type store while it is empty or
// removed; never defines the type.
template <class T>
Handle<StaticKind<T>>& StaticType()
{
    using Bare = std::remove_cvref_t<T>;
    if constexpr (!std::is_same_v<Bare, T>)
    {
        return StaticType<Bare>();
    }
    else
    {
        static Handle<StaticKind<T>> s_Type;
        if (s_Type.IsValid())
            return s_Type;
        const TypeHashMap& types = Reflection::i_GetTypeHashMap();
        auto found = types.find(TypeInfoHash<T>());
        if (found == types.end())
            return s_Type;
        s_Type = found->second.template DynamicCast<StaticKind<T>>();
        return s_Type;
    }
}

// A counted copy of StaticType<T>; empty while T is not defined.
template <class T>
Handle<StaticKind<T>> GetStaticType()
{
    return StaticType<T>();
}

// The data type a by-value variant of T takes.
template <class T>
Handle<StaticKind<T>> VariantTypeOf()
{
    return StaticType<T>();
}

// The same copy, written into the caller's handle.
template <class T>
void VariantTypeOf(Handle<Type>& type)
{
    type = StaticType<T>();
}

// T's registered type, defining it from its queued registration on first use.
// A type never queued ends the program with the un-catalogued type message.
template <class T>
Handle<Type> TypeOf()
{
    Handle<StaticKind<T>>& cached = StaticType<T>();
    if (cached.IsValid())
        return cached;
    Reflection::i_RunSpooledType(TypeInfoHash<std::remove_cvref_t<T>>());
    Handle<StaticKind<T>>& defined = StaticType<T>();
    if (!defined.IsValid())
        Reflection::i_UncataloguedType();
    return defined;
}

// TypeOf<T> as the record of its own kind (Class, Enum or Primitive).
template <class T>
Handle<StaticKind<T>> KindOf()
{
    TypeOf<T>();
    return StaticType<T>();
}

template <class T>
concept HasGetType = requires(const T& object)
{
    object.GetType();
};

// The dynamic type of an object through its own GetType virtual.
template <class T>
requires HasGetType<T> Handle<Class> TypeOf(const T& object)
{
    auto type = object.GetType();
    if constexpr (std::is_same_v<decltype(type), Handle<Class>>)
        return type;
    else
        return type.template DynamicCast<Class>();
}

template <class T>
requires HasGetType<T> Handle<Class> i_GetDynamicType(const T& object)
{
    return TypeOf(object);
}

#pragma GCC visibility pop
} // namespace Vireo
