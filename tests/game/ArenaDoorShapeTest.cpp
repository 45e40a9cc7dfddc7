// The arena door's generated leaf (its solid is checked with the level's
// other shapes): centred on its origin, so that the box collider the level
// gives each door leaf stands where the leaf is drawn.

#include "ArenaDoorShape.h"
#include "Shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vireo::AssetGenerator;

TEST(ArenaDoorShape, TheLeafIsCentredOnTheHalfExtentsOfItsCollider)
{
    const StaticModel model = ArenaDoorModel();
    // Three boxes of twelve triangles.
    ASSERT_EQ(3u * 12u * 3u, model.vertices.size());
    Float3 centre, half;
    ModelBounds(model.vertices, centre, half);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(0.0f, centre[k], 1e-5f) << k;
    // The slab reaches the collider's half extents; the ribs stand 0.1 beyond in depth.
    EXPECT_FLOAT_EQ(2.5f, half[0]);
    EXPECT_FLOAT_EQ(3.5f, half[1]);
    EXPECT_FLOAT_EQ(0.4f, half[2]);
    EXPECT_EQ((Float3{2.5f, 3.5f, 0.3f}), k_ArenaDoorHalf);
}

TEST(ArenaDoorShape, TheFileIsTheModelTheLevelLoadsByName)
{
    const std::vector<GeneratedFile> files = ArenaDoorFiles();
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ("models/Mesh_ArenaDoor.zrv", files[0].relativePath);
    EXPECT_FALSE(files[0].bytes.empty());
}
