/*
 * Keeps the arguments of a trigger object in one vector and marks the context entry by position,
 * so that index must move with the entries. Growing the vector through SetContext can invalidate
 * references and pointers obtained earlier from GetContext or At.
 */
#include "Core/Triggers/Core_TriggerEntryCollection.h"

#include "Core/Core_Registration.h"
#include "Core/Triggers/Core_TriggerEntry.h"

VIREO_REGISTER_TYPE(Vireo::TriggerEntryCollection, "TriggerEntryCollection")
{
    AddValueLifetime();
    AddCollection("Values", &Vireo::TriggerEntryCollection::Values);
    AddProperty("ContextIndex", &Vireo::TriggerEntryCollection::ContextIndex);
}

namespace Vireo
{
// These members are defined here because copying or destroying the vector needs the complete
// TriggerEntry, which the header merely declares.
TriggerEntryCollection::TriggerEntryCollection() = default;
TriggerEntryCollection::TriggerEntryCollection(const TriggerEntryCollection& other) = default;
TriggerEntryCollection::TriggerEntryCollection(TriggerEntryCollection&& other) noexcept = default;
TriggerEntryCollection& TriggerEntryCollection::operator=(const TriggerEntryCollection& other) = default;
TriggerEntryCollection& TriggerEntryCollection::operator=(TriggerEntryCollection&& other) noexcept = default;
TriggerEntryCollection::~TriggerEntryCollection() = default;

bool TriggerEntryCollection::HasContext() const
{
    return ContextIndex >= 0 && static_cast<std::size_t>(ContextIndex) < Values.size();
}

// The index is not checked: with ContextIndex at -1 the cast gives a huge position and the access
// is undefined.
TriggerEntry& TriggerEntryCollection::GetContext() { return Values[static_cast<std::size_t>(ContextIndex)]; }

const TriggerEntry& TriggerEntryCollection::GetContext() const
{
    return Values[static_cast<std::size_t>(ContextIndex)];
}

int TriggerEntryCollection::SetContext(const TriggerEntry& entry)
{
    if (!HasContext())
    {
        // The index is taken before the append: with three entries the new one lands at position
        // 3.
        ContextIndex = static_cast<int>(Values.size());
        Values.push_back(entry);
    }
    else
    {
        // For entries a, b, c with ContextIndex 1, inserting x gives a, x, b, c and still returns
        // 1.
        Values.insert(Values.begin() + ContextIndex, entry);
    }
    return ContextIndex;
}

std::size_t TriggerEntryCollection::Size() const { return Values.size(); }

TriggerEntry* TriggerEntryCollection::At(std::size_t index) { return index < Values.size() ? &Values[index] : nullptr; }

const TriggerEntry* TriggerEntryCollection::At(std::size_t index) const
{
    return index < Values.size() ? &Values[index] : nullptr;
}
} // namespace Vireo
