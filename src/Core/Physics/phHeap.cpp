#include "phHeap.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int64_t kHeaderSize = sizeof(phHeap::BlockHeader);
// A rest smaller than this cannot hold a header and a minimal payload.
constexpr int64_t kMinBlock = kHeaderSize + phHeap::kAlignment;

int64_t RoundUp(int64_t size) { return (size + phHeap::kAlignment - 1) & ~int64_t(phHeap::kAlignment - 1); }
}

phHeap::phHeap(int size)
{
	capacity = RoundUp(size < kMinBlock ? kMinBlock : size);
	memory = static_cast<char*>(std::malloc(size_t(capacity)));
	freeCapacity = 1024;
	freeList = static_cast<FreeEntry*>(std::malloc(sizeof(FreeEntry) * size_t(freeCapacity)));
	if (!memory || !freeList)
	{
		std::free(memory);
		std::free(freeList);
		memory = nullptr;
		freeList = nullptr;
		freeCapacity = 0;
		capacity = 0;
		return;
	}
	BlockHeader* header = reinterpret_cast<BlockHeader*>(memory);
	header->next = nullptr;
	header->prev = nullptr;
	header->size = capacity;
	header->freeIndex = 0;
	freeList[0] = {header, capacity};
	freeCount = 1;
}

phHeap::~phHeap()
{
	std::free(memory);
	std::free(freeList);
}

void* phHeap::Allocate(int size)
{
	if (size < 0)
		return nullptr;
	int64_t need = RoundUp(size) + kHeaderSize;
	int chosen = -1;
	for (int i = 0; i < freeCount; ++i)
	{
		if (freeList[i].size >= need)
		{
			chosen = i;
			break;
		}
	}
	if (chosen < 0)
		return nullptr;

	BlockHeader* block = freeList[chosen].block;
	int64_t rest = freeList[chosen].size - need;
	if (rest < kMinBlock)
	{
		// Near or exact fit: the whole free block is handed out and its entry leaves the list.
		block->size = freeList[chosen].size;
		RemoveEntry(chosen);
	}
	else
	{
		BlockHeader* restHeader = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + need);
		restHeader->next = block->next;
		restHeader->prev = block;
		restHeader->size = rest;
		restHeader->freeIndex = chosen;
		if (block->next)
			block->next->prev = restHeader;
		block->next = restHeader;
		block->size = need;
		freeList[chosen] = {restHeader, rest};
	}
	block->freeIndex = -1;
	return reinterpret_cast<char*>(block) + kHeaderSize;
}

void phHeap::Free(void* p)
{
	if (!p)
		return;
	BlockHeader* h = reinterpret_cast<BlockHeader*>(static_cast<char*>(p) - kHeaderSize);
	BlockHeader* n = h->next;
	BlockHeader* v = h->prev;
	bool nextFree = n && n->freeIndex >= 0;
	bool prevFree = v && v->freeIndex >= 0;

	if (prevFree)
	{
		// The previous free block takes this one in.
		v->next = n;
		if (n)
			n->prev = v;
		v->size += h->size;
		freeList[v->freeIndex].size = v->size;
		if (nextFree)
		{
			// The next block's entry takes over the merged block and the previous one's goes, so
			// the free list keeps the order first fit searches in.
			int64_t previousIndex = v->freeIndex;
			int64_t nextIndex = n->freeIndex;
			v->size += n->size;
			v->next = n->next;
			if (n->next)
				n->next->prev = v;
			freeList[nextIndex] = {v, v->size};
			v->freeIndex = nextIndex;
			// The previous entry now names the absorbed header, which nothing reads again.
			freeList[previousIndex].block = n;
			RemoveEntry(previousIndex);
		}
	}
	else if (nextFree)
	{
		int64_t index = n->freeIndex;
		h->size += n->size;
		h->next = n->next;
		if (n->next)
			n->next->prev = h;
		h->freeIndex = index;
		freeList[index] = {h, h->size};
	}
	else
	{
		AppendEntry(h, h->size);
	}
}

void phHeap::RemoveEntry(int64_t index)
{
	freeList[index].block->freeIndex = -1;
	--freeCount;
	if (index != freeCount)
	{
		freeList[index] = freeList[freeCount];
		freeList[index].block->freeIndex = index;
	}
}

bool phHeap::AppendEntry(BlockHeader* block, int64_t size)
{
	if (freeCount == freeCapacity)
	{
		int newCapacity = freeCapacity * 2;
		FreeEntry* grown = static_cast<FreeEntry*>(std::realloc(freeList, sizeof(FreeEntry) * size_t(newCapacity)));
		if (!grown)
		{
			// Without room to track it the block stays unusable rather than corrupting the list.
			block->freeIndex = -1;
			return false;
		}
		freeList = grown;
		freeCapacity = newCapacity;
	}
	block->freeIndex = freeCount;
	freeList[freeCount++] = {block, size};
	return true;
}

int phHeap::GetLargestFree() const
{
	int64_t largest = 0;
	for (int i = 0; i < freeCount; ++i)
		if (freeList[i].size - kHeaderSize > largest)
			largest = freeList[i].size - kHeaderSize;
	return int(largest);
}

int64_t phHeap::GetFreeBytes() const
{
	int64_t total = 0;
	for (int i = 0; i < freeCount; ++i)
		total += freeList[i].size;
	return total;
}
