// The generated puzzle pieces and the arena door's leaf: closed, outward-facing,
// flat-shaded solids of the sizes the level is laid out for, each with its material key.

#include "ArenaDoorShape.h"
#include "LevelShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace Vireo::AssetGenerator;

namespace
{
Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 Cross(const Float3& a, const Float3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Float3& a, const Float3& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }

struct ShapeCase
{
    const char* Name;
    std::function<StaticModel()> Make;
    const char* Key;
    // Enclosed volume by the divergence theorem: positive only when wound outward.
    double Volume;
    double VolumeTolerance;
    // Largest distance of a corner from the origin.
    double Reach;
};

const double k_Pi = 3.14159265358979323846;
// Icosahedron of circumradius 0.5: edge 0.5 / sin(2 pi / 5), volume 5/12 (3 + sqrt 5) edge^3.
const double k_Edge = 0.5 / std::sin(2 * k_Pi / 5);
}

TEST(LevelShapes, EachPieceIsAClosedOutwardFlatShadedSolidOfItsSize)
{
    const std::vector<ShapeCase> cases{
        {"power node", PowerNodeModel, "PowerNode", 5.0 / 12.0 * (3 + std::sqrt(5.0)) * std::pow(k_Edge, 3), 1e-5, 0.5},
        {"core", PowerNodeCoreModel, "PowerNodeCore", 4.0 / 3.0 * 0.027, 1e-6, 0.3},
        // A square tube of half-diagonal 0.1 round a 12-gon of radius 0.8, within a few per cent.
        {"shell", PowerNodeShellModel, "PowerNodeShell", 0.02 * 2 * k_Pi * 0.8, 0.005, 0.9},
        // The deck 6 x 0.5 x 10 and two kerbs 0.3 x 0.25 x 10; the deck's lower corners reach farthest.
        {"bridge", BridgeModel, "Bridge", 30.0 + 2 * 0.75, 1e-4, std::sqrt(9.0 + 0.25 + 25.0)},
        // The slab 10 x 8 x 0.8 and three bars 10 x 0.5 x 1 (their overlap counted twice).
        {"gate", GateModel, "Gate", 64.0 + 3 * 5.0, 1e-4, std::sqrt(25.0 + 64.0 + 0.16)},
        // The slab 5 x 7 x 0.6 and two ribs 0.4 x 7 x 0.8; the slab's corners reach farthest.
        {"arena door", ArenaDoorModel, "ArenaDoor", 21.0 + 2 * 2.24, 1e-4, std::sqrt(6.25 + 12.25 + 0.09)},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const StaticModel model = c.Make();
        ASSERT_EQ(1u, model.materials.size());
        EXPECT_EQ(c.Key, model.materials[0].name);
        ASSERT_EQ(1u, model.subsets.size());
        EXPECT_EQ(model.vertices.size(), model.subsets[0].vertexCount);
        ASSERT_EQ(0u, model.vertices.size() % 3);
        double volume = 0, reach = 0;
        for (std::size_t i = 0; i < model.vertices.size(); i += 3)
        {
            const Float3& a = model.vertices[i].position;
            const Float3& b = model.vertices[i + 1].position;
            const Float3& d = model.vertices[i + 2].position;
            volume += Dot(a, Cross(b, d)) / 6.0;
            const Float3 n = Cross(Sub(b, a), Sub(d, a));
            const double length = std::sqrt(Dot(n, n));
            // Flat shading: every corner carries its face's normal.
            for (std::size_t k = i; k < i + 3; ++k)
            {
                EXPECT_NEAR(1.0, Dot(model.vertices[k].normal, n) / length, 1e-5);
                reach = std::max(reach, std::sqrt(Dot(model.vertices[k].position, model.vertices[k].position)));
            }
        }
        EXPECT_NEAR(c.Volume, volume, c.VolumeTolerance);
        EXPECT_NEAR(c.Reach, reach, 1e-4);
    }
}

TEST(LevelShapes, TheFilesAreTheFiveModelsTheLevelLoadsByName)
{
    std::vector<std::string> paths;
    for (const GeneratedFile& file : LevelShapeFiles())
    {
        paths.push_back(file.relativePath);
        EXPECT_FALSE(file.bytes.empty());
    }
    EXPECT_EQ((std::vector<std::string>{"models/Mesh_PowerNode.zrv", "models/Mesh_PowerNode_Core.zrv",
                                        "models/Mesh_PowerNode_Shell.zrv", "models/Mesh_Bridge.zrv",
                                        "models/Mesh_Gate.zrv"}),
              paths);
}
