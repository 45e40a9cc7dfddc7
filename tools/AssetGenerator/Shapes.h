#pragma once

// Built-in geometry as triangle soups (three vertices per triangle, wound
// counter-clockwise seen from outside, so every face points outward), with
// texture coordinates (v down), normals, tangents (along u) and bitangents
// (along v). Each shape has one material and one subset over all vertices;
// the index block lists 0..V-1.

#include "ZrvFormat.h"

namespace Vireo::AssetGenerator
{
// Axis-aligned cube of side `size` centred on the origin.
StaticModel MakeCube(float size, const Material& material);
// Sphere of `radius` around the origin from `rings` x `segments` quads.
StaticModel MakeSphere(float radius, uint32_t rings, uint32_t segments, const Material& material);
// Cone along +y: base circle of `radius` at -height/2, apex at +height/2.
StaticModel MakeCone(float radius, float height, uint32_t segments, const Material& material);
// Capsule along y: a cylinder of `radius` between y = +-halfSegment, capped
// by hemispheres.
StaticModel MakeCapsule(float radius, float halfSegment, uint32_t rings, uint32_t segments, const Material& material);

// Flat-shaded solid from triangles given as corner triples, counter-clockwise
// seen from outside: each triangle gets its own face normal and vertices, and
// texture coordinates projected on its plane.
StaticModel MakeFaceted(const std::vector<std::array<Float3, 3>>& triangles, const Material& material);

// Appends the twelve triangles of the axis-aligned box between lo and hi,
// wound outward (for MakeFaceted).
void AddBox(std::vector<std::array<Float3, 3>>& out, const Float3& lo, const Float3& hi);

// Centre (centroid of the positions) and half extents (largest distance per
// axis from the centre), the bounds rule of the model reader.
void ModelBounds(const std::vector<StaticVertex>& vertices, Float3& outCentre, Float3& outHalfExtents);
}
