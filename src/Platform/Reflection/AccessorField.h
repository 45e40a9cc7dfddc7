#pragma once
#include "Reflection/Binder.h"
#include "Reflection/DataField.h"
#include "Reflection/ValVariant.h"

namespace Vireo
{
class Object;

// A named value of an object, read and written through accessors.
class AccessorField : public DataField, public Binder
{
public:
    using DataField::DataField;

    // The value of the property of object, by value; empty for a write-only property.
    virtual ValVariant Get(const Variant& object) const = 0;
    // Writes value into the property of object; false when read-only or value is
    // not of the property's type.
    virtual bool Set(const Variant& object, const Variant& value) const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool IsWriteOnly() const = 0;

    // The same on the bound object.
    ValVariant Get() const { return Get(GetBinding()); }
    bool Set(const Variant& value) const { return Set(GetBinding(), value); }

    // The bound object's value as an Object tree, and the reverse.
    Object ToObject() const;
    bool FromObject(const Object& object) const;
};
} // namespace Vireo
