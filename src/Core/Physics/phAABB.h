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

// Separating-axis test of the segment p1 -> p2 against a box: the three box axes and the three
// cross products with the segment, the latter with a small allowance.
inline bool phTestSegmentOverlap(const phVec3& p1, const phVec3& p2, const phAABB& box)
{
	phVec3 d = p2 - p1;
	phVec3 ad = phAbs(d);
	phVec3 D = (p1 + p2) - (box.lower + box.upper);
	phVec3 E = box.upper - box.lower;
	if (std::fabs(D.x) > E.x + ad.x || std::fabs(D.y) > E.y + ad.y || std::fabs(D.z) > E.z + ad.z)
		return false;
	const float eps = 0.000001f;
	if (std::fabs(d.z * D.y - d.y * D.z) > E.z * (ad.y + eps) + E.y * (ad.z + eps))
		return false;
	if (std::fabs(d.x * D.z - d.z * D.x) > E.z * (ad.x + eps) + E.x * (ad.z + eps))
		return false;
	if (std::fabs(d.y * D.x - d.x * D.y) > E.x * (ad.y + eps) + E.y * (ad.x + eps))
		return false;
	return true;
}
