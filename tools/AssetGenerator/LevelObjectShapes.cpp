/*
 * Builds a rock, two door leaves and a beam sprite in memory and turns them into file contents.
 * The shape functions return plain models or an image; LevelObjectFiles passes these to the
 * writers and pairs the resulting bytes with output paths. A writer that fails makes it throw, so
 * no partial list is returned. The rock's displacement depends on position alone, which keeps
 * neighbouring faces joined although their vertices are separate.
 */
#include "LevelObjectShapes.h"

#include "Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
Float3 Scaled(const Float3& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }
// Needs a vector of nonzero length, since it divides by that length.
Float3 Unit(const Float3& v) { return Scaled(v, 1.0f / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])); }

// The twelve corners of an icosahedron and its twenty faces, outward.
const std::array<Float3, 12>& IcosahedronCorners()
{
    constexpr float t = 1.618034f;
    static const std::array<Float3, 12> corners = {{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                                    {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                                    {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}}};
    return corners;
}
constexpr int k_IcosahedronFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};

// A fixed bumpiness per point of the sphere, 0.8 to 1.1, the same for
// every face that meets there.
float Bump(const Float3& p)
{
    // The fractional part of a hugely scaled sine serves as a repeatable pseudo-random number.
    // Subtracting the floor also works for negative h: -2.3 gives 0.7.
    const float h = std::sin(p[0] * 12.9898f + p[1] * 78.233f + p[2] * 37.719f) * 43758.547f;
    return 0.8f + 0.3f * (h - std::floor(h));
}
}

StaticModel RockModel()
{
    // One subdivision of the icosahedron, each point pushed in or out.
    std::vector<std::array<Float3, 3>> faces;
    const auto& corners = IcosahedronCorners();
    auto onRock = [](const Float3& p) {
        const Float3 u = Unit(p);
        return Scaled(u, Bump(u));
    };
    // a + b and b + a give the same float, so two faces sharing an edge get the same midpoint.
    // Bump magnifies tiny differences, so a less exact match could open a crack there.
    auto middle = [](const Float3& a, const Float3& b) {
        return Unit(Float3{a[0] + b[0], a[1] + b[1], a[2] + b[2]});
    };
    for (const auto& face : k_IcosahedronFaces)
    {
        const Float3 a = Unit(corners[size_t(face[0])]), b = Unit(corners[size_t(face[1])]),
                     c = Unit(corners[size_t(face[2])]);
        const Float3 ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three corner triangles and the middle one, all wound like the parent face; 20 faces
        // become 80.
        for (const std::array<Float3, 3>& t : {std::array<Float3, 3>{a, ab, ca}, std::array<Float3, 3>{ab, b, bc},
                                              std::array<Float3, 3>{ca, bc, c}, std::array<Float3, 3>{ab, bc, ca}})
            faces.push_back({onRock(t[0]), onRock(t[1]), onRock(t[2])});
    }
    return MakeFaceted(faces, DefaultMaterial("Rock"));
}

StaticModel DoorModel(float x0)
{
    StaticModel model = MakeCube(1.0f, DefaultMaterial("Door"));
    // The unit cube stretched over the leaf's box; its faces stay axis-aligned.
    const Float3 low{x0, 0.0f, -k_DoorThickness * 0.5f};
    const Float3 size{k_DoorWidth, k_DoorHeight, k_DoorThickness};
    // Relies on the cube spanning -0.5 to 0.5: adding 0.5 gives 0 to 1, which size and low map
    // onto the box. With x0 = -7, x = -0.5 lands on -7 and x = 0.5 on 0.
    for (StaticVertex& v : model.vertices)
        for (int k = 0; k < 3; ++k)
            v.position[k] = low[k] + (v.position[k] + 0.5f) * size[k];
    return model;
}

Image BeaconBeam()
{
    constexpr uint32_t k_Width = 32, k_Height = 128;
    Image image = SolidImage(k_Width, k_Height, 0x00FFFFFFu);
    for (uint32_t y = 0; y < k_Height; ++y)
        for (uint32_t x = 0; x < k_Width; ++x)
        {
            const float across = std::fabs((x + 0.5f) / k_Width * 2.0f - 1.0f);
            // Row 0 is the top: the shaft thins out upward.
            const float up = 1.0f - (y + 0.5f) / k_Height;
            // Both falloffs are parabolas, flat near the centre line and the foot. In the middle
            // columns the bottom row rounds to 255 and the top row to 2.
            const float alpha = (1.0f - across * across) * (1.0f - up * up);
            image.rgba[(size_t(y) * k_Width + x) * 4 + 3] = uint8_t(std::lround(std::max(alpha, 0.0f) * 255.0f));
        }
    return image;
}

std::vector<GeneratedFile> LevelObjectFiles()
{
    std::string rock, right, left, beam, error;
    if (!WriteStaticModel(RockModel(), rock, error) || !WriteStaticModel(DoorModel(0.0f), right, error) ||
        !WriteStaticModel(DoorModel(-k_DoorWidth), left, error) ||
        !WriteDds(BeaconBeam(), {DdsEncoding::RGBA8, true, false}, beam, error))
        throw std::logic_error("level objects: " + error);
    return {
        {"models/Mesh_Rock.zrv", rock},
        {"models/Mesh_Door_Right.zrv", right},
        {"models/Mesh_Door_Left.zrv", left},
        {"textures/Sprite_BeaconBeam.dds", beam},
    };
}
}
