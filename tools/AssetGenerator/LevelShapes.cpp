/*
 * Describes five puzzle-piece models as triangle lists and turns them into file contents. Each
 * model function fills its list from computed corners or from boxes, then hands it to MakeFaceted
 * with a material from Keyed. LevelShapeFiles runs them all through Bytes, which throws when a
 * model cannot be written, so the caller gets either the full set or an exception.
 */
#include "LevelShapes.h"

#include "Shapes.h"

#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
using Triangles = std::vector<std::array<Float3, 3>>;

constexpr float k_Pi = 3.14159265358979f;

Material Keyed(const char* key, const Float3& diffuse, const Float3& emissive)
{
    // Starting from the default material leaves the settings not named here at their defaults.
    Material material = DefaultMaterial(key);
    material.diffuse = diffuse;
    material.emissive = emissive;
    return material;
}

Float3 Scaled(const Float3& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }

std::string Bytes(const StaticModel& model)
{
    std::string bytes, error;
    if (!WriteStaticModel(model, bytes, error))
        throw std::logic_error("level shape: " + error);
    return bytes;
}
}

StaticModel PowerNodeModel()
{
    // The twelve corners (0, ±1, ±g), (±1, ±g, 0), (±g, 0, ±1) scaled to radius 0.5.
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    // All twelve corners have length sqrt(1 + g * g), about 1.902, so one factor of about 0.263
    // puts every one of them on the sphere.
    const float s = 0.5f / std::sqrt(1.0f + g * g);
    const Float3 v[12] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                          {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    Triangles triangles;
    for (const auto& f : faces)
        triangles.push_back({Scaled(v[f[0]], s), Scaled(v[f[1]], s), Scaled(v[f[2]], s)});
    return MakeFaceted(triangles, Keyed("PowerNode", {0.35f, 0.8f, 1.0f}, {0.1f, 0.45f, 0.6f}));
}

StaticModel PowerNodeCoreModel()
{
    const float r = 0.3f;
    const Float3 top{0, r, 0}, bottom{0, -r, 0};
    const Float3 ring[4] = {{r, 0, 0}, {0, 0, -r}, {-r, 0, 0}, {0, 0, r}};
    Triangles triangles;
    for (int i = 0; i < 4; ++i)
    {
        const Float3& a = ring[i];
        const Float3& b = ring[(i + 1) % 4];
        triangles.push_back({top, a, b});
        // The lower face takes the ring points in swapped order; with the order of the upper face
        // its winding would point inward.
        triangles.push_back({bottom, b, a});
    }
    return MakeFaceted(triangles, Keyed("PowerNodeCore", {1.0f, 0.85f, 0.4f}, {0.9f, 0.6f, 0.1f}));
}

StaticModel PowerNodeShellModel()
{
    // A ring about y: twelve segments, each a four-sided tube piece.
    constexpr int k_Segments = 12;
    constexpr int k_Sides = 4;
    const float major = 0.8f, minor = 0.1f;
    // Angle a runs around the ring and b around the tube: side 0 is the outer edge at radius 0.9,
    // side 2 the inner one at 0.7, and sides 1 and 3 lie 0.1 above and below. Indices need no
    // wrapping, because segment 12 is a full turn and meets segment 0 to within rounding.
    auto at = [&](int segment, int side) {
        const float a = 2 * k_Pi * segment / k_Segments;
        const float b = 2 * k_Pi * side / k_Sides;
        const float radius = major + minor * std::cos(b);
        return Float3{radius * std::cos(a), minor * std::sin(b), -radius * std::sin(a)};
    };
    Triangles triangles;
    for (int i = 0; i < k_Segments; ++i)
        for (int j = 0; j < k_Sides; ++j)
        {
            // One flat patch of the tube, cut along a-c into two triangles with the same winding;
            // 12 segments of 4 sides make 96 triangles.
            const Float3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
    return MakeFaceted(triangles, Keyed("PowerNodeShell", {0.55f, 0.6f, 0.7f}, {0.0f, 0.0f, 0.0f}));
}

StaticModel BridgeModel()
{
    Triangles triangles;
    // The deck hangs below y = 0, so the model's origin is at the height of the walking surface.
    // The kerbs are 0.3 wide and leave 5.4 clear between them.
    AddBox(triangles, {-3.0f, -0.5f, -5.0f}, {3.0f, 0.0f, 5.0f});
    // Kerbs low enough to stay under the far path's surface while the bridge lies retracted beneath it.
    AddBox(triangles, {-3.0f, 0.0f, -5.0f}, {-2.7f, 0.25f, 5.0f});
    AddBox(triangles, {2.7f, 0.0f, -5.0f}, {3.0f, 0.25f, 5.0f});
    return MakeFaceted(triangles, Keyed("Bridge", {0.6f, 0.5f, 0.4f}, {0.0f, 0.0f, 0.0f}));
}

StaticModel GateModel()
{
    Triangles triangles;
    // The slab stops at 0.4 so that the bars, reaching 0.5 each way, make up the full depth of 1.
    // A bar is 0.5 high: the one at 1.5 covers y 1.25 to 1.75.
    AddBox(triangles, {-5.0f, 0.0f, -0.4f}, {5.0f, 8.0f, 0.4f});
    // Bars standing 0.1 proud of both faces.
    for (const float y : {1.5f, 4.0f, 6.5f})
        AddBox(triangles, {-5.0f, y - 0.25f, -0.5f}, {5.0f, y + 0.25f, 0.5f});
    return MakeFaceted(triangles, Keyed("Gate", {0.45f, 0.45f, 0.5f}, {0.0f, 0.05f, 0.1f}));
}

std::vector<GeneratedFile> LevelShapeFiles()
{
    return {
        {"models/Mesh_PowerNode.zrv", Bytes(PowerNodeModel())},
        {"models/Mesh_PowerNode_Core.zrv", Bytes(PowerNodeCoreModel())},
        {"models/Mesh_PowerNode_Shell.zrv", Bytes(PowerNodeShellModel())},
        {"models/Mesh_Bridge.zrv", Bytes(BridgeModel())},
        {"models/Mesh_Gate.zrv", Bytes(GateModel())},
    };
}
}
