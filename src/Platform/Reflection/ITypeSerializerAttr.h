#pragma once
#include "Reflection/Attribute.h"
#include "Util/Object.h"

namespace Vireo
{
class Variant;

// On a type: replaces field-by-field conversion of the whole object.
class ITypeSerializerAttr : public IAttribute<ITypeSerializerAttr, 7, true, false>
{
public:
    virtual Object Serialize(const Variant& object) const = 0;
    virtual bool Deserialize(const Object& source, const Variant& object) const = 0;
};
} // namespace Vireo
