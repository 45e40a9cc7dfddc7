#pragma once

// Pool of equal-sized records taken from pages of the general allocator; freed records
// are reused most recently freed first.
class phBlockAllocator
{
public:
	// elementSize (bytes, rounded up to 16), elementsPerPage (records per page).
	phBlockAllocator(int elementSize, int elementsPerPage);
	~phBlockAllocator();
	phBlockAllocator(const phBlockAllocator&) = delete;
	phBlockAllocator& operator=(const phBlockAllocator&) = delete;

	// One record, or null when a new page cannot be had.
	void* Allocate();
	void Free(void* element);
	// Returns every page to the general allocator; all records become invalid.
	void Clear();

	int elementSize = 0;
	int elementsPerPage = 0;
	void* pages = nullptr;
	int pageCount = 0;
	void* freeList = nullptr;
};
