#pragma once

#include <cstdint>

struct phMeshContact;
struct phShape;

// Finds a mesh contact by its shape pair in constant time: the broad phase offers a moving shape's
// pair with a large mesh again and again, and a walk of every mesh contact per offer adds up.
// Open addressing with linear probing; the slots come from the general allocator and double
// when more than half full.
class phMeshContactTable
{
public:
	phMeshContactTable() = default;
	~phMeshContactTable();
	phMeshContactTable(const phMeshContactTable&) = delete;
	phMeshContactTable& operator=(const phMeshContactTable&) = delete;

	phMeshContact* Find(const phShape* shapeA, const phShape* meshShape) const;
	// False when the table could not grow; the contact then is not found later.
	bool Insert(phMeshContact* meshContact);
	void Remove(const phMeshContact* meshContact);
	int GetCount() const { return count; }

private:
	uint32_t Home(const phShape* shapeA, const phShape* meshShape) const;
	bool Grow();

	phMeshContact** slots = nullptr;
	uint32_t capacity = 0; // a power of two, or 0
	int count = 0;
};
