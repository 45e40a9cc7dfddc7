#pragma once
#include "Reflection/Attribute.h"
#include "Reflection/EnumerableIterator.h"
#include "Util/Object.h"

namespace Vireo
{
class EnumerableField;

// On a collection: each element is written as {"__serialized": Serialize of
// its position, "__object": the element's own fields}. Reading hands the
// "__serialized" part to Deserialize, which makes the element and returns its
// position; the "__object" part is then read into that element. The field is
// bound to the owner during both calls.
class IEnumerableElementSerializerAttr : public IAttribute<IEnumerableElementSerializerAttr, 0x10, true, false>
{
public:
    virtual Object Serialize(const EnumerableField& field, const EnumerableIterator& position) const = 0;
    virtual EnumerableIterator Deserialize(const EnumerableField& field, const Object& element) const = 0;
};
} // namespace Vireo
