#pragma once

#include <cstdint>

// Last-in-first-out scratch memory for one step or query. The buffer is kept behind a
// pointer so a scene can live on a thread's stack. When the buffer is full, requests
// fall back to the general allocator; every result is 16-byte aligned.
class phStackAllocator
{
public:
	static constexpr int kDefaultSize = 50 * 1024 * 1024;

	struct Entry
	{
		char* data;
		int size;      // rounded size taken from the buffer, 0 for a fallback block
		bool usedHeap; // true when the block came from the general allocator
	};

	// size (bytes) of the buffer; 50 MiB for a scene.
	explicit phStackAllocator(int size = kDefaultSize);
	~phStackAllocator();
	phStackAllocator(const phStackAllocator&) = delete;
	phStackAllocator& operator=(const phStackAllocator&) = delete;

	// Returns size bytes, or null when neither the buffer nor the general allocator has room.
	void* Allocate(int size);
	// Gives back the most recent allocation.
	void Free();

	int GetEntryCount() const { return entryCount; }
	int GetOffset() const { return offset; }
	int GetCapacity() const { return capacity; }

	char* buffer = nullptr;
	Entry* entries = nullptr;
	int offset = 0;
	int entryCount = 0;
	int entryCapacity = 0;

private:
	int capacity = 0;
};
