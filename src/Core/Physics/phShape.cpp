/*
 * Computes the bounding box of one shape under a given body transform, and the mass, centre and
 * inertia the shape has in its body's frame. Both entry points switch on the shape's kind; the box
 * is worked out in place, while mass goes to one helper per solid kind. Inertia is taken about the
 * body origin, not the shape's own centre, so tensors of several shapes on a body share one
 * reference point. Nothing here modifies the shape.
 */
#include "phShape.h"

#include "phHull.h"
#include "phMeshData.h"
#include "phShapeDef.h"

namespace
{
// Inertia of a point mass m at c about the origin: m·(|c|²·E - c·cᵀ).
phMat3 ParallelAxis(float m, const phVec3& c) { return m * (phDiagonal(c.LengthSquared()) - phOuter(c, c)); }

phMassData SphereMass(const phShape& shape)
{
	phMassData data;
	float r = shape.radius;
	const phVec3& c = shape.transform.position;
	data.mass = shape.density * 4.1887903f * r * r * r;
	data.center = c;
	// With mass 2, radius 1 and centre (3, 0, 0), the sphere's own 0.8 on the diagonal becomes
	// (0.8, 18.8, 18.8): an offset along x adds nothing about x.
	data.inertia = phDiagonal(0.4f * data.mass * r * r) + ParallelAxis(data.mass, c);
	return data;
}

// The end points are already in body space, so the shape's transform plays no part here.
phMassData CapsuleMass(const phShape& shape)
{
	phMassData data;
	float r = shape.radius;
	phVec3 axis = shape.pointB - shape.pointA;
	float length = axis.Length();
	phVec3 c = 0.5f * (shape.pointA + shape.pointB);
	float hemisphere = shape.density * 2.0943952f * r * r * r;
	float cylinder = shape.density * 3.14159265f * r * r * length;
	data.mass = 2.0f * hemisphere + cylinder;
	data.center = c;
	// This must come before the division by length below.
	if (length == 0.0f)
	{
		// Coincident ends: a sphere.
		data.inertia = phDiagonal(0.4f * data.mass * r * r) + ParallelAxis(data.mass, c);
		return data;
	}
	phVec3 u = (1.0f / length) * axis;
	float axial = cylinder * r * r * 0.5f + 2.0f * 0.4f * hemisphere * r * r;
	// Each cap's 0.4·m·r² is about the flat face's centre; the length term carries it to the
	// capsule's middle, allowing for the cap's centroid lying 3r/8 beyond that face.
	float transverse = 2.0f * (0.4f * hemisphere * r * r + hemisphere * length * (3.0f * r + 2.0f * length) / 8.0f) +
	                   cylinder * (3.0f * r * r + length * length) / 12.0f;
	// Gives axial along u and transverse across it, whatever the capsule's direction.
	data.inertia = phDiagonal(transverse) + (axial - transverse) * phOuter(u, u) + ParallelAxis(data.mass, c);
	return data;
}

// Sums signed tetrahedra from the body origin to each face triangle. Parts outside the hull
// cancel, so the origin may lie anywhere, but the faces must be wound consistently.
phMassData HullMass(const phShape& shape)
{
	phMassData data;
	const phHull* hull = shape.hull;
	float sumD = 0.0f;
	phVec3 sumCenter;
	float pxx = 0, pyy = 0, pzz = 0, pxy = 0, pxz = 0, pyz = 0;
	for (int f = 0; f < hull->faceCount; ++f)
	{
		int first = hull->faces[f].edge;
		phVec3 a = phMul(shape.transform, hull->vertices[hull->edges[first].vert]);
		int e1 = hull->edges[first].next;
		int e2 = hull->edges[e1].next;
		// Fans the face from its first vertex: four edges give triangles (0,1,2) and (0,2,3).
		while (e2 != first)
		{
			phVec3 b = phMul(shape.transform, hull->vertices[hull->edges[e1].vert]);
			phVec3 c = phMul(shape.transform, hull->vertices[hull->edges[e2].vert]);
			// Six times the tetrahedron's signed volume; a centred unit cube has twelve triangles
			// of 0.5, so sumD is 6 and the volume 1.
			float d = phDot(a, phCross(b, c));
			sumD += d;
			sumCenter += d * (a + b + c);
			pxx += d * (a.x * a.x + b.x * b.x + c.x * c.x + a.x * b.x + a.x * c.x + b.x * c.x);
			pyy += d * (a.y * a.y + b.y * b.y + c.y * c.y + a.y * b.y + a.y * c.y + b.y * c.y);
			pzz += d * (a.z * a.z + b.z * b.z + c.z * c.z + a.z * b.z + a.z * c.z + b.z * c.z);
			pxy += d * (2 * a.x * a.y + 2 * b.x * b.y + 2 * c.x * c.y + a.x * b.y + a.y * b.x + a.x * c.y + a.y * c.x +
			            b.x * c.y + b.y * c.x);
			pxz += d * (2 * a.x * a.z + 2 * b.x * b.z + 2 * c.x * c.z + a.x * b.z + a.z * b.x + a.x * c.z + a.z * c.x +
			            b.x * c.z + b.z * c.x);
			pyz += d * (2 * a.y * a.z + 2 * b.y * b.z + 2 * c.y * c.z + a.y * b.z + a.z * b.y + a.y * c.z + a.z * c.y +
			            b.y * c.z + b.z * c.y);
			e1 = e2;
			e2 = hull->edges[e2].next;
		}
	}
	float volume = sumD / 6.0f;
	data.mass = shape.density * volume;
	if (data.mass == 0.0f || volume == 0.0f)
	{
		// A flat hull adds nothing.
		data.mass = 0.0f;
		data.inertia.SetZero();
		return data;
	}
	data.center = (1.0f / (4.0f * sumD)) * sumCenter;
	float k = data.mass / (60.0f * volume);
	float kp = -data.mass / (120.0f * volume);
	float ixx = k * (pyy + pzz), iyy = k * (pxx + pzz), izz = k * (pxx + pyy);
	float ixy = kp * pxy, ixz = kp * pxz, iyz = kp * pyz;
	data.inertia = phMat3(phVec3(ixx, ixy, ixz), phVec3(ixy, iyy, iyz), phVec3(ixz, iyz, izz));
	return data;
}
}

phAABB phShape::ComputeAABB(const phTransform& bodyTransform) const
{
	phAABB box;
	switch (kind)
	{
	case e_sphereShape:
	{
		phVec3 c = phMul(bodyTransform, transform.position);
		phVec3 r(radius, radius, radius);
		box.lower = c - r;
		box.upper = c + r;
		break;
	}
	case e_capsuleShape:
	{
		phVec3 a = phMul(bodyTransform, pointA), b = phMul(bodyTransform, pointB);
		phVec3 r(radius, radius, radius);
		box.lower = phMin(a, b) - r;
		box.upper = phMax(a, b) + r;
		break;
	}
	case e_hullShape:
	{
		phTransform w = phMul(bodyTransform, transform);
		// Seeding from vertex 0 requires a hull with at least one vertex.
		box.lower = box.upper = phMul(w, hull->vertices[0]);
		for (int i = 1; i < hull->vertexCount; ++i)
		{
			phVec3 v = phMul(w, hull->vertices[i]);
			box.lower = phMin(box.lower, v);
			box.upper = phMax(box.upper, v);
		}
		break;
	}
	case e_meshShape:
	{
		phTransform w = phMul(bodyTransform, transform);
		if (mesh->triangleCount == 0)
		{
			box.lower = box.upper = w.position;
			break;
		}
		// The rotated root box would be loose; the corners give the exact box.
		box.lower.Set(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
		// The box starts inverted so that the first corner replaces both bounds.
		box.upper = -box.lower;
		for (int i = 0; i < mesh->triangleCount; ++i)
			for (const phVec3& corner : mesh->triangles[i].vertices)
			{
				phVec3 v = phMul(w, corner);
				box.lower = phMin(box.lower, v);
				box.upper = phMax(box.upper, v);
			}
		break;
	}
	default:
		break;
	}
	return box;
}

phMassData phShape::ComputeMass() const
{
	if (density == 0.0f)
		return phMassData{0.0f, phVec3(), phMat3(phVec3(), phVec3(), phVec3())};
	switch (kind)
	{
	case e_sphereShape: return SphereMass(*this);
	case e_capsuleShape: return CapsuleMass(*this);
	case e_hullShape: return HullMass(*this);
	// Meshes land here and weigh nothing, whatever their density.
	default: return phMassData{0.0f, phVec3(), phMat3(phVec3(), phVec3(), phVec3())};
	}
}
