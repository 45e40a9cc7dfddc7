// Contacts whose shape B is a hull or a mesh triangle: separating axes over face and
// edge directions, reference-face clipping and reduction to four points.
#include <cfloat>
#include <cmath>

#include "phBody.h"
#include "phCollision.h"
#include "phDistance.h"
#include "phHull.h"
#include "phShape.h"

namespace
{
// Lead in separation (m) an edge axis needs over both faces, and face A over face B. Overlap is
// negative: with faces at -0.08, an edge at -0.02 beats -0.03 and wins. At margin 0, faces
// overlapping by less than 0.05 never lose to an edge.
constexpr float kHullBias = 0.05f;
// The same kind of lead for the edge-segment axis over the face axis when a capsule's core cuts a
// hull.
constexpr float kCapsuleBias = 0.0005f;
// Used in two ways: as the smallest sine between two edges whose cross product is still trusted as
// an axis, and as the largest difference per component at which two unit directions count as
// equal.
constexpr float kParallel = 0.005f;
// A point closer than this to a side plane (m), on either side, counts as lying on it.
constexpr float kClipBand = 0.005f;
// How far above the reference face a clipped point of a touching face pair is still kept (m).
constexpr float kLiftedBand = 0.01f;
// Core distances below this count as overlap of the cores.
constexpr float kCoreOverlap = 1e-5f;
// ClipFaces fills at most half of this with the incident face's corners; the rest is room for
// points added by clipping.
constexpr int kMaxClip = 2 * phHull::kMaxFeatures + 2;

// Best face axis so far. The start value lies below every real separation, so the first face
// tested replaces it.
struct FaceQuery
{
	int index = -1;
	float separation = -FLT_MAX;
};

// Both indexes name the even half-edge of a twin pair; index + 1 is the twin. When no pair
// qualifies, the separation stays at -FLT_MAX, which passes the callers' margin tests, so they
// check edgeA before using the result.
struct EdgeQuery
{
	int edgeA = -1;
	int edgeB = -1;
	float separation = -FLT_MAX;
};

// The position is in the reference hull's frame. The id holds the half-edge leading into the point
// and its face in bytes 0 and 1, and the half-edge leading out and its face in bytes 2 and 3.
struct ClipVertex
{
	phVec3 position;
	phContactId id;
};

// Takes hull coordinates to the world: first the shape's placement in the body, then the body's
// pose.
inline phTransform HullFrame(const phShape* shape) { return phMul(shape->body->transform, shape->transform); }

// A half-edge stores the vertex it ends at, so its start is read from the twin.
inline phVec3 Start(const phHull* hull, int edge) { return hull->vertices[hull->edges[hull->edges[edge].twin].vert]; }
inline phVec3 End(const phHull* hull, int edge) { return hull->vertices[hull->edges[edge].vert]; }

// Whether the hull is a box whose faces face the axes of its own frame; if so its extents there.
// Such a box's closest point to a point outside is the point clamped to the extents.
bool GetAxisBox(const phHull* hull, phVec3& lower, phVec3& upper)
{
	if (hull->faceCount != 6 || hull->vertexCount != 8)
		return false;
	// One bit for each signed axis: +x is bit 0, -x bit 1, +y bit 2. Six faces without a repeated
	// bit must cover the six directions, so both extents get filled on every axis.
	int seen = 0;
	for (int i = 0; i < 6; ++i)
	{
		const phHalfSpace& plane = hull->planes[i];
		int axis = -1;
		for (int k = 0; k < 3; ++k)
			if (plane.normal[k] == 1.0f || plane.normal[k] == -1.0f)
				axis = k;
		// The comparison is exact: a box turned even slightly in its own frame is refused, and the
		// sphere test then uses phDistance.
		if (axis < 0 || plane.normal[(axis + 1) % 3] != 0.0f || plane.normal[(axis + 2) % 3] != 0.0f)
			return false;
		bool positive = plane.normal[axis] > 0.0f;
		int bit = 1 << (2 * axis + (positive ? 0 : 1));
		if (seen & bit)
			return false;
		seen |= bit;
		// A plane with normal -x and distance 2 holds the points with x = -2, hence the sign
		// change for the lower extent.
		if (positive)
			upper[axis] = plane.distance;
		else
			lower[axis] = -plane.distance;
	}
	return true;
}

int SupportVertex(const phHull* hull, const phVec3& direction)
{
	// Plain scan over the vertices; on a tie the lowest index stays. The hull must have at least
	// one vertex.
	int best = 0;
	float bestValue = phDot(hull->vertices[0], direction);
	for (int i = 1; i < hull->vertexCount; ++i)
	{
		float value = phDot(hull->vertices[i], direction);
		if (value > bestValue)
		{
			best = i;
			bestValue = value;
		}
	}
	return best;
}

// Faces of hull (placed by xf) against the vertices of other (placed by otherXf).
// Stops at the first separating face: the caller only needs to know that one exists.
FaceQuery QueryFaceDirections(const phHull* hull, const phTransform& xf, const phHull* other,
                              const phTransform& otherXf, float margin)
{
	// The planes are moved into the other hull's frame once per face, which leaves that hull's
	// vertices untransformed in the support search.
	phTransform toOther = phMulT(otherXf, xf);
	FaceQuery result;
	for (int i = 0; i < hull->faceCount; ++i)
	{
		phVec3 n = toOther.rotation * hull->planes[i].normal;
		// Moving a plane by a rotation and a translation p turns its offset d into d + n·p, with n
		// the rotated normal.
		float d = hull->planes[i].distance + phDot(n, toOther.position);
		// The vertex lying farthest against the normal decides: when even that one is in front of
		// the plane, the whole other hull is.
		const phVec3& v = other->vertices[SupportVertex(other, -n)];
		float separation = phDot(n, v) - d;
		if (separation > result.separation)
		{
			result.index = i;
			result.separation = separation;
			if (separation > margin)
				break;
		}
	}
	return result;
}

EdgeQuery QueryEdgeDirections(const phHull* hullA, const phTransform& xfA, const phHull* hullB,
                              const phTransform& xfB)
{
	// Everything in B's frame.
	phTransform t = phMulT(xfB, xfA);
	// Needed further down to make each axis point out of A.
	phVec3 centroidA = phMul(t, hullA->centroid);
	// B's edges and their two face normals in lanes of four, so the Gauss-map test below runs on
	// four edges of B at once; lanes past the last edge stay zero and fail the test. Each lane sums
	// its products in the order phDot does, so the results are those of the plain loop.
	typedef float Lanes __attribute__((vector_size(16)));
	// p is the vertex the first half-edge ends at, e runs from there to the other end, and c and d
	// are the normals of the two faces that meet at the edge.
	struct EdgesOfB
	{
		Lanes px, py, pz, ex, ey, ez, cx, cy, cz, dx, dy, dz;
	};
	// Half the half-edges are full edges, rounded up to groups of four: a box has 12 edges and
	// fills 3 groups, while 13 edges would need 4.
	constexpr int kMaxGroups = (phHull::kMaxFeatures / 2 + 3) / 4;
	EdgesOfB groups[kMaxGroups];
	const int edgesB = hullB->edgeCount / 2;
	const int groupCount = (edgesB + 3) / 4;
	for (int g = 0; g < groupCount; ++g)
	{
		EdgesOfB& out = groups[g];
		out = EdgesOfB{};
		for (int lane = 0; lane < 4 && 4 * g + lane < edgesB; ++lane)
		{
			// Full edge k owns half-edges 2k and 2k + 1: group 1, lane 2 is edge 6, so half-edges
			// 12 and 13.
			const int j = 2 * (4 * g + lane);
			const phHalfEdge& edgeB = hullB->edges[j];
			const phHalfEdge& twinB = hullB->edges[j + 1];
			const phVec3& p = hullB->vertices[edgeB.vert];
			phVec3 e = hullB->vertices[twinB.vert] - p;
			const phVec3& c = hullB->planes[edgeB.face].normal;
			const phVec3& d = hullB->planes[twinB.face].normal;
			out.px[lane] = p.x, out.py[lane] = p.y, out.pz[lane] = p.z;
			out.ex[lane] = e.x, out.ey[lane] = e.y, out.ez[lane] = e.z;
			out.cx[lane] = c.x, out.cy[lane] = c.y, out.cz[lane] = c.z;
			out.dx[lane] = d.x, out.dy[lane] = d.y, out.dz[lane] = d.z;
		}
	}
	EdgeQuery result;
	for (int i = 0; i + 1 < hullA->edgeCount; i += 2)
	{
		const phHalfEdge& edgeA = hullA->edges[i];
		const phHalfEdge& twinA = hullA->edges[i + 1];
		phVec3 pA = phMul(t, hullA->vertices[edgeA.vert]);
		phVec3 eA = phMul(t, hullA->vertices[twinA.vert]) - pA;
		phVec3 a = t.rotation * hullA->planes[edgeA.face].normal;
		phVec3 b = t.rotation * hullA->planes[twinA.face].normal;
		float lengthA = eA.Length();

		for (int g = 0; g < groupCount; ++g)
		{
			const EdgesOfB& group = groups[g];
			// The two edges' arcs on the Gauss map must cross to form a face of the Minkowski difference.
			Lanes cA = (group.cx * eA.x + group.cy * eA.y) + group.cz * eA.z;
			// An edge is parallel to the cross product of its two face normals, so dotting with
			// the edge vector tells on which side of that edge's arc a normal lies, without
			// computing the cross product.
			Lanes dA = (group.dx * eA.x + group.dy * eA.y) + group.dz * eA.z;
			Lanes aB = (a.x * group.ex + a.y * group.ey) + a.z * group.ez;
			Lanes bB = (b.x * group.ex + b.y * group.ey) + b.z * group.ez;
			Lanes zero = {};
			// The first two terms ask that each arc's ends lie on opposite sides of the other
			// arc's plane. The third rejects arcs that meet those planes on opposite halves of the
			// sphere. B's normals enter unnegated, which is why bB carries a minus sign.
			auto crossing = (cA * dA < zero) & (aB * bB < zero) & (-bB * cA > zero);
			for (int lane = 0; lane < 4; ++lane)
			{
				if (!crossing[lane])
					continue;
				phVec3 eB(group.ex[lane], group.ey[lane], group.ez[lane]);
				phVec3 pB(group.px[lane], group.py[lane], group.pz[lane]);
				phVec3 axis = phCross(eA, eB);
				float length = axis.Length();
				// The length is |eA||eB| times the sine of the angle between the edges. Below
				// 0.005, about 0.3 degrees, the axis would be mostly rounding error; the face axes
				// cover nearly parallel edges.
				if (length < kParallel * lengthA * eB.Length())
					continue;
				axis = (1.0f / length) * axis;
				// A cross product may point either way. Turned out of A, the axis makes the
				// separation below positive for a gap and negative for overlap.
				if (phDot(pA - centroidA, axis) < 0.0f)
					axis = -axis;
				float separation = phDot(axis, pB - pA);
				if (separation > result.separation)
				{
					result.edgeA = i;
					// Turns group and lane back into the half-edge index used when the group was
					// filled.
					result.edgeB = 2 * (4 * g + lane);
					result.separation = separation;
				}
			}
		}
	}
	return result;
}

// Unclamped closest points of the lines p1 + s·d1 and q1 + t·d2.
void ClosestPointsOfLines(const phVec3& p1, const phVec3& d1, const phVec3& q1, const phVec3& d2, phVec3& outA,
                          phVec3& outB)
{
	phVec3 r = p1 - q1;
	// Setting both derivatives of the squared distance to zero gives two linear equations in s and
	// t. For p1 = (0,0,0), d1 = (1,0,0), q1 = (2,0,1), d2 = (0,1,0) they yield s = 2 and t = 0, so
	// the points are (2,0,0) and (2,0,1).
	float a = phDot(d1, d1), b = phDot(d1, d2), c = phDot(d1, r), e = phDot(d2, d2), f = phDot(d2, r);
	float denominator = a * e - b * b;
	// Parallel lines have no single closest pair. With a zero denominator p1 itself is taken, and
	// t gives its nearest point on the other line.
	float s = denominator != 0.0f ? (b * f - c * e) / denominator : 0.0f;
	float t = e != 0.0f ? (b * s + f) / e : 0.0f;
	outA = p1 + s * d1;
	outB = q1 + t * d2;
}

// Picks the face whose normal is most opposed to the reference normal. Only directions count, so
// the translation is not used; on a tie the lower index wins.
int FindIncidentFace(const phVec3& referenceNormal, const phHull* incident, const phTransform& incidentToReference)
{
	int best = 0;
	float bestDot = FLT_MAX;
	for (int i = 0; i < incident->faceCount; ++i)
	{
		float dot = phDot(incidentToReference.rotation * incident->planes[i].normal, referenceNormal);
		if (dot < bestDot)
		{
			best = i;
			bestDot = dot;
		}
	}
	return best;
}

// Four of the points: farthest pair, farthest from their line, farthest outside that triangle.
int ReduceContactPoints(const ClipVertex* points, int count, const phVec3& normal, ClipVertex* out)
{
	// Needs at least four points, since the third and fourth picks are read without a check;
	// ClipFaces calls it with more than four.
	int i0 = 0, i1 = 1;
	float best = -1.0f;
	for (int i = 0; i < count; ++i)
		for (int j = i + 1; j < count; ++j)
		{
			float d = phDistanceSquared(points[i].position, points[j].position);
			if (d > best)
			{
				best = d;
				i0 = i;
				i1 = j;
			}
		}

	phVec3 a = points[i0].position, b = points[i1].position;
	phVec3 ab = b - a;
	float abLength2 = ab.LengthSquared();
	int i2 = -1;
	best = -1.0f;
	for (int i = 0; i < count; ++i)
	{
		if (i == i0 || i == i1)
			continue;
		phVec3 ap = points[i].position - a;
		// |ab x ap|² / |ab|² is the squared distance from the line through a and b. If even the
		// farthest pair coincides there is no line, and the distance from a is used.
		float d = abLength2 > 0.0f ? phCross(ab, ap).LengthSquared() / abLength2 : ap.LengthSquared();
		if (d > best)
		{
			best = d;
			i2 = i;
		}
	}

	phVec3 c = points[i2].position;
	// Barycentric coordinates from the Gram matrix of the triangle's edges.
	phVec3 e0 = b - a, e1 = c - a;
	float d00 = phDot(e0, e0), d01 = phDot(e0, e1), d11 = phDot(e1, e1);
	// Zero when the three points lie on one line. Then v and w stay 0 for every candidate, and the
	// first remaining point is taken.
	float denominator = d00 * d11 - d01 * d01;
	int i3 = -1;
	float lowest = FLT_MAX;
	for (int i = 0; i < count; ++i)
	{
		if (i == i0 || i == i1 || i == i2)
			continue;
		phVec3 ep = points[i].position - a;
		float d20 = phDot(ep, e0), d21 = phDot(ep, e1);
		float v = 0.0f, w = 0.0f;
		if (denominator != 0.0f)
		{
			v = (d11 * d20 - d01 * d21) / denominator;
			w = (d00 * d21 - d01 * d20) / denominator;
		}
		// A negative coordinate means outside the triangle, and the most negative one wins. With a
		// = (0,0), b = (4,4), c = (4,0), the point (0,4) gets v = 1, w = -1, u = 1 and scores -1,
		// while (2,2) on the edge ab scores 0.
		float u = 1.0f - v - w;
		float smallest = u < v ? (u < w ? u : w) : (v < w ? v : w);
		if (smallest < lowest)
		{
			lowest = smallest;
			i3 = i;
		}
	}

	// Counter-clockwise about the normal for the first three.
	if (phDot(phCross(b - a, c - a), normal) < 0.0f)
	{
		// Exchanging the first two reverses the winding; the fourth point is appended without
		// regard to order.
		int swap = i0;
		i0 = i1;
		i1 = swap;
	}
	out[0] = points[i0];
	out[1] = points[i1];
	out[2] = points[i2];
	out[3] = points[i3];
	return 4;
}

// Clips the incident face against the reference face's side planes and fills a face manifold.
void ClipFaces(phManifold& manifold, const phShape* referenceShape, const phHull* reference, int referenceFace,
               const phShape* incidentShape, const phHull* incident, int incidentFace, bool flip, float margin)
{
	phTransform referenceXf = HullFrame(referenceShape);
	phTransform incidentXf = HullFrame(incidentShape);
	// Clipping happens in the reference hull's frame, so its planes and vertices can be used as
	// stored.
	phTransform incidentToReference = phMulT(referenceXf, incidentXf);
	const phHalfSpace& plane = reference->planes[referenceFace];

	// Each side plane reads one buffer and writes the other; the pointers are exchanged after
	// every pass.
	ClipVertex bufferA[kMaxClip], bufferB[kMaxClip];
	ClipVertex* input = bufferA;
	ClipVertex* output = bufferB;
	int inputCount = 0;

	int first = incident->faces[incidentFace].edge;
	int edge = first;
	do
	{
		const phHalfEdge& e = incident->edges[edge];
		ClipVertex& v = input[inputCount++];
		// The corner is the end of this half-edge, so this half-edge leads into it and e.next
		// leads out, which is what the id records.
		v.position = phMul(incidentToReference, incident->vertices[e.vert]);
		v.id.bytes[0] = uint8_t(edge);
		v.id.bytes[1] = uint8_t(incidentFace);
		v.id.bytes[2] = e.next;
		v.id.bytes[3] = uint8_t(incidentFace);
		edge = e.next;
	} while (edge != first && inputCount < kMaxClip / 2);

	int referenceFirst = reference->faces[referenceFace].edge;
	edge = referenceFirst;
	do
	{
		const phHalfEdge& e = reference->edges[edge];
		phVec3 v1 = reference->vertices[e.vert];
		phVec3 v2 = reference->vertices[reference->edges[e.next].vert];
		// Edge direction cross face normal points out of a counter-clockwise face: edge (1,0,0)
		// with normal (0,0,1) gives (0,-1,0), while the face lies towards +y. The plane runs along
		// the edge e.next, but ids made here carry the index of this edge; each side still has its
		// own number.
		phVec3 sideNormal = phNormalize(phCross(v2 - v1, plane.normal));
		float sideDistance = phDot(sideNormal, v1);

		int outputCount = 0;
		// Starting from the last point makes the polygon's closing side the first one tested.
		ClipVertex p = input[inputCount - 1];
		float dP = phDot(sideNormal, p.position) - sideDistance;
		// One step can add two points, so room for two is required before it starts.
		for (int i = 0; i < inputCount && outputCount + 2 <= kMaxClip; ++i)
		{
			const ClipVertex& q = input[i];
			float dQ = phDot(sideNormal, q.position) - sideDistance;
			// A point on the plane within the band is kept with its own position and id, so it is
			// not exchanged for a computed crossing point with a new id.
			if ((dP < 0.0f && dQ < 0.0f) || std::fabs(dQ) < kClipBand)
			{
				output[outputCount++] = q;
			}
			else if (std::fabs(dP) < kClipBand)
			{
				// P lies on the side line and was kept: only an inside Q follows it.
				if (dQ < 0.0f)
					output[outputCount++] = q;
			}
			else if (dP < 0.0f && dQ >= 0.0f)
			{
				ClipVertex& x = output[outputCount++];
				// Fraction of the way from P to Q where the signed distance reaches zero: dP = -1
				// and dQ = 3 give -1 / -4 = 0.25.
				x.position = p.position + (dP / (dP - dQ)) * (q.position - p.position);
				// The polygon leaves through this side: the crossing is entered along the incident
				// edge from P to Q, which is Q's incoming edge, and left along the reference side.
				x.id.bytes[0] = q.id.bytes[0];
				x.id.bytes[1] = q.id.bytes[1];
				x.id.bytes[2] = uint8_t(edge);
				x.id.bytes[3] = uint8_t(referenceFace);
			}
			else if (dP >= 0.0f && dQ < 0.0f)
			{
				// The polygon comes back in: now the reference side leads in and the edge towards
				// Q leads out. Q is inside and follows the crossing.
				ClipVertex& x = output[outputCount++];
				x.position = p.position + (dP / (dP - dQ)) * (q.position - p.position);
				x.id.bytes[0] = uint8_t(edge);
				x.id.bytes[1] = uint8_t(referenceFace);
				x.id.bytes[2] = q.id.bytes[0];
				x.id.bytes[3] = q.id.bytes[1];
				output[outputCount++] = q;
			}
			p = q;
			dP = dQ;
		}
		// Nothing of the incident face lies over the reference face; the manifold stays as it was
		// passed in.
		if (outputCount == 0)
			return;
		ClipVertex* swap = input;
		input = output;
		output = swap;
		inputCount = outputCount;
		edge = e.next;
	} while (edge != referenceFirst);

	// Keep the points below the reference face.
	// Touching needs a point within the margin; corners lifted a little stay in the manifold so a
	// rocking box keeps their impulses for warm starting instead of losing and regaining them.
	int kept = 0;
	// With margin 0, corners at -0.002 and 0.008 are both kept, because the first one touches.
	// Corners at 0.004 and 0.008 alone give no contact.
	bool touching = false;
	for (int i = 0; i < inputCount; ++i)
	{
		float distance = plane.Distance(input[i].position);
		if (distance <= margin + kLiftedBand)
			output[kept++] = input[i];
		touching = touching || distance <= margin;
	}
	if (!touching)
		return;

	// At this point input holds the clipped polygon and output, free again, holds the points that
	// were kept.
	ClipVertex reduced[4];
	const ClipVertex* final = output;
	if (kept > 4)
	{
		kept = ReduceContactPoints(output, kept, plane.normal, reduced);
		final = reduced;
	}

	// The plane is stored in the reference body's frame, the contact points in the incident body's
	// frame.
	const phTransform& incidentBody = incidentShape->body->transform;
	manifold.type = flip ? e_faceB : e_faceA;
	manifold.localNormal = referenceShape->transform.rotation * plane.normal;
	manifold.localPoint = phMul(referenceShape->transform, reference->vertices[reference->edges[referenceFirst].vert]);
	for (int i = 0; i < kept; ++i)
	{
		phManifoldPoint& mp = manifold.points[i];
		mp.localPoint = phMulT(incidentBody, phMul(referenceXf, final[i].position));
		mp.id = final[i].id;
		if (flip)
		{
			// With B as reference, the incoming and outgoing halves of the id change places.
			uint8_t b0 = mp.id.bytes[0], b1 = mp.id.bytes[1];
			mp.id.bytes[0] = mp.id.bytes[2];
			mp.id.bytes[1] = mp.id.bytes[3];
			mp.id.bytes[2] = b0;
			mp.id.bytes[3] = b1;
		}
	}
	manifold.pointCount = kept;
}

// Segment (in hull frame) clipped to the side planes of face f; contact points within R.
void ClipSegmentToFace(phManifold& manifold, const phShape* capsule, const phShape* hullShape, int face,
                       phVec3 a, phVec3 b, float r)
{
	const phHull* hull = hullShape->hull;
	const phHalfSpace& plane = hull->planes[face];
	int first = hull->faces[face].edge;
	int edge = first;
	do
	{
		// The ends a and b are copies that shrink from plane to plane, so each side plane cuts
		// what the previous ones left.
		phVec3 start = Start(hull, edge), end = End(hull, edge);
		phVec3 sideNormal = phNormalize(phCross(end - start, plane.normal));
		float sideDistance = phDot(sideNormal, start);
		float dA = phDot(sideNormal, a) - sideDistance;
		float dB = phDot(sideNormal, b) - sideDistance;
		// If both ends lie exactly in the plane, dA and dB are both zero; the second test avoids
		// dividing zero by zero.
		if (dA * dB <= 0.0f && dA != dB)
		{
			phVec3 x = a + (dA / (dA - dB)) * (b - a);
			if (dA <= 0.0f)
				b = x;
			else
				a = x;
		}
		edge = hull->edges[edge].next;
	} while (edge != first);

	phTransform hullXf = HullFrame(hullShape);
	const phTransform& bodyA = capsule->body->transform;
	int count = 0;
	const phVec3 ends[2] = {a, b};
	for (int i = 0; i < 2; ++i)
	{
		// The ends belong to the core segment, so the radius is taken off here. One end may pass
		// and the other fail, which leaves a single point.
		if (plane.Distance(ends[i]) - r < 0.0f)
		{
			manifold.points[count].localPoint = phMulT(bodyA, phMul(hullXf, ends[i]));
			manifold.points[count].id = phContactId();
			// The id is the number of the segment end, so each end keeps its id while the other
			// comes and goes.
			manifold.points[count].id.bytes[0] = uint8_t(i);
			++count;
		}
	}
	if (count == 0)
		return;
	manifold.type = e_faceB;
	manifold.localNormal = hullShape->transform.rotation * plane.normal;
	manifold.localPoint = phMul(hullShape->transform, hull->vertices[hull->edges[first].vert]);
	manifold.pointCount = count;
}
}

// Works in the hull's frame with the sphere's centre as a point. Depending on where the centre
// lies, the result is a point contact with the closest hull point or, with the centre in the hull
// or practically on it, a face contact. Returning early leaves the manifold untouched.
void phCollideSphereHull(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	const phHull* hull = shapeB->hull;
	phTransform hullXf = HullFrame(shapeB);
	phVec3 center = phMul(shapeA->body->transform, shapeA->transform.position);
	float r = shapeA->radius + shapeB->radius;

	// The face the centre lies farthest outside of: beyond reach of one face plane is apart.
	phVec3 local = phMulT(hullXf, center);
	int bestFace = -1;
	float bestSeparation = -FLT_MAX;
	for (int i = 0; i < hull->faceCount; ++i)
	{
		float s = hull->planes[i].Distance(local);
		if (s > r)
			return;
		if (s > bestSeparation)
		{
			bestSeparation = s;
			bestFace = i;
		}
	}
	if (bestFace < 0)
		return;

	if (bestSeparation > 0.0f)
	{
		// The centre's foot on that face, when within the face, is the hull's closest point: the
		// hull lies behind the plane. Else the closest point is on an edge or a corner.
		const phHalfSpace& plane = hull->planes[bestFace];
		phVec3 foot = local - bestSeparation * plane.normal;
		bool onFace = true;
		int first = hull->faces[bestFace].edge;
		int edge = first;
		do
		{
			phVec3 start = Start(hull, edge);
			// Positive means the foot lies beyond this edge, by the same outward side direction as
			// in ClipFaces; the length does not matter, so nothing is normalised.
			if (phDot(phCross(End(hull, edge) - start, plane.normal), foot - start) > 0.0f)
			{
				onFace = false;
				break;
			}
			edge = hull->edges[edge].next;
		} while (edge != first);

		phVec3 closest = foot;
		float distance = bestSeparation;
		phVec3 lower, upper;
		if (!onFace && GetAxisBox(hull, lower, upper))
		{
			// For extents of 1 and a centre at (2, 1.5, 0), the closest point is (1, 1, 0) and the
			// squared distance 1.25; with r = 1.2 that is within 1.44, a contact.
			closest = phMax(lower, phMin(local, upper));
			float squared = phDistanceSquared(local, closest);
			if (squared > r * r)
				return;
			distance = std::sqrt(squared);
		}
		else if (!onFace)
		{
			// The point is already in the hull's frame, so both transforms are identity. The radii
			// are left out to get the distance between the cores, which is then compared with r.
			phDistanceInput input;
			input.proxyA.Set(&local, 1, 0.0f);
			input.proxyB.Set(hull->vertices, hull->vertexCount, 0.0f);
			input.transformA.SetIdentity();
			input.transformB.SetIdentity();
			input.useRadii = false;
			phDistanceOutput output;
			phDistance(input, output);
			closest = output.pointB;
			distance = output.distance;
			if (distance > kCoreOverlap && phDistanceSquared(output.pointA, output.pointB) > r * r)
				return;
		}
		if (distance > kCoreOverlap)
		{
			manifold.type = e_spheres;
			// A point contact stores the sphere's centre in A's body frame and the hull point in
			// B's body frame.
			manifold.localPoint = shapeA->transform.position;
			manifold.points[0].localPoint = phMul(shapeB->transform, closest);
			manifold.points[0].id = phContactId();
			manifold.pointCount = 1;
			return;
		}
	}

	// The centre is inside: push out through the face of least penetration.
	manifold.type = e_faceB;
	// With every plane distance negative, the largest one belongs to the face nearest to the
	// centre, for example -0.1 rather than -0.4.
	manifold.localNormal = shapeB->transform.rotation * hull->planes[bestFace].normal;
	manifold.localPoint = phMul(shapeB->transform, End(hull, hull->faces[bestFace].edge));
	manifold.points[0].localPoint = shapeA->transform.position;
	manifold.points[0].id = phContactId();
	manifold.pointCount = 1;
}

// Measures the core segment against the hull first. Apart but within r, it yields a face contact
// when the closest direction matches a face normal, otherwise a single point. When the cores
// overlap, the closest points give no direction, and separating axes are searched instead.
void phCollideCapsuleHull(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	const phHull* hull = shapeB->hull;
	phTransform hullXf = HullFrame(shapeB);
	const phTransform& bodyA = shapeA->body->transform;
	// The capsule's end points are placed by the body transform alone, then taken into the hull's
	// frame.
	phVec3 segment[2] = {phMulT(hullXf, phMul(bodyA, shapeA->pointA)), phMulT(hullXf, phMul(bodyA, shapeA->pointB))};
	float r = shapeA->radius + shapeB->radius;

	phDistanceInput input;
	input.proxyA.Set(segment, 2, 0.0f);
	input.proxyB.Set(hull->vertices, hull->vertexCount, 0.0f);
	input.transformA.SetIdentity();
	input.transformB.SetIdentity();
	input.useRadii = false;
	phDistanceOutput output;
	phDistance(input, output);

	if (output.distance > kCoreOverlap)
	{
		if (phDistanceSquared(output.pointA, output.pointB) > r * r)
			return;
		// Direction from the hull to the segment. If it equals a face normal, clipping can give
		// two points, so a capsule lying flat is held at both ends instead of at one closest
		// point.
		phVec3 d = hullXf.rotation * phNormalize(output.pointA - output.pointB);
		for (int i = 0; i < hull->faceCount; ++i)
		{
			phVec3 n = hullXf.rotation * hull->planes[i].normal;
			if (std::fabs(n.x - d.x) < kParallel && std::fabs(n.y - d.y) < kParallel && std::fabs(n.z - d.z) < kParallel)
			{
				ClipSegmentToFace(manifold, shapeA, shapeB, i, segment[0], segment[1], r);
				return;
			}
		}
		manifold.type = e_spheres;
		manifold.localPoint = phMulT(bodyA, phMul(hullXf, output.pointA));
		manifold.points[0].localPoint = phMulT(shapeB->body->transform, phMul(hullXf, output.pointB));
		manifold.points[0].id = phContactId();
		manifold.pointCount = 1;
		return;
	}

	// The core segment cuts the hull: separating axes over faces and edge-segment pairs.
	FaceQuery face;
	for (int i = 0; i < hull->faceCount; ++i)
	{
		const phHalfSpace& plane = hull->planes[i];
		phVec3 minusN = -plane.normal;
		// The segment end deepest behind the plane, pushed on by the radius: an end 0.1 behind
		// with radius 0.5 has a separation of -0.6.
		const phVec3& end = phDot(segment[0], minusN) > phDot(segment[1], minusN) ? segment[0] : segment[1];
		phVec3 support = end + shapeA->radius * minusN;
		float separation = plane.Distance(support);
		if (separation > face.separation)
		{
			face.separation = separation;
			face.index = i;
		}
	}

	phVec3 s = segment[1] - segment[0];
	EdgeQuery edgeQuery;
	phVec3 bestAxis;
	for (int i = 0; i + 1 < hull->edgeCount; i += 2)
	{
		const phHalfEdge& edge = hull->edges[i];
		const phHalfEdge& twin = hull->edges[i + 1];
		phVec3 p = hull->vertices[edge.vert];
		phVec3 e = hull->vertices[twin.vert] - p;
		float gs = phDot(hull->planes[edge.face].normal, s);
		float hs = phDot(hull->planes[twin.face].normal, s);
		// A segment's normals fill a whole great circle, so the edge forms an axis with it only if
		// the edge's two face normals lie on opposite sides of that circle.
		if (!(gs * hs < 0.0f))
			continue;
		phVec3 axis = phCross(e, s);
		float length = axis.Length();
		if (length < kParallel * e.Length() * s.Length())
			continue;
		axis = (1.0f / length) * axis;
		// Here the axis is turned into the hull, from the capsule towards B. The separation is how
		// far the hull's edge lies ahead of the segment, less the radii.
		if (phDot(p - hull->centroid, axis) > 0.0f)
			axis = -axis;
		float separation = phDot(p - segment[0], axis) - r;
		// One axis with a gap proves the shapes apart, so the remaining edges need no test.
		if (separation > 0.0f)
			return;
		if (separation > edgeQuery.separation)
		{
			edgeQuery.separation = separation;
			edgeQuery.edgeA = i;
			bestAxis = axis;
		}
	}

	if (edgeQuery.edgeA >= 0 && face.separation + kCapsuleBias < edgeQuery.separation)
	{
		// Rebuilds p and e of the winning edge as in the loop above, since the query kept just its
		// index.
		phVec3 p = End(hull, edgeQuery.edgeA);
		phVec3 e = End(hull, edgeQuery.edgeA + 1) - p;
		phVec3 onEdge, onSegment;
		ClosestPointsOfLines(p, e, segment[0], s, onEdge, onSegment);
		manifold.type = e_edgeB;
		manifold.localNormal = shapeB->transform.rotation * bestAxis;
		manifold.localPoint = phMul(shapeB->transform, onEdge);
		manifold.points[0].localPoint = phMulT(bodyA, phMul(hullXf, onSegment));
		manifold.points[0].id = phContactId();
		manifold.pointCount = 1;
		return;
	}
	if (face.index >= 0)
		ClipSegmentToFace(manifold, shapeA, shapeB, face.index, segment[0], segment[1], r);
}

// Hull pairs with the separation still accepted as contact: 0 in the narrow phase, the linear
// slop in continuous sub-steps, where boxes stop at a small gap.
void phCollideHullsWithin(phManifold& manifold, const phShape* shapeA, const phShape* shapeB, float margin)
{
	// The tests run in order, and each returns on a gap beyond the margin, so the pairwise edge
	// search starts only after both face searches have failed to separate the hulls.
	const phHull* hullA = shapeA->hull;
	const phHull* hullB = shapeB->hull;
	phTransform xfA = HullFrame(shapeA);
	phTransform xfB = HullFrame(shapeB);

	FaceQuery faceA = QueryFaceDirections(hullA, xfA, hullB, xfB, margin);
	if (faceA.separation > margin)
		return;
	FaceQuery faceB = QueryFaceDirections(hullB, xfB, hullA, xfA, margin);
	if (faceB.separation > margin)
		return;
	EdgeQuery edge = QueryEdgeDirections(hullA, xfA, hullB, xfB);
	if (edge.separation > margin)
		return;

	float maxFace = faceA.separation > faceB.separation ? faceA.separation : faceB.separation;
	if (edge.edgeA >= 0 && edge.separation > maxFace + kHullBias)
	{
		// This branch works in world space, because the edges come from two different hull frames.
		phVec3 p1 = phMul(xfA, End(hullA, edge.edgeA));
		phVec3 d1 = phMul(xfA, End(hullA, edge.edgeA + 1)) - p1;
		phVec3 q1 = phMul(xfB, End(hullB, edge.edgeB));
		phVec3 d2 = phMul(xfB, End(hullB, edge.edgeB + 1)) - q1;
		phVec3 onA, onB;
		ClosestPointsOfLines(p1, d1, q1, d2, onA, onB);
		phVec3 normal = phNormalize(phCross(d1, d2));
		// The cross product's sign depends on how the edges are stored; the centroids fix the
		// normal to point from A to B.
		if (phDot(normal, phMul(xfB, hullB->centroid) - phMul(xfA, hullA->centroid)) < 0.0f)
			normal = -normal;
		const phTransform& bodyA = shapeA->body->transform;
		manifold.type = e_edgeA;
		manifold.localNormal = phMulT(bodyA.rotation, normal);
		manifold.localPoint = phMulT(bodyA, onA);
		manifold.points[0].localPoint = phMulT(shapeB->body->transform, onB);
		// Bytes 1 and 3 hold face indexes in ids from ClipFaces. The 255 written there sets edge
		// contacts apart as long as no face has that index.
		manifold.points[0].id.bytes[0] = uint8_t(edge.edgeA);
		manifold.points[0].id.bytes[1] = 255;
		manifold.points[0].id.bytes[2] = uint8_t(edge.edgeB);
		manifold.points[0].id.bytes[3] = 255;
		manifold.pointCount = 1;
		return;
	}

	// Near ties go to B: with A at -0.01 and B at -0.03, B is still the reference, since A would
	// have to exceed 0.02.
	if (faceA.separation > faceB.separation + kHullBias)
	{
		phVec3 n = hullA->planes[faceA.index].normal;
		int incident = FindIncidentFace(n, hullB, phMulT(xfA, xfB));
		ClipFaces(manifold, shapeA, hullA, faceA.index, shapeB, hullB, incident, false, margin);
	}
	else
	{
		phVec3 n = hullB->planes[faceB.index].normal;
		int incident = FindIncidentFace(n, hullA, phMulT(xfB, xfA));
		// A is the incident hull here, so the shapes are passed in reverse and flip is true, which
		// records the contact as a face of B.
		ClipFaces(manifold, shapeB, hullB, faceB.index, shapeA, hullA, incident, true, margin);
	}
}

void phCollideHulls(phManifold& manifold, const phShape* shapeA, const phShape* shapeB)
{
	// With margin 0 the hulls must overlap or just touch for a contact.
	phCollideHullsWithin(manifold, shapeA, shapeB, 0.0f);
}
