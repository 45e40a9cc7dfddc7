/*
 * Generates primitive meshes as triangle lists in which every triangle owns its three vertices and
 * the indices simply count upwards. The makers describe corners by position, uv and normal; a
 * shared builder drops empty triangles, derives tangents from the uvs and packs the result with
 * one material and one subset. Round shapes are swept from profiles, flat ones come from face
 * directions or raw triangles. Separate helpers list a box's triangles and measure vertex bounds.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr float k_Pi = 3.14159265358979f;

Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 Cross(const Float3& a, const Float3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Float3 Normalize(const Float3& v)
{
    float length = std::sqrt(Dot(v, v));
    return length > 1e-12f ? Float3{v[0] / length, v[1] / length, v[2] / length} : Float3{0, 0, 0};
}
Float3 Scale(const Float3& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }

struct Corner
{
    Float3 position;
    Float2 uv;
    Float3 normal;
};

class SoupBuilder
{
public:
    // Adds triangle a, b, c (counter-clockwise seen from where the normals
    // point); degenerate triangles are dropped.
    void Triangle(const Corner& a, const Corner& b, const Corner& c)
    {
        Float3 e1 = Sub(b.position, a.position), e2 = Sub(c.position, a.position);
        // The squared length of the cross product is compared, so the limit is 1e-7 on twice the
        // area. This also collapses quads at a pole, where two corners coincide: MakeSphere with 4
        // rings and 24 segments yields 144 triangles instead of 192.
        if (Dot(Cross(e1, e2), Cross(e1, e2)) < 1e-14f)
            return;
        float du1 = b.uv[0] - a.uv[0], dv1 = b.uv[1] - a.uv[1];
        float du2 = c.uv[0] - a.uv[0], dv2 = c.uv[1] - a.uv[1];
        // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for the directions in which u
        // and v grow. On the +z face of a unit cube the first triangle has det = -1, giving T =
        // (1, 0, 0) and B = (0, -1, 0).
        float det = du1 * dv2 - du2 * dv1;
        Float3 tangent{1, 0, 0}, bitangent{0, 1, 0};
        if (std::fabs(det) > 1e-12f)
        {
            float r = 1.0f / det;
            tangent = Scale(Sub(Scale(e1, dv2), Scale(e2, dv1)), r);
            bitangent = Scale(Sub(Scale(e2, du1), Scale(e1, du2)), r);
        }
        for (const Corner* corner : {&a, &b, &c})
        {
            StaticVertex v;
            v.position = corner->position;
            v.uv = corner->uv;
            v.normal = corner->normal;
            // Gram-Schmidt against the corner's own normal.
            v.tangent = Normalize(Sub(tangent, Scale(v.normal, Dot(v.normal, tangent))));
            v.bitangent = Normalize(Cross(v.normal, v.tangent));
            // The cross product fixes the axis but not its sign. On that cube face it gives (0, 1,
            // 0) while v grows downwards, so it is flipped to match the uvs.
            if (Dot(v.bitangent, bitangent) < 0)
                v.bitangent = Scale(v.bitangent, -1);
            m_Vertices.push_back(v);
        }
    }

    // Adds the quad a, b, c, d (counter-clockwise) as two triangles.
    void Quad(const Corner& a, const Corner& b, const Corner& c, const Corner& d)
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    StaticModel Finish(const Material& material)
    {
        StaticModel model;
        model.materials.push_back(material);
        // Counted before the vertices are moved out; afterwards m_Vertices can no longer be relied
        // on for the size.
        model.subsets.push_back({0, 0, static_cast<uint32_t>(m_Vertices.size())});
        model.vertices = std::move(m_Vertices);
        model.indices.resize(model.vertices.size());
        for (uint32_t i = 0; i < model.indices.size(); ++i)
            model.indices[i] = i;
        return model;
    }

private:
    std::vector<StaticVertex> m_Vertices;
};

// A surface of revolution around y: `profile(t)` gives (radius, y, normal
// radial part, normal y part) for t from 0 (top) to 1 (bottom).
void Revolve(SoupBuilder& soup, uint32_t rows, uint32_t segments,
             const std::function<std::array<float, 4>(float)>& profile)
{
    for (uint32_t r = 0; r < rows; ++r)
    {
        float t0 = float(r) / rows, t1 = float(r + 1) / rows;
        auto top = profile(t0), bottom = profile(t1);
        for (uint32_t s = 0; s < segments; ++s)
        {
            // The last column ends at u = 1 rather than wrapping to 0, so the texture does not run
            // backwards across the closing segment.
            float u0 = float(s) / segments, u1 = float(s + 1) / segments;
            auto corner = [](const std::array<float, 4>& p, float u, float v) {
                float angle = u * 2 * k_Pi;
                float c = std::cos(angle), sn = std::sin(angle);
                // u grows clockwise seen from above, so the outside is on the left of +u.
                return Corner{{p[0] * c, p[1], -p[0] * sn}, {u, v}, Normalize({p[2] * c, p[3], -p[2] * sn})};
            };
            Corner a = corner(top, u0, t0), b = corner(bottom, u0, t1), c = corner(bottom, u1, t1),
                   d = corner(top, u1, t0);
            soup.Quad(a, b, c, d);
        }
    }
}
}

StaticModel MakeCube(float size, const Material& material)
{
    SoupBuilder soup;
    const float h = size * 0.5f;
    // Each face: normal, then the face's right (u) and down (v) directions.
    const Float3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const auto& face : faces)
    {
        const Float3& n = face[0];
        const Float3& right = face[1];
        const Float3& down = face[2];
        auto corner = [&](float u, float v) {
            Float3 p;
            for (int k = 0; k < 3; ++k)
                p[k] = n[k] * h + right[k] * (u - 0.5f) * size + down[k] * (v - 0.5f) * size;
            return Corner{p, {u, v}, n};
        };
        // Top-left, bottom-left, bottom-right, top-right: counter-clockwise
        // seen from outside because right x down = -normal.
        soup.Quad(corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0));
    }
    return soup.Finish(material);
}

StaticModel MakeSphere(float radius, uint32_t rings, uint32_t segments, const Material& material)
{
    SoupBuilder soup;
    Revolve(soup, rings, segments, [radius](float t) {
        float polar = t * k_Pi;
        float s = std::sin(polar), c = std::cos(polar);
        return std::array<float, 4>{radius * s, radius * c, s, c};
    });
    return soup.Finish(material);
}

StaticModel MakeCone(float radius, float height, uint32_t segments, const Material& material)
{
    SoupBuilder soup;
    const float slant = std::sqrt(radius * radius + height * height);
    // The normal is the slope turned a quarter: radius 3 and height 4 give slant 5 and normal
    // (0.8, 0.6), perpendicular to the slope (3, -4).
    const float radial = height / slant, up = radius / slant;
    Revolve(soup, 1, segments, [&](float t) {
        return std::array<float, 4>{radius * t, height * 0.5f - height * t, radial, up};
    });
    // Base disc, facing down.
    Revolve(soup, 1, segments, [&](float t) {
        // The profile runs from the rim to the centre; the opposite direction would reverse the
        // winding and turn the disc to face up.
        return std::array<float, 4>{radius * (1 - t), -height * 0.5f, 0, -1};
    });
    return soup.Finish(material);
}

StaticModel MakeCapsule(float radius, float halfSegment, uint32_t rings, uint32_t segments, const Material& material)
{
    SoupBuilder soup;
    // The two caps share rings by integer division: 8 and 9 both give 4 rows per cap, and 1 still
    // gives one.
    const uint32_t capRows = std::max(1u, rings / 2);
    Revolve(soup, capRows, segments, [&](float t) {
        float polar = t * k_Pi * 0.5f;
        return std::array<float, 4>{radius * std::sin(polar), halfSegment + radius * std::cos(polar),
                                    std::sin(polar), std::cos(polar)};
    });
    Revolve(soup, 1, segments, [&](float t) {
        // With halfSegment 0 these quads have no height and are dropped, leaving a sphere.
        return std::array<float, 4>{radius, halfSegment - 2 * halfSegment * t, 1, 0};
    });
    Revolve(soup, capRows, segments, [&](float t) {
        float polar = k_Pi * 0.5f + t * k_Pi * 0.5f;
        return std::array<float, 4>{radius * std::sin(polar), -halfSegment + radius * std::cos(polar),
                                    std::sin(polar), std::cos(polar)};
    });
    return soup.Finish(material);
}

StaticModel MakeFaceted(const std::vector<std::array<Float3, 3>>& triangles, const Material& material)
{
    SoupBuilder soup;
    for (const auto& t : triangles)
    {
        const Float3 n = Normalize(Cross(Sub(t[1], t[0]), Sub(t[2], t[0])));
        // Two directions in the face's plane, from the axis the normal leans on least.
        const Float3 helper = std::fabs(n[1]) < 0.9f ? Float3{0, 1, 0} : Float3{1, 0, 0};
        const Float3 u = Normalize(Cross(helper, n));
        const Float3 v = Cross(n, u);
        // The uv is the position measured in model units along the face, with v negated to grow
        // downwards. On a +z face the in-plane axes are x and y, so (2, 3, 0) maps to (2, -3).
        auto corner = [&](const Float3& p) { return Corner{p, {Dot(p, u), -Dot(p, v)}, n}; };
        soup.Triangle(corner(t[0]), corner(t[1]), corner(t[2]));
    }
    return soup.Finish(material);
}

// Appends twelve outward-wound triangles to whatever out already holds, in the form MakeFaceted
// takes. lo has to be below hi on each axis; swapping one axis mirrors the box and turns its faces
// inwards.
void AddBox(std::vector<std::array<Float3, 3>>& out, const Float3& lo, const Float3& hi)
{
    auto p = [&](int x, int y, int z) { return Float3{x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2]}; };
    const auto quad = [&](const Float3& a, const Float3& b, const Float3& c, const Float3& d) {
        out.push_back({a, b, c});
        out.push_back({a, c, d});
    };
    quad(p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)); // +x
    quad(p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), p(0, 0, 0)); // -x
    quad(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0)); // +y
    quad(p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)); // -y
    quad(p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)); // +z
    quad(p(1, 0, 0), p(0, 0, 0), p(0, 1, 0), p(1, 1, 0)); // -z
}

// The centre is the mean of the vertices, not the middle of their range, so the box encloses them
// but need not be tight: x values 0, 0, 0, 4 give centre 1 and half extent 3, covering -2 to 4.
// The extents need the finished centre, hence a separate pass. An empty list gives zeros.
void ModelBounds(const std::vector<StaticVertex>& vertices, Float3& outCentre, Float3& outHalfExtents)
{
    outCentre = {0, 0, 0};
    outHalfExtents = {0, 0, 0};
    if (vertices.empty())
        return;
    for (const StaticVertex& v : vertices)
        for (int k = 0; k < 3; ++k)
            outCentre[k] += v.position[k];
    for (int k = 0; k < 3; ++k)
        outCentre[k] /= float(vertices.size());
    for (const StaticVertex& v : vertices)
        for (int k = 0; k < 3; ++k)
            outHalfExtents[k] = std::max(outHalfExtents[k], std::fabs(v.position[k] - outCentre[k]));
}
}
