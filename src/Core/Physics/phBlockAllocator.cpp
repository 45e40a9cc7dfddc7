#include "phBlockAllocator.h"

#include <cstdlib>

namespace
{
// Page header: next page, first element; padded so elements stay 16-byte aligned.
struct PageHeader
{
	PageHeader* next;
	void* first;
};
static_assert(sizeof(PageHeader) == 16);
}

phBlockAllocator::phBlockAllocator(int inElementSize, int inElementsPerPage)
{
	int minimum = int(sizeof(void*));
	elementSize = ((inElementSize < minimum ? minimum : inElementSize) + 15) & ~15;
	elementsPerPage = inElementsPerPage > 0 ? inElementsPerPage : 1;
}

phBlockAllocator::~phBlockAllocator() { Clear(); }

void* phBlockAllocator::Allocate()
{
	if (!freeList)
	{
		size_t bytes = sizeof(PageHeader) + size_t(elementSize) * size_t(elementsPerPage);
		PageHeader* page = static_cast<PageHeader*>(std::aligned_alloc(16, (bytes + 15) & ~size_t(15)));
		if (!page)
			return nullptr;
		char* first = reinterpret_cast<char*>(page + 1);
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
		PageHeader* next = page->next;
		std::free(page);
		page = next;
	}
	pages = nullptr;
	pageCount = 0;
	freeList = nullptr;
}
