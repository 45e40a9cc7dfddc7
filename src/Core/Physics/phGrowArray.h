#pragma once

#include <cstdlib>

// Doubles an array of plain records in the general heap (64 entries for an empty one), keeping
// its entries; false, with nothing changed, when the memory cannot be had.
template <typename T>
bool phGrowArray(T*& array, int& capacity)
{
	int newCapacity = capacity > 0 ? 2 * capacity : 64;
	T* grown = static_cast<T*>(std::realloc(array, sizeof(T) * size_t(newCapacity)));
	if (!grown)
		return false;
	array = grown;
	capacity = newCapacity;
	return true;
}
