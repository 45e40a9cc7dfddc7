#include "ZRV_Engine/SpotLightRect.h"

#include <algorithm>
#include <cmath>

namespace ZRV_CORE
{
namespace
{
using Polygon = std::vector<Vector3>;

// A half-space: inside where Normal . p + Offset >= 0 (Normal of any length).
struct HalfSpace
{
    Vector3 Normal;
    float Offset = 0.0f;
    float Distance(const Vector3& p) const { return Normal.Dot(p) + Offset; }
};

// Widening of the cone and the range against rounding in the shader's own test.
constexpr float k_Slack = 1e-3f;

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

HalfSpace Row(const Matrix4& m, int row, float scale)
{
    const float* e = m.Elements + 4 * row;
    return {Vector3(e[0], e[1], e[2]) * scale, e[3] * scale};
}

HalfSpace Sum(const HalfSpace& a, const HalfSpace& b)
{
    return {a.Normal + b.Normal, a.Offset + b.Offset};
}

// The six faces of the box from lo to hi.
std::vector<Polygon> BoxFaces(const Vector3& lo, const Vector3& hi)
{
    auto corner = [&](int i) {
        return Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<Polygon> out(6);
    for (int f = 0; f < 6; ++f)
        for (int i : faces[f])
            out[f].push_back(corner(i));
    return out;
}

// Cuts a convex solid, given by its faces, down to a half-space; the cut is closed by a new face.
void Clip(std::vector<Polygon>& faces, const HalfSpace& plane)
{
    Polygon cap;
    std::vector<Polygon> kept;
    kept.reserve(faces.size() + 1);
    for (const Polygon& face : faces)
    {
        Polygon out;
        for (size_t i = 0; i < face.size(); ++i)
        {
            const Vector3& a = face[i];
            const Vector3& b = face[(i + 1) % face.size()];
            const float da = plane.Distance(a);
            const float db = plane.Distance(b);
            if (da >= 0.0f)
                out.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f))
            {
                const Vector3 q = a + (b - a) * (da / (da - db));
                out.push_back(q);
                cap.push_back(q);
            }
        }
        if (out.size() >= 3)
            kept.push_back(std::move(out));
    }
    if (cap.size() >= 3)
    {
        // The cut points, in order around their centre on the plane.
        Vector3 centre(0.0f, 0.0f, 0.0f);
        for (const Vector3& q : cap)
            centre += q;
        centre /= float(cap.size());
        const Vector3& n = plane.Normal;
        Vector3 u = n.Cross(std::fabs(n.x) < std::fabs(n.y) ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f));
        const Vector3 v = n.Cross(u);
        std::sort(cap.begin(), cap.end(), [&](const Vector3& a, const Vector3& b) {
            return std::atan2((a - centre).Dot(v), (a - centre).Dot(u)) <
                   std::atan2((b - centre).Dot(v), (b - centre).Dot(u));
        });
        kept.push_back(std::move(cap));
    }
    faces = std::move(kept);
}

long long Area(const D3D11_RECT& r)
{
    return (long long)(r.right - r.left) * (long long)(r.bottom - r.top);
}

D3D11_RECT Union(const D3D11_RECT& a, const D3D11_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Overlap(const D3D11_RECT& a, const D3D11_RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each pixel is shaded once per rectangle it lies in, so overlapping ones are
// joined into their bounding rectangle; past the cap of draws, the pair whose
// join adds least area is joined.
void MergeRects(std::vector<D3D11_RECT>& rects)
{
    // Joins rects[i] with every rectangle it comes to overlap.
    auto absorb = [&rects](size_t i) {
        for (size_t j = 0; j < rects.size();)
        {
            if (j != i && Overlap(rects[i], rects[j]))
            {
                rects[i] = Union(rects[i], rects[j]);
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                if (j < i)
                    --i;
                j = 0;
                continue;
            }
            ++j;
        }
        return i;
    };
    for (size_t i = 0; i < rects.size(); ++i)
        i = absorb(i);
    while (rects.size() > ZRV_CORE::SpotLightRect::k_MaxRects)
    {
        size_t bestI = 0, bestJ = 1;
        long long best = -1;
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b)
            {
                const long long growth = Area(Union(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
                if (best < 0 || growth < best)
                    best = growth, bestI = a, bestJ = b;
            }
        rects[bestI] = Union(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + std::ptrdiff_t(bestJ));
        absorb(bestI);
    }
}
}

bool SpotLightRect::Compute(const Cone& cone, const Matrix4& viewProjection, float width, float height,
                            const std::vector<AABB>* surfaces, std::vector<D3D11_RECT>& outRects)
{
    const float axisLength = cone.Axis.Length();
    const float c = cone.CosHalfOuter;
    if (!(axisLength > 1e-6f) || !std::isfinite(axisLength) || !(cone.Range > 0.0f) || !std::isfinite(cone.Range) ||
        !std::isfinite(c) || !Finite(cone.Position))
        return false;
    const Vector3 axis = cone.Axis / axisLength;
    const Vector3 p = cone.Position;
    const float range = cone.Range * (1.0f + k_Slack);

    // Every reached point lies closer than the range, so in front of the plane
    // at the range across the axis; within 90 degrees of the axis it is also in
    // the square pyramid around the cone.
    std::vector<HalfSpace> planes;
    planes.push_back({-axis, axis.Dot(p) + range});
    if (c > 0.05f)
    {
        const float t = std::sqrt(std::max(0.0f, 1.0f - c * c)) / c * (1.0f + k_Slack) + 1e-4f;
        Vector3 side = axis.Cross(std::fabs(axis.x) < 0.9f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f));
        side /= side.Length();
        const Vector3 up = axis.Cross(side);
        for (const Vector3& s : {side, -side, up, -up})
        {
            const Vector3 n = axis * t - s;
            planes.push_back({n, -n.Dot(p)});
        }
    }
    else if (c >= 0.0f)
        planes.push_back({axis, -axis.Dot(p) + range * 1e-4f});
    // Planes touching the ball of the range around the cone's directions: the
    // plane at the range alone would take in a whole floor the range just reaches.
    {
        const float widest = std::min(std::acos(std::clamp(c, -1.0f, 1.0f)), 1.5f);
        Vector3 side = axis.Cross(std::fabs(axis.x) < 0.9f ? Vector3(1.0f, 0.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f));
        side /= side.Length();
        const Vector3 up = axis.Cross(side);
        constexpr int k_Tilts = 3, k_Turns = 8;
        for (int i = 1; i <= k_Tilts; ++i)
        {
            const float tilt = widest * float(i) / float(k_Tilts);
            for (int j = 0; j < k_Turns; ++j)
            {
                const float turn = 2.0f * 3.14159265f * float(j) / float(k_Turns);
                const Vector3 n = axis * std::cos(tilt) + (side * std::cos(turn) + up * std::sin(turn)) * std::sin(tilt);
                planes.push_back({-n, n.Dot(p) + range});
            }
        }
    }
    // The camera's view: -w <= x, y <= w and 0 <= z <= w in clip space.
    const HalfSpace w = Row(viewProjection, 3, 1.0f);
    for (int row = 0; row < 2; ++row)
    {
        planes.push_back(Sum(w, Row(viewProjection, row, 1.0f)));
        planes.push_back(Sum(w, Row(viewProjection, row, -1.0f)));
    }
    planes.push_back(Sum(Row(viewProjection, 2, 1.0f), Row(viewProjection, 3, 1e-5f)));
    planes.push_back(Sum(w, Row(viewProjection, 2, -1.0f)));

    const Vector3 reachLo = p - Vector3(range, range, range);
    const Vector3 reachHi = p + Vector3(range, range, range);
    std::vector<AABB> whole;
    if (!surfaces)
        whole.emplace_back(p, Vector3(range, range, range));

    std::vector<D3D11_RECT> rects;
    std::vector<const HalfSpace*> cutting;
    for (const AABB& box : surfaces ? *surfaces : whole)
    {
        const Vector3 lo(std::max(reachLo.x, box.Origin.x - box.HalfExtents.x),
                         std::max(reachLo.y, box.Origin.y - box.HalfExtents.y),
                         std::max(reachLo.z, box.Origin.z - box.HalfExtents.z));
        const Vector3 hi(std::min(reachHi.x, box.Origin.x + box.HalfExtents.x),
                         std::min(reachHi.y, box.Origin.y + box.HalfExtents.y),
                         std::min(reachHi.z, box.Origin.z + box.HalfExtents.z));
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z))
            continue;
        // Most boxes lie wholly outside one of the planes, or wholly inside most of them.
        const Vector3 centre = (lo + hi) * 0.5f;
        const Vector3 half = (hi - lo) * 0.5f;
        bool outside = false;
        cutting.clear();
        for (const HalfSpace& plane : planes)
        {
            const Vector3& n = plane.Normal;
            const float reach = std::fabs(n.x) * half.x + std::fabs(n.y) * half.y + std::fabs(n.z) * half.z;
            const float distance = plane.Distance(centre);
            if (distance + reach < 0.0f)
            {
                outside = true;
                break;
            }
            if (distance - reach < 0.0f)
                cutting.push_back(&plane);
        }
        if (outside)
            continue;
        std::vector<Polygon> solid;
        if (cutting.empty())
        {
            // Wholly inside: its corners bound it.
            solid.emplace_back();
            for (int i = 0; i < 8; ++i)
                solid[0].emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        }
        else
            solid = BoxFaces(lo, hi);
        for (const HalfSpace* plane : cutting)
        {
            Clip(solid, *plane);
            if (solid.empty())
                break;
        }
        float left = width, top = height, right = 0.0f, bottom = 0.0f;
        bool any = false;
        for (const Polygon& face : solid)
            for (const Vector3& q : face)
            {
                const Vector4 clip = viewProjection * Vector4(q.x, q.y, q.z, 1.0f);
                if (!(clip.w > 1e-6f))
                    return false;
                const float x = (clip.x / clip.w * 0.5f + 0.5f) * width;
                const float y = (0.5f - clip.y / clip.w * 0.5f) * height;
                if (!std::isfinite(x) || !std::isfinite(y))
                    return false;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                any = true;
            }
        if (!any)
            continue;
        // A pixel of margin for rounding.
        const auto clamp = [](float v, float limit) { return LONG(std::clamp(v, 0.0f, limit)); };
        D3D11_RECT rect;
        rect.left = clamp(std::floor(left) - 1.0f, width);
        rect.top = clamp(std::floor(top) - 1.0f, height);
        rect.right = clamp(std::ceil(right) + 1.0f, width);
        rect.bottom = clamp(std::ceil(bottom) + 1.0f, height);
        if (rect.left < rect.right && rect.top < rect.bottom)
            rects.push_back(rect);
    }
    MergeRects(rects);
    outRects = std::move(rects);
    return true;
}
}
