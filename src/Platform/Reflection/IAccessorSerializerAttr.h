#pragma once
#include "Reflection/Attribute.h"
#include "Util/Object.h"

namespace Vireo
{
class AccessorField;
class Variant;

// On a property: writes and reads that one property in a form of its own.
class IAccessorSerializerAttr : public IAttribute<IAccessorSerializerAttr, 0x40, true, false>
{
public:
    virtual Object Serialize(const AccessorField& field, const Variant& owner) const = 0;
    virtual bool Deserialize(const AccessorField& field, const Variant& owner, const Object& source) const = 0;
};
} // namespace Vireo
