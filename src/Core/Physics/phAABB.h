#pragma once

#include "phVec3.h"

// Axis-aligned box: lower corner, then upper corner.
struct phAABB
{
	phVec3 lower;
	phVec3 upper;

	// Surface area, the cost measure of the tree.
	float GetArea() const
	{
		phVec3 d = upper - lower;
		return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
	}

	phVec3 GetCenter() const { return 0.5f * (lower + upper); }

	// True when box lies inside this one; touching bounds count as inside.
	bool Contains(const phAABB& box) const
	{
		return lower.x <= box.lower.x && lower.y <= box.lower.y && lower.z <= box.lower.z &&
		       box.upper.x <= upper.x && box.upper.y <= upper.y && box.upper.z <= upper.z;
	}

	void Grow(float margin)
	{
		phVec3 r(margin, margin, margin);
		lower -= r;
		upper += r;
	}
};

inline phAABB phCombine(const phAABB& a, const phAABB& b) { return phAABB{phMin(a.lower, b.lower), phMax(a.upper, b.upper)}; }

// Boxes overlap unless one lower bound lies strictly above the other's upper bound; touching overlaps.
inline bool phTestOverlap(const phAABB& a, const phAABB& b)
{
	if (a.lower.x > b.upper.x || a.lower.y > b.upper.y || a.lower.z > b.upper.z)
		return false;
	if (b.lower.x > a.upper.x || b.lower.y > a.upper.y || b.lower.z > a.upper.z)
		return false;
	return true;
}
