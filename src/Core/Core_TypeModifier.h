#pragma once
#include "Core/Core_RegistrationThunks.h"
#include "Reflection/Class.h"
#include "Reflection/Constructor.h"
#include "Reflection/Destructor.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/Function.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"

#include <cstdint>

namespace Vireo
{
#pragma GCC visibility push(hidden)

// A base whose part lies at a fixed offset in T. A virtual base has none (its
// place depends on the most derived object); only such a base, or an ambiguous
// or inaccessible one, makes the downcast ill-formed.
template <class T, class B>
concept i_RegistrableBase = std::is_base_of_v<B, T> && requires(B* base) { static_cast<T*>(base); };

// The argument type list of a parameter pack.
template <class... Args>
TypeList i_ArgumentTypes()
{
    return Thunks::ArgumentTypes<std::tuple<Args...>>::Make();
}

// A static function record for function under name, declared by declaringType;
// the caller takes ownership.
template <class F>
Function* i_MakeFunction(const std::string& name, const Handle<Type>& declaringType, F function)
{
    using S = Thunks::Signature<F>;
    return New::Construct<Function>(New::EngineAllocator(), &Thunks::InvokeStatic<F>, ThunkContext::Of(function),
                                    TypeOf<Thunks::RegisteredOf<typename S::Result>>(), Thunks::ArgumentTypes<typename S::Arguments>::Make(),
                                    name, declaringType);
}

template <auto F>
Function* i_MakeFunction(const std::string& name, const Handle<Type>& declaringType)
{
    return i_MakeFunction(name, declaringType, F);
}

// Adds the static function under name to cls; false when the name is taken.
template <class F>
bool i_AddStaticFunction(const Handle<Class>& cls, const std::string& name, F function)
{
    if (!cls.IsValid() || cls->i_HasNamedField(name))
        return false;
    return cls->i_AddNamedField(i_MakeFunction(name, Handle<Type>(cls), function));
}

// What every registration body works through: the handle of the type being defined.
template <class T>
class TypeModifierCommon
{
public:
    explicit TypeModifierCommon(const Handle<Type>& type) : m_Type(type) {}
    virtual ~TypeModifierCommon() = default;
    TypeModifierCommon(const TypeModifierCommon&) = delete;
    TypeModifierCommon& operator=(const TypeModifierCommon&) = delete;

    const Handle<Type>& GetType() const { return m_Type; }

    // Attaches an attribute to the type itself; false when refused.
    template <class A, class... Args>
    requires std::is_constructible_v<A, Args&&...>
    bool AddAttribute(Args&&... args)
    {
        return m_Type->template AddAttribute<A>(std::forward<Args>(args)...);
    }
    // The same for attributes made from a text and a flag, spelt with the flag's
    // type: AddAttribute<FileAttr, bool>(path, true).
    template <class A, class Flag>
    requires std::is_constructible_v<A, const std::string&, Flag>
    bool AddAttribute(const std::string& text, Flag flag)
    {
        return m_Type->template AddAttribute<A, Flag>(text, std::move(flag));
    }

protected:
    Handle<Type> m_Type;
};

template <int Kind, class T>
class TypeModifierBase;

// Size, constructors and destructor: every kind of type.
template <class T>
class TypeModifierBase<0, T> : public TypeModifierCommon<T>
{
public:
    explicit TypeModifierBase(const Handle<Primitive>& primitive)
        : TypeModifierCommon<T>(Handle<Type>(primitive)), m_Primitive(primitive)
    {
    }

    const Handle<Primitive>& GetPrimitive() const { return m_Primitive; }

    // Records sizeof(T) (or an explicit size); always the first step of a body.
    void SetSize(std::size_t size = sizeof(T)) { m_Primitive->i_SetSize(size); }

    // A constructor taking Args (none: the default constructor; const T&: the copy constructor).
    template <class... Args>
    bool AddConstructor()
    {
        TypeList arguments;
        if constexpr (sizeof...(Args) == 0)
            arguments.push_back(TypeOf<void>());
        else
            arguments = i_ArgumentTypes<Args...>();
        auto* constructor =
            New::Construct<Constructor>(New::EngineAllocator(), TypeOf<T>(), &Thunks::Construct<T, Args...>, arguments);
        Handle<Constructor> handle(constructor, &Primitive::i_Handle_Constructor_Deleter);
        return m_Primitive->i_AddConstructor(handle);
    }
    bool AddDefaultConstructor() { return AddConstructor<>(); }
    bool AddCopyConstructor() { return AddConstructor<const T&>(); }

    // T's destructor, run in place without freeing; false when there is one already.
    bool AddDestructor() { return m_Primitive->template AddDestructor<T>(); }

    // Size, default constructor, copy constructor and destructor, in that order.
    void AddValueLifetime()
    {
        SetSize();
        AddDefaultConstructor();
        if constexpr (std::is_copy_constructible_v<T>)
            AddCopyConstructor();
        AddDestructor();
    }

protected:
    Handle<Primitive> m_Primitive;
};

// Classes and structures: bases, properties, collections, functions.
template <class T>
class TypeModifierBase<1, T> : public TypeModifierBase<0, T>
{
public:
    explicit TypeModifierBase(const Handle<Class>& cls) : TypeModifierBase<0, T>(Handle<Primitive>(cls)), m_Class(cls)
    {
    }

    const Handle<Class>& GetClass() const { return m_Class; }

    // Declares B a base of T at the offset of T's B part; false when already declared.
    template <class B>
    bool AddBase()
    {
        static_assert(std::is_base_of_v<B, T>, "not a base class");
        static_assert(i_RegistrableBase<T, B>, "a registered base must be a non-virtual, unambiguous, public base");
        Handle<Class> base = TypeOf<B>().template DynamicCast<Class>();
        // The cast to a non-virtual base adds a constant; it is taken on an
        // aligned stand-in address, so no object is read or needed.
        constexpr std::uintptr_t k_Address = alignof(T) * 4096;
        const std::uintptr_t part = reinterpret_cast<std::uintptr_t>(static_cast<B*>(reinterpret_cast<T*>(k_Address)));
        const int offset = static_cast<int>(part - k_Address);
        return m_Class->i_AddBase(base, offset);
    }

    // A property read with getter and written with setter. Each is a data member
    // pointer, a member function pointer, or a function (or captureless lambda)
    // taking the object; a setter of nullptr makes the property read-only.
    template <class G, class S>
    bool AddProperty(const std::string& name, G getter, S setter)
    {
        using V = std::remove_cvref_t<Thunks::GetterResult<T, G>>;
        if constexpr (std::is_null_pointer_v<S>)
            return i_AddProperty<V>(name, &Thunks::GetProperty<T, G, std::nullptr_t>, nullptr,
                                    ThunkContext::Of(Thunks::AccessorPair<G, std::nullptr_t>{getter, nullptr}));
        else
            return i_AddProperty<V>(name, &Thunks::GetProperty<T, G, S>, &Thunks::SetProperty<T, V, G, S>,
                                    ThunkContext::Of(Thunks::AccessorPair<G, S>{getter, setter}));
    }
    // A property without a getter: never written, read through setter (a
    // member function or function taking T& and a value of V).
    template <class V, class S>
    bool AddWriteOnlyProperty(const std::string& name, S setter)
    {
        return i_AddProperty<V>(name, nullptr, &Thunks::SetProperty<T, V, std::nullptr_t, S>,
                                ThunkContext::Of(Thunks::AccessorPair<std::nullptr_t, S>{nullptr, setter}));
    }
    // A data member read and written in place.
    template <class M>
    requires std::is_member_object_pointer_v<M>
    bool AddProperty(const std::string& name, M member) { return AddProperty(name, member, member); }
    // A property without a setter.
    template <class G>
    bool AddReadOnlyProperty(const std::string& name, G getter)
    {
        return AddProperty(name, getter, nullptr);
    }

    // A collection over a standard container or array reached through access (a
    // data member pointer, or a callable giving a reference to the container).
    template <class Access>
    bool AddCollection(const std::string& name, Access access)
    {
        using Collection = Thunks::ContainerCollection<T, Access>;
        MemberCollection::Thunks thunks{&Collection::BeginThunk, &Collection::EndThunk, &Collection::InsertThunk,
                                        &Collection::EraseThunk};
        return i_AddCollection<typename Collection::Element>(name, thunks, ThunkContext::Of(Collection{access}),
                                                             Collection::k_Fixed);
    }
    // A collection whose owner supplies begin, end, insert (position, const
    // Element&) and erase (position), each a member function or a function
    // taking T&. An iterator yielding map entries or handles enumerates their
    // values / objects. fixedSize: insert overwrites, erase keeps.
    template <class Element, class B, class E, class I, class X>
    bool AddCollection(const std::string& name, B begin, E end, I insert, X erase, bool fixedSize = false)
    {
        using Collection = Thunks::CustomCollection<T, Element, B, E, I, X>;
        MemberCollection::Thunks thunks{&Collection::BeginThunk, &Collection::EndThunk, &Collection::InsertThunk,
                                        &Collection::EraseThunk};
        return i_AddCollection<Element>(name, thunks, ThunkContext::Of(Collection{begin, end, insert, erase}),
                                        fixedSize);
    }

    // A member function, callable through Arguments; skipped when the name is taken.
    template <class F>
    requires std::is_member_function_pointer_v<F>
    bool AddMemberFunction(const std::string& name, F function)
    {
        if (m_Class->i_HasNamedField(name))
            return false;
        using S = Thunks::Signature<F>;
        auto* field = New::Construct<MemberFunction>(
            New::EngineAllocator(), &Thunks::InvokeMember<T, F>, ThunkContext::Of(function), S::k_Const,
            TypeOf<Thunks::RegisteredOf<typename S::Result>>(), Thunks::ArgumentTypes<typename S::Arguments>::Make(), name, TypeOf<T>());
        return m_Class->i_AddNamedField(field);
    }

    // A static function grouped under T; skipped when the name is taken.
    template <class F>
    requires std::is_function_v<std::remove_pointer_t<F>>
    bool AddStaticFunction(const std::string& name, F function) { return i_AddStaticFunction(m_Class, name, function); }

    // Attaches A to the named field of T; false when absent or refused.
    template <class A, class... Args>
    bool AddFieldAttribute(const std::string& fieldName, Args&&... args)
    {
        return m_Class->template AddFieldAttribute<A>(fieldName, std::forward<Args>(args)...);
    }

protected:
    template <class V>
    bool i_AddProperty(const std::string& name, MemberProperty::Getter getter, MemberProperty::Setter setter,
                       const ThunkContext& context)
    {
        auto* property = New::Construct<MemberProperty>(New::EngineAllocator(), getter, setter, context, TypeOf<V>(),
                                                        Qualifier{}, name, TypeOf<T>());
        Handle<NamedField> handle(static_cast<NamedField*>(property), &Class::i_Handle_NamedField_Deleter);
        return m_Class->i_AddNamedFieldHandle(handle);
    }
    template <class Element>
    bool i_AddCollection(const std::string& name, const MemberCollection::Thunks& thunks, const ThunkContext& context,
                         bool fixedSize)
    {
        auto* collection =
            New::Construct<MemberCollection>(New::EngineAllocator(), thunks, context, fixedSize,
                                             TypeOf<std::remove_cv_t<Element>>(), Qualifier{}, name, TypeOf<T>());
        Handle<NamedField> handle(static_cast<NamedField*>(collection), &Class::i_Handle_NamedField_Deleter);
        return m_Class->i_AddNamedFieldHandle(handle);
    }

    Handle<Class> m_Class;
};

namespace Thunks
{
// Finds the constant whose value, read as V, equals the variant's.
template <class V>
Handle<EnumConstant>& ConstantByValue(Handle<EnumConstant>& result, const Variant& value,
                                      const Enum::ConstantMap& constants)
{
    const V wanted = *VariantCast<V>(value.GetObject(), value.GetDataType());
    const bool byEnum = std::is_enum_v<V>;
    for (const auto& entry : constants)
    {
        RefVariant constant = byEnum ? entry.second->GetEnumValue() : entry.second->GetIntegralValue();
        if (*static_cast<const V*>(constant.GetData()) == wanted)
        {
            result = entry.second;
            return result;
        }
    }
    result.Reset();
    return result;
}
} // namespace Thunks

// The two constant lookups an enum registration installs: by a value of the
// enum E, and by an int (shared by every enum whose integral type is int).
template <class E>
Handle<EnumConstant>& FindEnumConstantByValue(Handle<EnumConstant>& result, const Variant& value,
                                              const Enum::ConstantMap& constants)
{
    return Thunks::ConstantByValue<E>(result, value, constants);
}

inline Handle<EnumConstant>& FindEnumConstantByIntegralValue(Handle<EnumConstant>& result, const Variant& value,
                                                             const Enum::ConstantMap& constants)
{
    return Thunks::ConstantByValue<int>(result, value, constants);
}

// Enums: integral type, lookups and constants.
template <class T>
class TypeModifierBase<2, T> : public TypeModifierBase<0, T>
{
public:
    explicit TypeModifierBase(const Handle<Enum>& enumType)
        : TypeModifierBase<0, T>(Handle<Primitive>(enumType)), m_Enum(enumType)
    {
    }

    const Handle<Enum>& GetEnum() const { return m_Enum; }

    // Sets the integral type I when the enum has none, and then installs the
    // two constant lookups; false (nothing installed) otherwise.
    template <class I = int>
    bool SetIntegralType()
    {
        if (!m_Enum->i_SetIntegralType(KindOf<I>()))
            return false;
        m_Enum->i_SetLookups(&Thunks::ConstantByValue<T>, &Thunks::ConstantByValue<I>);
        return true;
    }

    bool i_SetEnumUnderlyingInt() { return SetIntegralType<int>(); }

    // Marks the constants as bits that combine, so a file may give any union of them.
    void SetBitSet() { m_Enum->i_SetBitSet(true); }

    // A constant; false when the enum has one of that name.
    bool AddEnumConstant(const std::string& name, T value)
    {
        if (m_Enum->GetConstantByName(name).IsValid())
            return false;
        auto* constant = New::Construct<EnumConstant>(New::EngineAllocator(), static_cast<long long>(value), name,
                                                      Handle<Type>(m_Enum));
        Handle<EnumConstant> handle(constant, &Enum::i_Handle_EnumConstant_Deleter);
        return m_Enum->i_AddConstant(handle);
    }

    // Attaches A to the named constant; false when absent or refused.
    template <class A, class... Args>
    bool AddConstantAttribute(const std::string& constantName, Args&&... args)
    {
        Handle<EnumConstant> constant = m_Enum->GetConstantByName(constantName);
        return constant.IsValid() && constant->template AddAttribute<A>(std::forward<Args>(args)...);
    }

protected:
    Handle<Enum> m_Enum;
};

template <class T>
constexpr int k_ModifierKind = std::is_same_v<StaticKind<T>, Class>  ? 1
                               : std::is_same_v<StaticKind<T>, Enum> ? 2
                                                                     : 0;

// The modifier a type's registration body runs in; the body is its i_Register,
// specialised per type by VIREO_REGISTER_TYPE.
template <class T>
class TypeModifier : public TypeModifierBase<k_ModifierKind<T>, T>
{
public:
    explicit TypeModifier(const Handle<StaticKind<T>>& type) : TypeModifierBase<k_ModifierKind<T>, T>(type) {}
    void i_Register();
};

template <class T>
bool Primitive::AddDestructor()
{
    if (GetDestructor().IsValid())
        return false;
    auto* destructor = New::Construct<Destructor>(New::EngineAllocator(), TypeOf<T>(), &Thunks::Destroy<T>);
    return i_SetDestructor(Handle<Destructor>(destructor, &i_Handle_Destructor_Deleter));
}

template <auto F>
bool Class::AddFunction(const std::string& name)
{
    return i_AddStaticFunction(i_GetSelf(), name, F);
}

template <class E>
bool Enum::AddConstant(const std::string& name, E value)
{
    if (GetConstantByName(name).IsValid())
        return false;
    auto* constant = New::Construct<EnumConstant>(New::EngineAllocator(), static_cast<long long>(value), name,
                                                  Handle<Type>(Reflection::GetTypeByHash(GetTypeHash())));
    return i_AddConstant(Handle<EnumConstant>(constant, &i_Handle_EnumConstant_Deleter));
}

template <class I>
bool Enum::i_SetIntegralType()
{
    return i_SetIntegralType(KindOf<I>());
}

#pragma GCC visibility pop
} // namespace Vireo
