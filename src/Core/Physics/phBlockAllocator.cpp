/*
 * Serves records from a free list whose links are stored in the unused records themselves.
 * Allocate takes the head and adds a page when the list is empty, Free puts a record back at the
 * head, and Clear drops pages and list together.
 */
#include "phBlockAllocator.h"

#include <cstdlib>

namespace
{
// Page header: next page, first element; the elements start one alignment step behind it.
struct PageHeader
{
	PageHeader* next;
	void* first;
};

// Records of a cache line or more start on a cache line.
size_t Alignment(int elementSize) { return elementSize >= 64 ? 64 : 16; }
}

phBlockAllocator::phBlockAllocator(int inElementSize, int inElementsPerPage)
{
	// A free record must have room for the link.
	int minimum = int(sizeof(void*));
	int size = inElementSize < minimum ? minimum : inElementSize;
	int alignment = int(Alignment(size));
	// Rounds up to the alignment: 40 bytes become 48, and 70 become 128.
	elementSize = (size + alignment - 1) & ~(alignment - 1);
	elementsPerPage = inElementsPerPage > 0 ? inElementsPerPage : 1;
}

phBlockAllocator::~phBlockAllocator() { Clear(); }

void* phBlockAllocator::Allocate()
{
	if (!freeList)
	{
		size_t alignment = Alignment(elementSize);
		size_t bytes = alignment + size_t(elementSize) * size_t(elementsPerPage);
		// The size is rounded because aligned_alloc expects a multiple of the alignment.
		PageHeader* page = static_cast<PageHeader*>(std::aligned_alloc(alignment, (bytes + alignment - 1) & ~(alignment - 1)));
		if (!page)
			return nullptr;
		char* first = reinterpret_cast<char*>(page) + alignment;
		page->next = static_cast<PageHeader*>(pages);
		page->first = first;
		pages = page;
		++pageCount;
		for (int i = 0; i < elementsPerPage; ++i)
		{
			char* element = first + size_t(i) * size_t(elementSize);
			*reinterpret_cast<void**>(element) = i + 1 < elementsPerPage ? element + elementSize : nullptr;
		}
		freeList = first;
	}
	void* element = freeList;
	freeList = *static_cast<void**>(element);
	return element;
}

void phBlockAllocator::Free(void* element)
{
	if (!element)
		return;
	*static_cast<void**>(element) = freeList;
	freeList = element;
}

void phBlockAllocator::Clear()
{
	PageHeader* page = static_cast<PageHeader*>(pages);
	while (page)
	{
		// Read first, since the link lies in the page being freed.
		PageHeader* next = page->next;
		std::free(page);
		page = next;
	}
	pages = nullptr;
	pageCount = 0;
	freeList = nullptr;
}
