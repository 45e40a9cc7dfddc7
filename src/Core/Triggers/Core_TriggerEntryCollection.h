#pragma once
#include <cstddef>
#include <vector>

namespace Vireo
{
class TriggerEntry;

// The entries of a trigger object in argument order, and which of them is the
// context entry (the object a member function or property is applied to).
class TriggerEntryCollection
{
public:
    TriggerEntryCollection();
    TriggerEntryCollection(const TriggerEntryCollection& other);
    TriggerEntryCollection(TriggerEntryCollection&& other) noexcept;
    TriggerEntryCollection& operator=(const TriggerEntryCollection& other);
    TriggerEntryCollection& operator=(TriggerEntryCollection&& other) noexcept;
    ~TriggerEntryCollection();

    // True when 0 <= ContextIndex < the number of entries.
    bool HasContext() const;
    // The context entry; check HasContext first.
    TriggerEntry& GetContext();
    const TriggerEntry& GetContext() const;
    int GetContextIndex() const { return ContextIndex; }
    // Appends entry as the context entry, or inserts it at the context position
    // (the former context entry moves up one); returns ContextIndex.
    int SetContext(const TriggerEntry& entry);

    std::size_t Size() const;
    // The entry at index, or null past the end.
    TriggerEntry* At(std::size_t index);
    const TriggerEntry* At(std::size_t index) const;

    std::vector<TriggerEntry> Values;
    // Position of the context entry in Values; -1 (or any position outside) means none.
    int ContextIndex = -1;
};
} // namespace Vireo
