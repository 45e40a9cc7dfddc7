/*
 * Hands out scratch blocks by moving an offset through one buffer, with an entry per block so that
 * Free can undo the latest one. Blocks that do not fit come from aligned_alloc and leave the
 * offset alone. Blocks must therefore be given back in reverse order.
 */
#include "phStackAllocator.h"

#include <cassert>
#include <cstdlib>

phStackAllocator::phStackAllocator(int size)
{
	capacity = size > 0 ? (size & ~15) : 0;
	buffer = static_cast<char*>(std::malloc(size_t(capacity > 0 ? capacity : 16)));
	if (!buffer)
		capacity = 0;
	entryCapacity = 64;
	entries = static_cast<Entry*>(std::malloc(sizeof(Entry) * size_t(entryCapacity)));
	if (!entries)
		entryCapacity = 0;
}

phStackAllocator::~phStackAllocator()
{
	while (entryCount > 0)
		Free();
	std::free(entries);
	std::free(buffer);
}

void* phStackAllocator::Allocate(int size)
{
	if (size < 0)
		return nullptr;
	if (entryCount == entryCapacity)
	{
		// The entry array grows before any memory is taken, so a failure here changes nothing.
		int newCapacity = entryCapacity > 0 ? entryCapacity * 2 : 64;
		Entry* grown = static_cast<Entry*>(std::realloc(entries, sizeof(Entry) * size_t(newCapacity)));
		if (!grown)
			return nullptr;
		entries = grown;
		entryCapacity = newCapacity;
	}
	// Rounded up to 16 in 64 bits, so a size near INT_MAX cannot overflow; 20 becomes 32.
	int64_t rounded = (int64_t(size) + 15) & ~int64_t(15);
	Entry& entry = entries[entryCount];
	if (int64_t(offset) + rounded <= capacity)
	{
		entry.data = buffer + offset;
		entry.size = int(rounded);
		entry.usedHeap = false;
		offset += int(rounded);
	}
	else
	{
		entry.data = static_cast<char*>(std::aligned_alloc(16, size_t(rounded > 0 ? rounded : 16)));
		if (!entry.data)
			return nullptr;
		entry.size = 0;
		entry.usedHeap = true;
	}
	++entryCount;
	return entry.data;
}

void phStackAllocator::Free()
{
	assert(entryCount > 0);
	if (entryCount == 0)
		return;
	Entry& entry = entries[--entryCount];
	if (entry.usedHeap)
		std::free(entry.data);
	else
		offset -= entry.size;
}
