/*
 * Finds the closest points of two convex vertex sets with the GJK algorithm, by looking for the
 * point nearest the origin among the differences wB - wA. phDistance starts from one vertex pair,
 * then repeatedly reduces the simplex to the part nearest the origin, takes a direction from there
 * towards the origin and adds the support pair furthest along it. The Solve functions pick that
 * part and leave weights that count only after division by the simplex's divisor. The same weights
 * finally blend a point on each shape. Each proxy must be filled by Set and paired with the
 * transform for its frame before the query.
 */
#include "phDistance.h"

#include <algorithm>
#include <cstring>

#include "phHull.h"
#include "phMeshData.h"
#include "phShape.h"
#include "phShapeDef.h"

namespace
{
// The square of kEpsilon, for comparison with squared lengths.
constexpr float kEpsilonSquared = 1.4210855e-14f;
constexpr float kEpsilon = 1.1920929e-7f;
// The closest point counts as the origin within a few roundings of the simplex's size.
constexpr float kTouchingSquared = (4.0f * kEpsilon) * (4.0f * kEpsilon);

// Edge weights: of wi is (wj - wi)·wj, of wj is (wi - wj)·wi.
inline float EdgeWeight(const phVec3& wi, const phVec3& wj) { return phDot(wj - wi, wj); }

// Three-vertex weight of wi with the other two wj, wk.
inline float FaceWeight(const phVec3& n, const phVec3& wj, const phVec3& wk) { return phDot(n, phCross(wj, wk)); }

void SetVertex(phSimplexVertex& v, const phSimplexVertex& from, float weight)
{
	v = from;
	v.a = weight;
}

void Reduce1(phSimplex& s, const phSimplexVertex& a)
{
	SetVertex(s.vertices[0], a, 1.0f);
	s.divisor = 1.0f;
	s.count = 1;
}

void Reduce2(phSimplex& s, const phSimplexVertex& a, float wa, const phSimplexVertex& b, float wb)
{
	// Copied first, so a and b may refer to slots of s: writing slot 0 could otherwise destroy b
	// before it is read.
	phSimplexVertex va = a, vb = b;
	SetVertex(s.vertices[0], va, wa);
	SetVertex(s.vertices[1], vb, wb);
	s.divisor = wa + wb;
	s.count = 2;
}

void Reduce3(phSimplex& s, const phSimplexVertex& a, float wa, const phSimplexVertex& b, float wb,
             const phSimplexVertex& c, float wc)
{
	phSimplexVertex va = a, vb = b, vc = c;
	SetVertex(s.vertices[0], va, wa);
	SetVertex(s.vertices[1], vb, wb);
	SetVertex(s.vertices[2], vc, wc);
	s.divisor = wa + wb + wc;
	s.count = 3;
}

// u + v is the squared edge length, which becomes the divisor. For w1 = (-1, 0, 0) and w2 = (3, 0,
// 0), u = 12 and v = 4, so the closest point has x = (12 * -1 + 4 * 3) / 16 = 0. With w1 = (1, 0,
// 0) instead, v = -2: the origin lies beyond w1, which is kept alone. Equal vertices give v = 0
// and also reduce to one.
void Solve2(phSimplex& s)
{
	phSimplexVertex v1 = s.vertices[0], v2 = s.vertices[1];
	float u = EdgeWeight(v1.w, v2.w); // weight of w1
	float v = EdgeWeight(v2.w, v1.w); // weight of w2
	if (v <= 0.0f)
		Reduce1(s, v1);
	else if (u <= 0.0f)
		Reduce1(s, v2);
	else
		Reduce2(s, v1, u, v2, v);
}

void Solve3(phSimplex& s)
{
	phSimplexVertex v1 = s.vertices[0], v2 = s.vertices[1], v3 = s.vertices[2];
	const phVec3 &w1 = v1.w, &w2 = v2.w, &w3 = v3.w;
	// uIJ is the weight of wi and vIJ that of wj; the Reduce2 calls below must keep each weight
	// with its own vertex.
	float u12 = EdgeWeight(w1, w2), v12 = EdgeWeight(w2, w1);
	float u23 = EdgeWeight(w2, w3), v23 = EdgeWeight(w3, w2);
	float u13 = EdgeWeight(w1, w3), v13 = EdgeWeight(w3, w1);
	phVec3 n = phCross(w2 - w1, w3 - w1);
	// The three weights add up to the squared length of n. One at or below zero puts the origin on
	// or outside the edge opposite that vertex.
	float t1 = FaceWeight(n, w2, w3), t2 = FaceWeight(n, w3, w1), t3 = FaceWeight(n, w1, w2);

	// A vertex is kept alone when the origin lies beyond it along both of its edges.
	if (v12 <= 0.0f && v13 <= 0.0f)
		Reduce1(s, v1);
	else if (u12 <= 0.0f && v23 <= 0.0f)
		Reduce1(s, v2);
	else if (u23 <= 0.0f && u13 <= 0.0f)
		Reduce1(s, v3);
	else if (u12 > 0.0f && v12 > 0.0f && t3 <= 0.0f)
		Reduce2(s, v1, u12, v2, v12);
	else if (u23 > 0.0f && v23 > 0.0f && t1 <= 0.0f)
		Reduce2(s, v2, u23, v3, v23);
	else if (u13 > 0.0f && v13 > 0.0f && t2 <= 0.0f)
		Reduce2(s, v3, v13, v1, u13);
	else
		Reduce3(s, v1, t1, v2, t2, v3, t3);
}

// Signed volume (times 6) of the tetrahedron a, b, c, d.
inline float Volume(const phVec3& a, const phVec3& b, const phVec3& c, const phVec3& d)
{
	return phDot(b - a, phCross(c - a, d - a));
}

// Tests vertices, then edges, then faces, and returns at the first region that holds the origin.
// When none does, all four vertices stay, which phDistance takes as overlap.
void Solve4(phSimplex& s)
{
	phSimplexVertex v[4] = {s.vertices[0], s.vertices[1], s.vertices[2], s.vertices[3]};
	const phVec3 &w1 = v[0].w, &w2 = v[1].w, &w3 = v[2].w, &w4 = v[3].w;

	// Edge weights: eIJ_i is the weight of wi on edge i-j, eIJ_j that of wj.
	float e12_1 = EdgeWeight(w1, w2), e12_2 = EdgeWeight(w2, w1);
	float e13_1 = EdgeWeight(w1, w3), e13_3 = EdgeWeight(w3, w1);
	float e14_1 = EdgeWeight(w1, w4), e14_4 = EdgeWeight(w4, w1);
	float e23_2 = EdgeWeight(w2, w3), e23_3 = EdgeWeight(w3, w2);
	float e24_2 = EdgeWeight(w2, w4), e24_4 = EdgeWeight(w4, w2);
	float e34_3 = EdgeWeight(w3, w4), e34_4 = EdgeWeight(w4, w3);

	// Face weights, fIJK_i the weight of wi in face i-j-k.
	phVec3 n123 = phCross(w2 - w1, w3 - w1);
	float f123_1 = FaceWeight(n123, w2, w3), f123_2 = FaceWeight(n123, w3, w1), f123_3 = FaceWeight(n123, w1, w2);
	phVec3 n234 = phCross(w3 - w2, w4 - w2);
	float f234_2 = FaceWeight(n234, w3, w4), f234_3 = FaceWeight(n234, w4, w2), f234_4 = FaceWeight(n234, w2, w3);
	phVec3 n134 = phCross(w3 - w1, w4 - w1);
	float f134_1 = FaceWeight(n134, w3, w4), f134_3 = FaceWeight(n134, w4, w1), f134_4 = FaceWeight(n134, w1, w3);
	phVec3 n124 = phCross(w2 - w1, w4 - w1);
	float f124_1 = FaceWeight(n124, w2, w4), f124_2 = FaceWeight(n124, w4, w1), f124_4 = FaceWeight(n124, w1, w2);

	float volume = Volume(w1, w2, w3, w4);
	// Dividing by the whole volume makes the signs independent of the winding, and the four
	// weights then add up to 1. A flat tetrahedron keeps its raw values, which avoids a division
	// by zero.
	float inv = volume != 0.0f ? 1.0f / volume : 1.0f;
	phVec3 o;
	// Each weight is the volume with that vertex replaced by the origin, so t1 <= 0 means the
	// origin is on or beyond the face opposite w1.
	float t1 = Volume(o, w2, w3, w4) * inv;
	float t2 = Volume(w1, o, w3, w4) * inv;
	float t3 = Volume(w1, w2, o, w4) * inv;
	float t4 = Volume(w1, w2, w3, o) * inv;

	// Vertex regions.
	if (e12_2 <= 0.0f && e13_3 <= 0.0f && e14_4 <= 0.0f)
		return Reduce1(s, v[0]);
	if (e12_1 <= 0.0f && e23_3 <= 0.0f && e24_4 <= 0.0f)
		return Reduce1(s, v[1]);
	if (e13_1 <= 0.0f && e23_2 <= 0.0f && e34_4 <= 0.0f)
		return Reduce1(s, v[2]);
	if (e14_1 <= 0.0f && e24_2 <= 0.0f && e34_3 <= 0.0f)
		return Reduce1(s, v[3]);

	// Edge regions: both weights positive and the third vertex of each adjacent face outside.
	if (e12_1 > 0.0f && e12_2 > 0.0f && f123_3 <= 0.0f && f124_4 <= 0.0f)
		return Reduce2(s, v[0], e12_1, v[1], e12_2);
	if (e23_2 > 0.0f && e23_3 > 0.0f && f123_1 <= 0.0f && f234_4 <= 0.0f)
		return Reduce2(s, v[1], e23_2, v[2], e23_3);
	if (e13_1 > 0.0f && e13_3 > 0.0f && f123_2 <= 0.0f && f134_4 <= 0.0f)
		return Reduce2(s, v[2], e13_3, v[0], e13_1);
	if (e34_3 > 0.0f && e34_4 > 0.0f && f134_1 <= 0.0f && f234_2 <= 0.0f)
		return Reduce2(s, v[3], e34_4, v[2], e34_3);
	if (e14_1 > 0.0f && e14_4 > 0.0f && f124_2 <= 0.0f && f134_3 <= 0.0f)
		return Reduce2(s, v[0], e14_1, v[3], e14_4);
	if (e24_2 > 0.0f && e24_4 > 0.0f && f124_1 <= 0.0f && f234_3 <= 0.0f)
		return Reduce2(s, v[1], e24_2, v[3], e24_4);

	// Face regions: the opposite vertex outside and all three face weights positive.
	if (t4 <= 0.0f && f123_1 > 0.0f && f123_2 > 0.0f && f123_3 > 0.0f)
		return Reduce3(s, v[0], f123_1, v[1], f123_2, v[2], f123_3);
	if (t1 <= 0.0f && f234_2 > 0.0f && f234_3 > 0.0f && f234_4 > 0.0f)
		return Reduce3(s, v[2], f234_3, v[1], f234_2, v[3], f234_4);
	if (t2 <= 0.0f && f134_1 > 0.0f && f134_3 > 0.0f && f134_4 > 0.0f)
		return Reduce3(s, v[0], f134_1, v[2], f134_3, v[3], f134_4);
	if (t3 <= 0.0f && f124_1 > 0.0f && f124_2 > 0.0f && f124_4 > 0.0f)
		return Reduce3(s, v[0], f124_1, v[3], f124_4, v[1], f124_2);

	for (int i = 0; i < 4; ++i)
		s.vertices[i] = v[i];
	s.vertices[0].a = t1;
	s.vertices[1].a = t2;
	s.vertices[2].a = t3;
	s.vertices[3].a = t4;
	s.divisor = 1.0f;
	s.count = 4;
}

phVec3 ClosestPoint(const phSimplex& s)
{
	phVec3 p;
	for (int i = 0; i < s.count; ++i)
		p += s.vertices[i].a * s.vertices[i].w;
	return (1.0f / s.divisor) * p;
}

phVec3 SearchDirection(const phSimplex& s)
{
	const phVec3& w1 = s.vertices[0].w;
	switch (s.count)
	{
	case 1:
		return -w1;
	case 2:
	{
		phVec3 e12 = s.vertices[1].w - w1;
		// Perpendicular to the edge, on the origin's side. For w1 = (-1, 1, 0) and w2 = (1, 1, 0)
		// it is (0, -4, 0), straight down to the origin. If the origin is on the edge's line the
		// result is zero, which ends the search.
		return phCross(phCross(e12, -w1), e12);
	}
	case 3:
	{
		phVec3 n = phCross(s.vertices[1].w - w1, s.vertices[2].w - w1);
		// The winding of the triangle is arbitrary, so the sign of n is chosen to face the origin.
		return phDot(n, w1) <= 0.0f ? n : -n;
	}
	default:
		return phVec3();
	}
}

void MakeVertex(phSimplexVertex& v, const phDistanceInput& input, int indexA, int indexB)
{
	v.indexA = indexA;
	v.indexB = indexB;
	v.wA = phMul(input.transformA, input.proxyA.vertices[indexA]);
	v.wB = phMul(input.transformB, input.proxyB.vertices[indexB]);
	v.w = v.wB - v.wA;
	v.a = 1.0f;
}
}

// vertices may point into this object's own buffer, so a copied proxy goes on reading the buffer
// of its source; call Set on the proxy that will be used. Hull vertices are referenced and must
// outlive the proxy.
void phDistanceProxy::Set(const phShape* shape, int triangle)
{
	radius = shape->radius;
	switch (shape->kind)
	{
	case e_sphereShape:
		buffer[0] = shape->transform.position;
		vertices = buffer;
		count = 1;
		break;
	case e_capsuleShape:
		buffer[0] = shape->pointA;
		buffer[1] = shape->pointB;
		vertices = buffer;
		count = 2;
		break;
	case e_hullShape:
		vertices = shape->hull->vertices;
		count = shape->hull->vertexCount;
		break;
	case e_meshShape:
	{
		const phMeshTriangle& t = shape->mesh->triangles[triangle];
		buffer[0] = t.vertices[0];
		buffer[1] = t.vertices[1];
		buffer[2] = t.vertices[2];
		vertices = buffer;
		count = 3;
		break;
	}
	default:
		vertices = buffer;
		count = 0;
		break;
	}
}

void phDistanceProxy::Set(const phVec3* points, int pointCount, float inRadius)
{
	radius = inRadius;
	if (pointCount <= 3)
	{
		for (int i = 0; i < pointCount; ++i)
			buffer[i] = points[i];
		vertices = buffer;
	}
	else
	{
		// The caller's array must stay in place as long as the proxy is used.
		vertices = points;
	}
	count = pointCount;
}

// Reads vertex 0 without testing count. The strict comparison keeps the lowest index on ties.
int phDistanceProxy::GetSupport(const phVec3& direction) const
{
	int best = 0;
	float bestValue = phDot(vertices[0], direction);
	for (int i = 1; i < count; ++i)
	{
		float value = phDot(vertices[i], direction);
		if (value > bestValue)
		{
			best = i;
			bestValue = value;
		}
	}
	return best;
}

// Has to match the frame Set leaves the vertices in: a sphere's position is already its vertex, so
// applying the shape transform as well would count the offset twice.
phTransform phGetProxyTransform(const phShape* shape, const phTransform& bodyTransform)
{
	if (shape->kind == e_hullShape || shape->kind == e_meshShape)
		return phMul(bodyTransform, shape->transform);
	return bodyTransform;
}

void phDistance(const phDistanceInput& input, phDistanceOutput& output)
{
	output.historyCount = 0;
	phSimplex simplex;
	MakeVertex(simplex.vertices[0], input, 0, 0);
	simplex.divisor = 1.0f;
	simplex.count = 1;

	float bestSquared = 3.4028235e38f;
	int iterations = 0;
	bool unsolved = false;
	bool touching = false;
	while (iterations < phDistanceOutput::kMaxIterations)
	{
		// Kept from before the reduction, so that a pair the solver has just dropped still counts
		// as a repeat below.
		int saveA[4], saveB[4];
		int saveCount = simplex.count;
		for (int i = 0; i < saveCount; ++i)
		{
			saveA[i] = simplex.vertices[i].indexA;
			saveB[i] = simplex.vertices[i].indexB;
		}

		switch (simplex.count)
		{
		case 2: Solve2(simplex); break;
		case 3: Solve3(simplex); break;
		case 4: Solve4(simplex); break;
		default: break;
		}
		unsolved = false;
		if (output.historyCount < phDistanceOutput::kMaxIterations)
			output.history[output.historyCount++] = simplex;

		// Four vertices that survive the reduction enclose the origin.
		if (simplex.count == 4)
			break;

		phVec3 p = ClosestPoint(simplex);
		float distanceSquared = p.LengthSquared();
		// In exact arithmetic the distance cannot grow, so growth means rounding has taken over
		// and further steps would not help.
		if (distanceSquared > bestSquared)
			break;
		bestSquared = distanceSquared;

		// Shapes lying square put the origin on a face of their difference; the search would stall
		// there a rounding error away instead of reporting the overlap.
		float size = 0.0f;
		for (int i = 0; i < simplex.count; ++i)
			size = std::max(size, simplex.vertices[i].w.LengthSquared());
		// size is the squared length of the longest w, so the tolerance follows the scale: about
		// 9.5e-7 for a length of 2. A single vertex at the origin is left to the direction test
		// below, which also ends with distance 0.
		if (simplex.count > 1 && distanceSquared <= kTouchingSquared * size)
		{
			touching = true;
			break;
		}

		phVec3 d = SearchDirection(simplex);
		if (d.LengthSquared() < kEpsilonSquared)
			break;

		// B's furthest vertex along d and A's furthest along -d together give the furthest wB -
		// wA. Turning the direction into each proxy's frame saves transforming all its vertices.
		int indexA = input.proxyA.GetSupport(phMulT(input.transformA.rotation, -d));
		int indexB = input.proxyB.GetSupport(phMulT(input.transformB.rotation, d));
		++iterations;

		bool duplicate = false;
		for (int i = 0; i < saveCount; ++i)
		{
			if (saveA[i] == indexA && saveB[i] == indexB)
			{
				duplicate = true;
				break;
			}
		}
		// A repeated pair means nothing lies further towards the origin, so the current simplex is
		// already the answer.
		if (duplicate)
			break;

		// A simplex of four has left the loop by now, so count is at most 3 and the slot exists.
		MakeVertex(simplex.vertices[simplex.count], input, indexA, indexB);
		++simplex.count;
		unsolved = true;
	}

	// The iteration limit can leave a vertex appended but not yet weighted.
	if (unsolved)
	{
		switch (simplex.count)
		{
		case 2: Solve2(simplex); break;
		case 3: Solve3(simplex); break;
		case 4: Solve4(simplex); break;
		default: break;
		}
	}

	phVec3 pointA, pointB;
	for (int i = 0; i < simplex.count; ++i)
	{
		pointA += simplex.vertices[i].a * simplex.vertices[i].wA;
		pointB += simplex.vertices[i].a * simplex.vertices[i].wB;
	}
	float inv = 1.0f / simplex.divisor;
	pointA = inv * pointA;
	// With the origin enclosed both sums agree up to rounding; copying pointA makes the distance
	// exactly zero.
	pointB = simplex.count == 4 ? pointA : inv * pointB;

	output.pointA = pointA;
	output.pointB = pointB;
	output.distance = phLength(pointB - pointA);
	output.iterations = iterations;
	if (touching)
	{
		phVec3 mid = 0.5f * (output.pointA + output.pointB);
		output.pointA = mid;
		output.pointB = mid;
		output.distance = 0.0f;
		return;
	}

	if (input.useRadii)
	{
		float rA = input.proxyA.radius, rB = input.proxyB.radius;
		// Cores 5 apart with radii 1 and 1.5 end 2.5 apart, with pointA moved by 1 and pointB by
		// 1.5. The kEpsilon test keeps a near-zero vector out of the normalisation when both radii
		// are zero.
		if (output.distance > rA + rB && output.distance > kEpsilon)
		{
			output.distance -= rA + rB;
			phVec3 normal = phNormalize(output.pointB - output.pointA);
			output.pointA += rA * normal;
			output.pointB -= rB * normal;
		}
		else
		{
			// Once the rounded surfaces meet, both points become the midpoint between the core
			// points.
			phVec3 mid = 0.5f * (output.pointA + output.pointB);
			output.pointA = mid;
			output.pointB = mid;
			output.distance = 0.0f;
		}
	}
}
