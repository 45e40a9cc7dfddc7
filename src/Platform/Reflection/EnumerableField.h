#pragma once
#include "Reflection/Binder.h"
#include "Reflection/DataField.h"
#include "Reflection/EnumerableIterator.h"

namespace Vireo
{
class Object;

// A named collection of an object: begin, end, insert before a position and
// erase at a position. A fixed-size collection (an array) keeps its elements:
// insert overwrites the element at the position and erase changes nothing.
class EnumerableField : public DataField, public Binder
{
public:
    using DataField::DataField;

    virtual EnumerableIterator Begin(const Variant& object) const = 0;
    virtual EnumerableIterator End(const Variant& object) const = 0;
    virtual EnumerableIterator Insert(const Variant& object, const EnumerableIterator& position,
                                      const Variant& value) const = 0;
    virtual EnumerableIterator Erase(const Variant& object, const EnumerableIterator& position) const = 0;
    virtual bool IsFixedSize() const = 0;

    EnumerableIterator Begin() const { return Begin(GetBinding()); }
    EnumerableIterator End() const { return End(GetBinding()); }
    EnumerableIterator Insert(const EnumerableIterator& position, const Variant& value) const
    {
        return Insert(GetBinding(), position, value);
    }
    EnumerableIterator Erase(const EnumerableIterator& position) const { return Erase(GetBinding(), position); }

    // The bound object's collection as an array, and the reverse.
    Object ToObject() const;
    bool FromObject(const Object& object) const;
};
} // namespace Vireo
