#pragma once
#include "Core/Core_RegistrationThunks.h"
#include "Reflection/EnumerableField.h"
#include "Reflection/IEnumerableElementSerializerAttr.h"

namespace Vireo
{
#pragma GCC visibility push(hidden)
namespace Detail
{
template <class F>
struct FirstParameter;
template <class R, class C, class P, class... A>
struct FirstParameter<R (C::*)(P, A...)>
{
    using Type = std::remove_cvref_t<P>;
};
template <class R, class C, class P, class... A>
struct FirstParameter<R (C::*)(P, A...) const>
{
    using Type = std::remove_cvref_t<P>;
};
} // namespace Detail

// The per-element writer and reader of one collection of C. SerializeFn is a
// member of C taking the element's position (the container's own iterator, or
// an EnumerableIterator) and returning the Object written under "__serialized".
// DeserializeFn is a member taking (const EnumerableField&, const Object&) that
// makes the element and returns its position (same iterator kinds).
template <class C, auto SerializeFn, auto DeserializeFn>
class MemberCollectionSerializerAttr : public IEnumerableElementSerializerAttr
{
    using Position = typename Detail::FirstParameter<decltype(SerializeFn)>::Type;
    static constexpr bool k_Native = !std::is_same_v<Position, EnumerableIterator>;

public:
    Object Serialize(const EnumerableField& field, const EnumerableIterator& position) const override
    {
        C& owner = Thunks::ObjectOf<C>(field.GetBinding());
        if constexpr (k_Native)
        {
            if (!position.IsValid() || position.i_GetOps()->IteratorHash != TypeInfoHash<Position>())
                return Object();
            return (owner.*SerializeFn)(*static_cast<Position*>(position.i_GetCell()));
        }
        else
        {
            return (owner.*SerializeFn)(position);
        }
    }
    EnumerableIterator Deserialize(const EnumerableField& field, const Object& element) const override
    {
        C& owner = Thunks::ObjectOf<C>(field.GetBinding());
        auto made = (owner.*DeserializeFn)(field, element);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(made)>, EnumerableIterator>)
        {
            return made;
        }
        else
        {
            // Carried in a position of the field's own kind.
            EnumerableIterator position = field.End(field.GetBinding());
            if (!position.IsValid() || position.i_GetOps()->IteratorHash != TypeInfoHash<decltype(made)>())
                return {};
            *static_cast<decltype(made)*>(position.i_GetCell()) = made;
            return position;
        }
    }
};
#pragma GCC visibility pop
} // namespace Vireo
