/*
 * Bridges typed C++ members and the untyped variants of the reflection layer. Each thunk template
 * fixes its types at compile time but keeps a plain signature that can be stored as a function
 * pointer. When called, it fetches its callable from the ThunkContext, casts the object and
 * arguments out of their variants, makes the call and packs the result into a ValVariant, or into
 * an EnumerableIterator for collections. The type asked of the context comes from the template
 * arguments, so the context must have been filled with that same type.
 */
#pragma once
#include "Core/Core_TypeOf.h"
#include "Core/Core_VariantCast.h"
#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Reflection/EnumerableIterator.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ThunkContext.h"
#include "Reflection/ValVariant.h"

#include <array>
#include <functional>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

// The small callbacks the registration builders hand to the type store: each
// reaches its object through a variant (following a pointer, then moving to
// the registered class's part) and its accessors through the field's context.
namespace Vireo
{
#pragma GCC visibility push(hidden)
namespace Thunks
{
// Matches a bare Handle only, so const and references must be stripped before asking, as ElementOf
// does.
template <class T>
struct IsHandle : std::false_type
{
};
template <class T>
struct IsHandle<Handle<T>> : std::true_type
{
    using Pointee = T;
};

template <class T>
struct IsPair : std::false_type
{
};
// A may be const itself, so the std::pair<const Key, Value> entries of a map match too.
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type
{
};

// The object of class C a variant holds.
template <class C>
C& ObjectOf(const Variant& variant)
{
    return *VariantCast<C>(variant.GetObject(), variant.GetDataType());
}

// The value of type V an argument or value variant holds.
template <class V>
std::remove_cvref_t<V>& ValueOf(const Variant& variant)
{
    // The reference is non-const even when V is const, and it points at the variant's object, so
    // it must not outlive that object.
    return *VariantCast<std::remove_cvref_t<V>>(variant.GetObject(), variant.GetDataType());
}

// The registered type a parameter or result stands for: a pointer by its pointee.
template <class T>
using RegisteredOf = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<T>>>;

// A parameter of declared type P read from an argument: a pointer to the object
// for pointer parameters, a reference to the value otherwise.
template <class P>
decltype(auto) ArgumentOf(const Variant& variant)
{
    // For a const Foo* parameter this gives a plain Foo*, because RegisteredOf drops the pointer
    // and then the const; CallWith casts it back to the declared type.
    if constexpr (std::is_pointer_v<std::remove_cvref_t<P>>)
        return VariantCast<RegisteredOf<P>>(variant.GetObject(), variant.GetDataType());
    else
        return ValueOf<P>(variant);
}

// A by-value variant holding a pointer (indirection 3), typed by the pointee.
template <class P>
ValVariant PointerResult(P pointer)
{
    using Pointee = RegisteredOf<P>;
    ValVariant result;
    // Read from P, since Pointee has already lost its const; the qualifier is then the one place
    // that still records it.
    const bool isConst = std::is_const_v<std::remove_pointer_t<P>>;
    result.i_Reset(Handle<Primitive>(KindOf<Pointee>()), Qualifier{3, isConst ? 1u : 0u});
    Pointee* raw = const_cast<Pointee*>(pointer);
    // The payload is the pointer, not the object behind it, hence the address of raw and the value
    // ops of Pointee*.
    result.i_SetData(&raw, ValueOpsOf<Pointee*>());
    return result;
}

// A by-value variant of a result of declared type R (const when R is a const
// reference or a const value).
template <class R, class Value>
ValVariant MakeResult(Value&& value)
{
    using Bare = std::remove_cvref_t<Value>;
    // The declared type R decides first, because the value alone can mislead. If R is const Foo&,
    // the variant is made from a const Foo. If R is Foo but the value arrives as const Foo&, a
    // fresh Foo is made so that the const does not leak into the variant. Anything else is
    // forwarded, so a temporary can be moved.
    if constexpr (std::is_pointer_v<std::remove_cvref_t<R>>)
        return PointerResult<std::remove_cvref_t<R>>(value);
    else if constexpr (std::is_const_v<std::remove_reference_t<R>>)
        return ValVariant(static_cast<const Bare&>(value));
    else if constexpr (std::is_const_v<std::remove_reference_t<Value>>)
        return ValVariant(Bare(value));
    else
        return ValVariant(std::forward<Value>(value));
}

// ---- function signatures -------------------------------------------------
template <class F>
struct Signature;
// Result and Arguments are defined here once; the other forms inherit them and add Owner or
// k_Const.
template <class R, class... A>
struct Signature<R (*)(A...)>
{
    using Result = R;
    using Arguments = std::tuple<A...>;
    static constexpr bool k_Const = false;
};
// Since C++17 noexcept is part of a function's type, so without its own specialisation such a
// function would reach the undefined primary template and fail to compile.
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)>
{
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)>
{
    using Owner = C;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)>
{
    using Owner = C;
    // Hides the false inherited from the plain function form.
    static constexpr bool k_Const = true;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...) const>
{
};

// The registered parameter types of a tuple of parameters.
template <class Tuple>
struct ArgumentTypes;
template <class... A>
struct ArgumentTypes<std::tuple<A...>>
{
    // The comma fold runs left to right, so the list keeps the declared order: parameters (const
    // Foo&, Bar*) give the types of Foo and then Bar.
    static TypeList Make()
    {
        TypeList types;
        types.reserve(sizeof...(A));
        (types.push_back(TypeOf<RegisteredOf<A>>()), ...);
        return types;
    }
};

// Calls f with the arguments read as the parameter types; the object first for member functions.
template <class F, class... Leading, std::size_t... I>
decltype(auto) CallWith(const F& function, const Arguments& arguments, std::index_sequence<I...>, Leading&&... leading)
{
    using Parameters = typename Signature<F>::Arguments;
    // std::invoke takes the object from Leading as its first argument when the function is a
    // member. The cast restores the declared parameter type: an int& read from the variant becomes
    // a copy for an int parameter, and a Foo* becomes const Foo* where that was declared. One
    // argument is read for each parameter, so the caller must supply at least that many.
    return std::invoke(function, std::forward<Leading>(leading)...,
                       static_cast<std::tuple_element_t<I, Parameters>>(
                           ArgumentOf<std::tuple_element_t<I, Parameters>>(arguments[I].GetVariant()))...);
}

template <class F>
ValVariant InvokeStatic(const ThunkContext& context, const Arguments& arguments)
{
    using S = Signature<F>;
    constexpr auto count = std::tuple_size_v<typename S::Arguments>;
    const F& function = context.As<F>();
    // A void call leaves nothing to wrap, so it runs for its effect and a default-made ValVariant
    // is returned.
    if constexpr (std::is_void_v<typename S::Result>)
    {
        CallWith(function, arguments, std::make_index_sequence<count>());
        return {};
    }
    else
    {
        return MakeResult<typename S::Result>(CallWith(function, arguments, std::make_index_sequence<count>()));
    }
}

template <class T, class F>
ValVariant InvokeMember(const ThunkContext& context, const Arguments& arguments, const Variant& object)
{
    using S = Signature<F>;
    constexpr auto count = std::tuple_size_v<typename S::Arguments>;
    const F& function = context.As<F>();
    // The cast is to T, not to the function's Owner, so a member function inherited from a base
    // can be registered on the derived class; std::invoke makes the step to the base.
    T& self = ObjectOf<T>(object);
    if constexpr (std::is_void_v<typename S::Result>)
    {
        CallWith(function, arguments, std::make_index_sequence<count>(), self);
        return {};
    }
    else
    {
        return MakeResult<typename S::Result>(CallWith(function, arguments, std::make_index_sequence<count>(), self));
    }
}

// ---- constructors and destructor -----------------------------------------
template <class T, class... A, std::size_t... I>
void ConstructFrom(const Arguments& arguments, void* place, std::index_sequence<I...>)
{
    ::new (place) T(static_cast<A>(ValueOf<A>(arguments[I].GetVariant()))...);
}

// Builds a T in memory the caller owns, which must be large enough and aligned for T. A null place
// builds nothing.
template <class T, class... A>
void Construct(const Arguments& arguments, void* place)
{
    if (place == nullptr)
        return;
    // T() value-initialises, so the members of a plain struct without its own constructor start at
    // zero instead of being indeterminate.
    if constexpr (sizeof...(A) == 0)
        ::new (place) T();
    else
        ConstructFrom<T, A...>(arguments, place, std::index_sequence_for<A...>());
}

// Ends the object's life without releasing its memory, the counterpart of the placement new in
// Construct. For a trivially destructible T the body is empty.
template <class T>
void Destroy(const Variant& value)
{
    if constexpr (!std::is_trivially_destructible_v<T>)
    {
        void* object = value.GetObject();
        if (object != nullptr)
            ObjectOf<T>(value).~T();
    }
}

// ---- properties ------------------------------------------------------------
template <class G, class S>
struct AccessorPair
{
    // Getter and setter share one context object, so GetProperty and SetProperty must be
    // instantiated with the same G and S even though each uses just one of the two.
    G Getter;
    S Setter;
};

// The getter is asked on a const T, so for a data member of type int this is const int&, not int.
template <class T, class G>
using GetterResult = std::invoke_result_t<const G&, const T&>;

template <class T, class G, class S>
ValVariant GetProperty(const ThunkContext& context, const Variant& object)
{
    const auto& accessors = context.As<AccessorPair<G, S>>();
    // Reading goes through a const T, so a getter that needs a mutable object does not compile.
    const T& self = ObjectOf<T>(object);
    // A data member is copied as a plain value; an accessor's declared constness is kept.
    using R = std::conditional_t<std::is_member_object_pointer_v<G>, std::remove_cvref_t<GetterResult<T, G>>,
                                 GetterResult<T, G>>;
    // For an int data member the value arrives as const int& while R is int, so MakeResult copies
    // it into a non-const variant. A getter declared to return const Foo& keeps that as R and
    // gives a const one.
    return MakeResult<R>(std::invoke(accessors.Getter, self));
}

template <class T, class V, class G, class S>
void SetProperty(const ThunkContext& context, const Variant& object, const Variant& value)
{
    const auto& accessors = context.As<AccessorPair<G, S>>();
    T& self = ObjectOf<T>(object);
    const V& newValue = ValueOf<V>(value);
    // Invoking a data member pointer yields a reference to the member, which is assigned. Any
    // other setter is called with the object and the new value.
    if constexpr (std::is_member_object_pointer_v<S>)
        std::invoke(accessors.Setter, self) = newValue;
    else
        std::invoke(accessors.Setter, self, newValue);
}

// ---- collections -----------------------------------------------------------
// The element an iterator designates: a map entry's value, a handle's object.
template <class Element, class Reference>
decltype(auto) ElementOf(Reference&& reference)
{
    using Bare = std::remove_cvref_t<Reference>;
    // Peels layers until Element is reached. With std::map<int, Handle<Foo>> and Element Foo, the
    // pair gives its second, and the handle found there gives the Foo. If Element is Handle<Foo>,
    // the descent stops at the handle. A handle or pointer that gets dereferenced must not be
    // null.
    if constexpr (IsPair<Bare>::value && !std::is_same_v<Bare, std::remove_cvref_t<Element>>)
        return ElementOf<Element>(reference.second);
    else if constexpr (IsHandle<Bare>::value && !std::is_same_v<Bare, std::remove_cvref_t<Element>>)
        return *reference;
    else if constexpr (std::is_pointer_v<Bare> && !std::is_same_v<Bare, std::remove_cvref_t<Element>>)
        return *reference;
    else
        return std::forward<Reference>(reference);
}

// Operations on an iterator of type It kept in an untyped cell, for use through the function table
// that Ops returns. Apart from Holds, they trust the cell to contain an It.
template <class It, class Element>
struct IteratorThunks
{
    // The target is raw memory with the size and alignment listed in Ops; it must not already hold
    // a live iterator.
    static void CopyConstruct(void* target, const void* source) { ::new (target) It(*static_cast<const It*>(source)); }
    static void Destroy(void* cell) { static_cast<It*>(cell)->~It(); }
    static void Advance(void* cell) { ++*static_cast<It*>(cell); }
    static bool Equal(const void* a, const void* b) { return *static_cast<const It*>(a) == *static_cast<const It*>(b); }
    static RefVariant Dereference(const void* cell)
    {
        const It& position = *static_cast<const It*>(cell);
        auto&& element = ElementOf<Element>(*position);
        return RefVariant(element);
    }
    static const IteratorOps* Ops()
    {
        // A local static, so its address stays valid for iterators that keep it. There is one
        // table for each pair of It and Element, which is why the hash of It is stored as well.
        static const IteratorOps s_Ops{sizeof(It), alignof(It), &CopyConstruct, &Destroy,
                                       &Advance,   &Equal,      &Dereference,   TypeInfoHash<It>()};
        return &s_Ops;
    }
    static EnumerableIterator Wrap(const It& position) { return EnumerableIterator(Ops(), &position); }
    // Does not check the type, so Holds must have succeeded first.
    static It& Unwrap(const EnumerableIterator& iterator) { return *static_cast<It*>(iterator.i_GetCell()); }
    // Compares the hash instead of the table's address, because the same It used with another
    // Element has a different table.
    static bool Holds(const EnumerableIterator& iterator)
    {
        return iterator.IsValid() && iterator.i_GetOps()->IteratorHash == TypeInfoHash<It>();
    }
};

// Owner-supplied collection: begin, end, insert and erase callables on T.
template <class T, class Element, class B, class E, class I, class X>
struct CustomCollection
{
    // This struct is itself the context object, so the four thunks find their callables only when
    // it was stored under the same template arguments.
    B Begin;
    E End;
    I Insert;
    X Erase;

    using It = std::remove_cvref_t<std::invoke_result_t<const B&, T&>>;
    using Cells = IteratorThunks<It, Element>;

    // It is taken from what Begin returns, so the results of End, Insert and Erase must be of that
    // type or convert to it.
    static EnumerableIterator BeginThunk(const ThunkContext& context, const Variant& object)
    {
        return Cells::Wrap(std::invoke(context.As<CustomCollection>().Begin, ObjectOf<T>(object)));
    }
    static EnumerableIterator EndThunk(const ThunkContext& context, const Variant& object)
    {
        return Cells::Wrap(std::invoke(context.As<CustomCollection>().End, ObjectOf<T>(object)));
    }
    static EnumerableIterator InsertThunk(const ThunkContext& context, const Variant& object,
                                          const EnumerableIterator& position, const Variant& value)
    {
        // A position of another iterator type is handed back unchanged and nothing is inserted.
        if (!Cells::Holds(position))
            return position;
        // The owner's callable says where the element ended up. Callers should go on from the
        // returned position, since inserting may invalidate the one passed in.
        return Cells::Wrap(std::invoke(context.As<CustomCollection>().Insert, ObjectOf<T>(object),
                                       Cells::Unwrap(position), ValueOf<Element>(value)));
    }
    static EnumerableIterator EraseThunk(const ThunkContext& context, const Variant& object,
                                         const EnumerableIterator& position)
    {
        // Only the iterator's type is checked; the end position reaches the Erase callable like
        // any other.
        if (!Cells::Holds(position))
            return position;
        return Cells::Wrap(
            std::invoke(context.As<CustomCollection>().Erase, ObjectOf<T>(object), Cells::Unwrap(position)));
    }
};

// Built-in arrays and std::array work with std::begin and std::end but have no insert or erase, so
// the collection thunks must compile those calls out for them.
template <class C>
struct IsFixedContainer : std::is_array<C>
{
};
template <class E, std::size_t N>
struct IsFixedContainer<std::array<E, N>> : std::true_type
{
};

// The type an iterator dereferences to, without const or reference. For a std::map that is the
// whole std::pair<const Key, Value>, so ElementOf stops at the pair and insertion expects a pair
// as its value.
template <class C>
using ContainerElement = std::remove_cvref_t<decltype(*std::begin(std::declval<C&>()))>;

// A standard container (or array) reached through an accessor of T that gives
// a reference to it (a data member pointer, a member function, a lambda).
template <class T, class Access>
struct ContainerCollection
{
    // Has to give a reference to the container inside the object; each thunk calls it again, so it
    // must reach the same container every time for positions to stay comparable.
    Access Accessor;

    using Container = std::remove_reference_t<std::invoke_result_t<const Access&, T&>>;
    using It = decltype(std::begin(std::declval<Container&>()));
    using Element = ContainerElement<Container>;
    using Cells = IteratorThunks<It, Element>;
    // The const is stripped first, as a const std::array would not match the specialisation.
    static constexpr bool k_Fixed = IsFixedContainer<std::remove_cv_t<Container>>::value;

    static Container& Of(const ThunkContext& context, const Variant& object)
    {
        return std::invoke(context.As<ContainerCollection>().Accessor, ObjectOf<T>(object));
    }
    static EnumerableIterator BeginThunk(const ThunkContext& context, const Variant& object)
    {
        return Cells::Wrap(std::begin(Of(context, object)));
    }
    static EnumerableIterator EndThunk(const ThunkContext& context, const Variant& object)
    {
        return Cells::Wrap(std::end(Of(context, object)));
    }
    static EnumerableIterator InsertThunk(const ThunkContext& context, const Variant& object,
                                          const EnumerableIterator& position, const Variant& value)
    {
        if (!Cells::Holds(position))
            return position;
        Container& container = Of(context, object);
        // A copy, so the caller's position object is left as it was.
        It at = Cells::Unwrap(position);
        const Element& element = ValueOf<Element>(value);
        if constexpr (k_Fixed)
        {
            // An array keeps its size: the element at the position is overwritten,
            // and the end position writes nothing.
            if (at != std::end(container))
                *at = element;
            return Cells::Wrap(at);
        }
        else
        {
            // A sequence such as std::vector inserts before the position. For a std::map the
            // position is only a hint, and a key already present leaves the map unchanged and
            // returns the existing entry.
            return Cells::Wrap(container.insert(at, element));
        }
    }
    static EnumerableIterator EraseThunk(const ThunkContext& context, const Variant& object,
                                         const EnumerableIterator& position)
    {
        if (!Cells::Holds(position))
            return position;
        if constexpr (k_Fixed)
        {
            // An array cannot shrink, so the element stays and the position does not advance.
            return position;
        }
        else
        {
            Container& container = Of(context, object);
            It at = Cells::Unwrap(position);
            // Standard containers do not allow erasing at end, so that position is returned
            // untouched.
            if (at == std::end(container))
                return position;
            // For standard containers this is the element after the erased one, so a loop can
            // erase and continue without a separate step.
            return Cells::Wrap(container.erase(at));
        }
    }
};
} // namespace Thunks
#pragma GCC visibility pop
} // namespace Vireo
