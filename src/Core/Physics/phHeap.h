#pragma once

#include <cstddef>
#include <cstdint>

// First-fit allocator over one large block, merging free neighbours. Holds bodies,
// shapes, hulls, meshes and mesh-contact triangle lists. Every block is a multiple
// of 16 bytes and every result is 16-byte aligned.
class phHeap
{
public:
	static constexpr int kDefaultSize = 20 * 1024 * 1024;
	static constexpr int kAlignment = 16;

	// Header in front of every block, in use or free. Padded to 32 bytes so results stay aligned.
	struct BlockHeader
	{
		BlockHeader* next;  // following block in address order, or null
		BlockHeader* prev;  // preceding block, or null
		int64_t size;       // bytes of the block including this header
		int64_t freeIndex;  // index of its free entry, -1 while in use
	};
	static_assert(sizeof(BlockHeader) % kAlignment == 0);

	struct FreeEntry
	{
		BlockHeader* block;
		int64_t size;
	};

	// size (bytes) of the managed block; 20 MiB for a scene.
	explicit phHeap(int size = kDefaultSize);
	~phHeap();
	phHeap(const phHeap&) = delete;
	phHeap& operator=(const phHeap&) = delete;

	// Returns a 16-byte aligned block of at least size bytes, or null when no free block is large enough.
	void* Allocate(int size);
	// Returns a block to the heap, merging it with free neighbours; null is ignored.
	void Free(void* p);

	// Bytes available in the largest free block, header excluded.
	int GetLargestFree() const;
	// Sum of the sizes of all free blocks, headers included.
	int64_t GetFreeBytes() const;
	int64_t GetCapacity() const { return capacity; }

	char* memory = nullptr;
	FreeEntry* freeList = nullptr;
	int freeCount = 0;
	int freeCapacity = 0;

private:
	void RemoveEntry(int64_t index);
	bool AppendEntry(BlockHeader* block, int64_t size);

	int64_t capacity = 0;
};
