/*
 * Answers questions about a class's fields and bases: lookup by name, derivation, and the offset
 * from an object to one of its base parts. Offset queries pass through a small per-thread memo,
 * and i_GetOffsetTo and i_FindOffsetTo call each other up the base tree on a miss. A shared
 * generation number ties the memos to the current shape of the classes, so code that changes bases
 * or fields must call ShapeChanged afterwards.
 */
#include "Reflection/Class.h"

#include "Reflection/Function.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Reflection.h"

#include <atomic>
#include <cstdint>

namespace Vireo
{
namespace
{
// Base lookups answered per thread, so that fetching an entity's components
// does not walk every component's base tree again. Any change to a class's
// bases or fields (or a class coming or going) moves the generation on, which
// drops every memo at once.
std::atomic<std::uint32_t> s_BaseGeneration{1};

struct OffsetMemo
{
    // Compared by address only; a new class at a freed address cannot match, because destruction
    // and construction both move the generation on.
    const Class* Owner;
    std::uint32_t TypeHash;
    // Zero in untouched slots, while the counter starts at 1, so an empty slot doesn't pass for an
    // answer.
    std::uint32_t Generation;
    int Offset;
    // Failed searches are remembered as well, with false here.
    bool Found;
};

constexpr std::size_t k_MemoSlots = 256;
thread_local OffsetMemo t_OffsetMemo[k_MemoSlots];

OffsetMemo& MemoSlot(const Class* owner, std::uint32_t typeHash)
{
    // The shift drops address bits that alignment leaves mostly equal, and the fold below brings
    // high bits into the low eight that pick one of 256 slots. Two keys sharing a slot merely
    // evict each other, since the full key is checked on reading.
    const auto key = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(owner) >> 4) ^ (typeHash * 0x9E3779B1u);
    return t_OffsetMemo[(key ^ (key >> 16)) % k_MemoSlots];
}

void ShapeChanged() { s_BaseGeneration.fetch_add(1, std::memory_order_relaxed); }
}

Class::Class(std::uint32_t typeHash, const std::string& name) : Primitive(typeHash, name, tc_Class, ok_Class)
{
    ShapeChanged();
}

Class::~Class() { ShapeChanged(); }

// Depth first, and the first match wins, so a field here hides one of the same name in a base.
Handle<NamedField> Class::GetNamedField(const std::string& name, bool searchBases) const
{
    for (const Handle<NamedField>& field : m_NamedFields)
        if (field->GetName() == name)
            return field;
    if (searchBases)
    {
        for (const BaseEntry& base : m_Bases)
        {
            if (!base.Base.IsValid())
                continue;
            Handle<NamedField> found = base.Base->GetNamedField(name, true);
            if (found.IsValid())
                return found;
        }
    }
    return {};
}

Handle<MemberProperty> Class::GetMemberProperty(const std::string& name, bool searchBases) const
{
    // The kind is tested after the search by name: a nearer field of another kind ends the search,
    // even if a base has a property of that name.
    return GetNamedField(name, searchBases).DynamicCast<MemberProperty>();
}

Handle<MemberCollection> Class::GetMemberCollection(const std::string& name, bool searchBases) const
{
    return GetNamedField(name, searchBases).DynamicCast<MemberCollection>();
}

Handle<MemberFunction> Class::GetMemberFunction(const std::string& name, bool searchBases) const
{
    return GetNamedField(name, searchBases).DynamicCast<MemberFunction>();
}

Handle<Function> Class::GetFunction(const std::string& name, bool searchBases) const
{
    return GetNamedField(name, searchBases).DynamicCast<Function>();
}

Handle<LogicField> Class::GetLogicField(const std::string& name, bool searchBases) const
{
    return GetNamedField(name, searchBases).DynamicCast<LogicField>();
}

std::vector<Handle<Class>> Class::GetBaseClasses() const
{
    std::vector<Handle<Class>> bases;
    bases.reserve(m_Bases.size());
    for (const BaseEntry& base : m_Bases)
        bases.push_back(base.Base);
    return bases;
}

bool Class::i_AddBase(const Handle<Class>& base, int offset)
{
    if (!base.IsValid())
        return false;
    for (const BaseEntry& existing : m_Bases)
        if (existing.TypeHash == base->GetTypeHash())
            return false;
    m_Bases.push_back(BaseEntry{base->GetTypeHash(), base, offset});
    ShapeChanged();
    return true;
}

bool Class::i_IsDerivedFrom(std::uint32_t typeHash) const
{
    int offset = 0;
    // The class itself is ruled out first, since i_GetOffsetTo counts it as a match at offset 0.
    return typeHash != GetTypeHash() && i_GetOffsetTo(typeHash, offset);
}

bool Class::i_GetOffsetTo(std::uint32_t typeHash, int& offset) const
{
    if (typeHash == GetTypeHash())
    {
        offset = 0;
        return true;
    }
    // Read before the walk, so an answer found while the shape changes is filed under the old
    // generation and not reused.
    const std::uint32_t generation = s_BaseGeneration.load(std::memory_order_relaxed);
    OffsetMemo& memo = MemoSlot(this, typeHash);
    if (memo.Owner == this && memo.TypeHash == typeHash && memo.Generation == generation)
    {
        if (memo.Found)
            offset = memo.Offset;
        return memo.Found;
    }
    int found = 0;
    const bool derived = i_FindOffsetTo(typeHash, found);
    // Written only once the walk is over, as the nested calls for the bases may use this same
    // slot.
    memo = OffsetMemo{this, typeHash, generation, found, derived};
    if (derived)
        offset = found;
    return derived;
}

// Direct bases are all checked before any is descended into, so a direct base wins over the same
// type reached through another.
bool Class::i_FindOffsetTo(std::uint32_t typeHash, int& offset) const
{
    for (const BaseEntry& base : m_Bases)
    {
        if (base.TypeHash == typeHash)
        {
            offset = base.Offset;
            return true;
        }
    }
    for (const BaseEntry& base : m_Bases)
    {
        int inner = 0;
        if (base.Base.IsValid() && base.Base->i_GetOffsetTo(typeHash, inner))
        {
            // Offsets add up along the path: a base at 16 that holds the wanted part at 8 gives
            // 24.
            offset = base.Offset + inner;
            return true;
        }
    }
    return false;
}

std::uint32_t Class::i_GetShapeGeneration() { return s_BaseGeneration.load(std::memory_order_relaxed); }

bool Class::IsAssignableTo(const Type& other) const { return IsEqualTo(other) || i_IsDerivedFrom(other.GetTypeHash()); }

bool Class::i_AddNamedField(NamedField* field)
{
    if (field == nullptr)
        return false;
    // The handle takes ownership before the name is checked, so the caller must not use or delete
    // the pointer after a refusal.
    Handle<NamedField> handle(field, &i_Handle_NamedField_Deleter);
    return i_AddNamedFieldHandle(handle);
}

bool Class::i_AddNamedFieldHandle(const Handle<NamedField>& field)
{
    // Only this class's own names count, so a field may reuse the name of one in a base.
    if (!field.IsValid() || i_HasNamedField(field->GetName()))
        return false;
    m_NamedFields.push_back(field);
    i_AddField(field);
    ShapeChanged();
    return true;
}

bool Class::i_HasNamedField(const std::string& name) const { return GetNamedField(name, false).IsValid(); }

Handle<Class> Class::i_GetSelf() const { return Reflection::GetTypeByHash(GetTypeHash()).DynamicCast<Class>(); }

void Class::i_Clear()
{
    // Fields are cleared one by one before the list lets go, since a handle held elsewhere can
    // keep a field alive.
    for (Handle<NamedField>& field : m_NamedFields)
        if (field.IsValid())
            field->i_Clear();
    m_NamedFields.clear();
    m_Bases.clear();
    ShapeChanged();
    Primitive::i_Clear();
}

void Class::i_Handle_NamedField_Deleter(void* field) { New::Destroy(static_cast<NamedField*>(field)); }
} // namespace Vireo
