/*
 * Forwards each collection operation to a function pointer supplied at registration, together with
 * the stored context. The owning object is passed in on every call, so one record serves all
 * instances of the class. Begin, End and Erase forward directly, while Insert checks the value
 * first.
 */
#pragma once
#include "Reflection/EnumerableField.h"
#include "Reflection/ThunkContext.h"

namespace Vireo
{
// A collection of a class, reached through its registered container accessors.
class MemberCollection : public EnumerableField
{
public:
    struct Thunks
    {
        EnumerableIterator (*Begin)(const ThunkContext&, const Variant& object);
        EnumerableIterator (*End)(const ThunkContext&, const Variant& object);
        EnumerableIterator (*Insert)(const ThunkContext&, const Variant& object, const EnumerableIterator& position,
                                     const Variant& value);
        EnumerableIterator (*Erase)(const ThunkContext&, const Variant& object, const EnumerableIterator& position);
    };

    // The flag also selects the owner kind, so fixedSize and the kind given to the base agree.
    MemberCollection(const Thunks& thunks, const ThunkContext& context, bool fixedSize, const Handle<Type>& elementType,
                     Qualifier qualifier, const std::string& name, const Handle<Type>& declaringType)
        : EnumerableField(ft_MemberCollection, fixedSize ? ok_FixedArray : ok_Collection, elementType, qualifier, name,
                          declaringType),
          m_Thunks(thunks), m_Context(context), m_FixedSize(fixedSize)
    {
    }

    using EnumerableField::Begin;
    using EnumerableField::End;
    using EnumerableField::Erase;
    using EnumerableField::Insert;
    // This override would hide the base overload without parameters; the using declarations keep
    // it callable, and it comes back here with the bound object.
    EnumerableIterator Begin(const Variant& object) const override { return m_Thunks.Begin(m_Context, object); }
    EnumerableIterator End(const Variant& object) const override { return m_Thunks.End(m_Context, object); }
    // Returns position unchanged, without calling the thunk, when the value is empty or not
    // assignable to the element type.
    EnumerableIterator Insert(const Variant& object, const EnumerableIterator& position,
                              const Variant& value) const override;
    EnumerableIterator Erase(const Variant& object, const EnumerableIterator& position) const override
    {
        return m_Thunks.Erase(m_Context, object, position);
    }
    bool IsFixedSize() const override { return m_FixedSize; }

private:
    Thunks m_Thunks;
    ThunkContext m_Context;
    bool m_FixedSize;
};
} // namespace Vireo
