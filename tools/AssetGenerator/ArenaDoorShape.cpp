/*
 * Builds the arena door from three overlapping boxes, a slab and two ribs, and serializes it as
 * one model file; a model that cannot be written raises an exception.
 */
#include "ArenaDoorShape.h"

#include "Shapes.h"

#include <stdexcept>

namespace Vireo::AssetGenerator
{
StaticModel ArenaDoorModel()
{
    // With half extents 2.5, 3.5 and 0.3 the ribs centre on x = -0.83 and 0.83, are 0.4 wide and
    // reach z = 0.4 on both sides.
    const Float3& h = k_ArenaDoorHalf;
    std::vector<std::array<Float3, 3>> triangles;
    AddBox(triangles, {-h[0], -h[1], -h[2]}, {h[0], h[1], h[2]});
    // Two upright ribs a third of the way in from each edge, full height.
    for (const float x : {-h[0] / 3.0f, h[0] / 3.0f})
        AddBox(triangles, {x - 0.2f, -h[1], -h[2] - 0.1f}, {x + 0.2f, h[1], h[2] + 0.1f});
    Material material = DefaultMaterial("ArenaDoor");
    material.diffuse = {0.3f, 0.32f, 0.4f};
    material.emissive = {0.05f, 0.2f, 0.35f};
    return MakeFaceted(triangles, material);
}

std::vector<GeneratedFile> ArenaDoorFiles()
{
    std::string bytes, error;
    if (!WriteStaticModel(ArenaDoorModel(), bytes, error))
        throw std::logic_error("arena door: " + error);
    return {{"models/Mesh_ArenaDoor.zrv", std::move(bytes)}};
}
}
