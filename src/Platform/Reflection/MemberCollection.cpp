#include "Reflection/MemberCollection.h"

#include "Reflection/Primitive.h"

namespace Vireo
{
EnumerableIterator MemberCollection::Insert(const Variant& object, const EnumerableIterator& position,
                                            const Variant& value) const
{
    // An element of another type would be read as the element type.
    const Handle<Type>& elementType = GetDataType();
    if (value.GetData() == nullptr || !value.GetDataType().IsValid() || !elementType.IsValid() ||
        !value.GetDataType()->IsAssignableTo(*elementType))
        return position;
    return m_Thunks.Insert(m_Context, object, position, value);
}
} // namespace Vireo
