/*
 * A hash table of pointers keyed by the addresses in each contact's shape pair. Lookups, inserts
 * and removals start at the pair's home slot and step forward, wrapping round, until the entry or
 * a null slot turns up. The keys are read back from the contacts, so a contact's shapeA and
 * meshShape must not change while it is stored. The table owns its slot array but not the
 * contacts.
 */
#include "phMeshContactTable.h"

#include <cstdlib>

#include "phMeshContact.h"

phMeshContactTable::~phMeshContactTable() { std::free(slots); }

uint32_t phMeshContactTable::Home(const phShape* shapeA, const phShape* meshShape) const
{
	uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(shapeA)) * 0x9E3779B97F4A7C15ull ^
	               uint64_t(reinterpret_cast<uintptr_t>(meshShape)) * 0xC2B2AE3D27D4EB4Full;
	// The mask stands in for a modulo only because capacity is a power of two; it must not be 0
	// here.
	return uint32_t(key >> 32) & (capacity - 1);
}

phMeshContact* phMeshContactTable::Find(const phShape* shapeA, const phShape* meshShape) const
{
	if (capacity == 0)
		return nullptr;
	for (uint32_t i = Home(shapeA, meshShape);; i = (i + 1) & (capacity - 1))
	{
		phMeshContact* mc = slots[i];
		if (!mc)
			return nullptr;
		if (mc->shapeA == shapeA && mc->meshShape == meshShape)
			return mc;
	}
}

bool phMeshContactTable::Grow()
{
	uint32_t oldCapacity = capacity;
	phMeshContact** old = slots;
	uint32_t newCapacity = oldCapacity ? 2 * oldCapacity : 64;
	phMeshContact** grown = static_cast<phMeshContact**>(std::calloc(newCapacity, sizeof(phMeshContact*)));
	if (!grown)
		return false;
	slots = grown;
	capacity = newCapacity;
	for (uint32_t i = 0; i < oldCapacity; ++i)
	{
		if (!old[i])
			continue;
		uint32_t j = Home(old[i]->shapeA, old[i]->meshShape);
		while (slots[j])
			j = (j + 1) & (capacity - 1);
		slots[j] = old[i];
	}
	std::free(old);
	return true;
}

bool phMeshContactTable::Insert(phMeshContact* mc)
{
	// Keeping at least half the slots null ends every probe. With 64 slots, the 33rd insert gives
	// 66 > 64 and grows first.
	if (uint32_t(count + 1) * 2 > capacity && !Grow())
		return false;
	uint32_t i = Home(mc->shapeA, mc->meshShape);
	while (slots[i])
		i = (i + 1) & (capacity - 1);
	slots[i] = mc;
	++count;
	return true;
}

void phMeshContactTable::Remove(const phMeshContact* mc)
{
	if (capacity == 0)
		return;
	uint32_t i = Home(mc->shapeA, mc->meshShape);
	while (slots[i] && slots[i] != mc)
		i = (i + 1) & (capacity - 1);
	if (!slots[i])
		return;
	// Backward shift: later entries of the run move up so no probe stops early at the gap.
	slots[i] = nullptr;
	--count;
	for (uint32_t j = (i + 1) & (capacity - 1); slots[j]; j = (j + 1) & (capacity - 1))
	{
		uint32_t home = Home(slots[j]->shapeA, slots[j]->meshShape);
		// The entry at j may fill the gap at i unless its home lies cyclically in (i, j].
		bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
		// With 64 slots, gap 62 and entry at 1, home 63 stays but home 62 moves back.
		if (stays)
			continue;
		slots[i] = slots[j];
		slots[j] = nullptr;
		i = j;
	}
}
