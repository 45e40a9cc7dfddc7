/*
 * Out-of-line half of an owning value: it copies, builds and destroys objects through the ValueOps
 * table of their type. Storage is picked first, then filled, and m_Data is set last, so a non-null
 * m_Data means a finished value that Clear must dispose of. m_OnHeap is already set when storage
 * is picked, which is why the failure paths free the block and reset the flag themselves.
 */
#include "Reflection/ValVariant.h"

#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Reflection/Destructor.h"
#include "Reflection/Primitive.h"

namespace Vireo
{
ValVariant& ValVariant::i_Assign(const ValVariant& other)
{
    if (this == &other)
        return *this;
    // A small plain value cannot fail to copy: the old one goes first, then the inline copy runs.
    if (other.m_Data != nullptr && other.m_Ops != nullptr && other.m_Ops->Trivial && i_FitsInline(*other.m_Ops))
    {
        // Clear leaves m_Data null, so operator= takes its inline path instead of calling back
        // into i_Assign.
        Clear();
        return operator=(other);
    }
    // Nothing to keep when this holds no value: the copy is made in place.
    if (m_Data == nullptr)
    {
        m_DataType = other.m_DataType;
        m_Qualifier = other.m_Qualifier;
        m_Ops = nullptr;
        if (other.m_Data != nullptr)
            i_CopyIn(other.m_Data, other.m_Ops);
        return *this;
    }
    // If this copy throws, the old value, type and qualifier are still intact; the move that
    // follows is noexcept.
    ValVariant copy(other);
    *this = std::move(copy);
    return *this;
}

ValVariant ValVariant::CopyOf(const Variant& other)
{
    if (const auto* value = dynamic_cast<const ValVariant*>(&other))
        return *value;
    ValVariant copy;
    copy.i_Reset(other.GetDataType(), Qualifier{0, other.GetQualifier().Constness});
    copy.i_SetData(other.GetObject());
    return copy;
}

void ValVariant::i_ClearSlow()
{
    if (m_Ops != nullptr && !m_Ops->Trivial)
        m_Ops->Destroy(m_Data);
    if (m_OnHeap)
        New::Free(m_Data);
    m_Data = nullptr;
    m_OnHeap = false;
}

void* ValVariant::i_Storage(std::size_t size, std::size_t align)
{
    // A 48-byte value aligned to 16 still fits inline; a 56-byte one goes to the heap.
    if (size <= k_InlineSize && align <= k_InlineAlign)
    {
        m_OnHeap = false;
        return m_Inline;
    }
    m_OnHeap = true;
    return New::Allocate(New::EngineAllocator(), size);
}

void ValVariant::i_SetData(const void* data)
{
    const ValueOps* ops = m_DataType.IsValid() ? m_DataType->i_GetValueOps() : nullptr;
    i_SetData(data, ops);
}

void ValVariant::i_CopyInSlow(const void* data, const ValueOps* ops)
{
    void* storage = i_Storage(ops->Size, ops->Align);
    try
    {
        ops->Copy(storage, data);
    }
    catch (...)
    {
        // m_Data is still null here, so a later Clear would not free this block.
        if (m_OnHeap)
            New::Free(storage);
        m_OnHeap = false;
        throw;
    }
    m_Data = storage;
}

bool ValVariant::Reconstruct(const Handle<Primitive>& type, const Arguments& arguments)
{
    // The old value goes before any check, so a false return leaves the variant empty but still
    // carrying type.
    i_Reset(type, Qualifier{});
    if (!type.IsValid())
        return false;
    const ValueOps* ops = type->i_GetValueOps();
    Handle<Constructor> constructor;
    for (const Handle<Constructor>& candidate : type->GetConstructors())
    {
        const TypeList& parameters = candidate->GetArgumentTypes();
        // With two arguments, default constructors and those without exactly two parameters are
        // passed over; the first candidate whose parameters accept both argument types wins.
        bool matches = arguments.Empty() ? candidate->IsDefault()
                                         : !candidate->IsDefault() && parameters.size() == arguments.Size();
        for (std::size_t i = 0; matches && !arguments.Empty() && i < parameters.size(); ++i)
        {
            const Handle<Primitive>& given = arguments[i].GetVariant().GetDataType();
            matches = given.IsValid() && parameters[i].IsValid() && given->IsAssignableTo(*parameters[i]);
        }
        if (matches)
        {
            constructor = candidate;
            break;
        }
    }
    if (ops == nullptr || !constructor.IsValid())
        return false;
    void* storage = i_Storage(ops->Size, ops->Align);
    bool built = false;
    try
    {
        built = constructor->Construct(arguments, storage);
    }
    catch (...)
    {
        if (m_OnHeap)
            New::Free(storage);
        m_OnHeap = false;
        throw;
    }
    // No object is taken to exist after a false result, so the storage is freed without Destroy.
    if (!built)
    {
        if (m_OnHeap)
            New::Free(storage);
        m_OnHeap = false;
        return false;
    }
    m_Ops = ops;
    m_Data = storage;
    return true;
}
} // namespace Vireo
