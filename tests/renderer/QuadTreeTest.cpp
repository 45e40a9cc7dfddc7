// Terrain cells: every triangle in exactly one leaf, bounded leaves and depth.

#include "ResourceFixture.h"

#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/QuadTree.h"
#include "ZRV_Engine/Vertex.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>

using namespace RendererTest;
using ZRV_CORE::QuadTree;

namespace
{
using Triangle = std::array<float, 9>;

// `n` x `n` unit quads over x and z from 0, two triangles each, gently rolling in y.
Gen::StaticModel Grid(int n)
{
    std::vector<Gen::StaticVertex> vertices;
    auto height = [](float x, float z) { return 0.25f * std::sin(x * 0.3f) + 0.1f * z; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const float x0 = float(i), x1 = float(i + 1), z0 = float(j), z1 = float(j + 1);
            // The two triangles share the diagonal from (x0, z1) to (x1, z0). Height depends on x
            // and z alone, so neighbouring quads meet without cracks. Grid(64) gives 64 * 64 * 2 =
            // 8192 triangles.
            for (auto [x, z] : {std::pair{x0, z0}, {x0, z1}, {x1, z0}, {x1, z0}, {x0, z1}, {x1, z1}})
                vertices.push_back(At(x, height(x, z), z));
        }
    return SoupModel(std::move(vertices), NamedMaterial("Ground"));
}

// Copies the three positions of triangle t, 12 bytes from the start of each vertex, and skips the
// other attributes. With a stride of 56, triangle 2 is read at bytes 336, 392 and 448.
Triangle TriangleAt(const uint8_t* vertices, size_t stride, size_t t)
{
    Triangle triangle;
    for (int k = 0; k < 3; ++k)
        std::memcpy(&triangle[3 * k], vertices + (3 * t + k) * stride, 12);
    return triangle;
}

// The lower edge belongs to the cell and the upper one does not, so a centroid on a shared border
// has one owner: x = 32 lies in the cell from 32 to 64, not in the one from 0 to 32. Height is
// ignored.
bool HoldsCentroid(const QuadTree::QuadNode& leaf, const Triangle& t)
{
    const float x = (t[0] + t[3] + t[6]) / 3, z = (t[2] + t[5] + t[8]) / 3;
    return x >= leaf.Center.x - leaf.HalfExtents.x && x < leaf.Center.x + leaf.HalfExtents.x &&
           z >= leaf.Center.z - leaf.HalfExtents.z && z < leaf.Center.z + leaf.HalfExtents.z;
}

class QuadTreeTest : public ResourceFixture
{
protected:
    // The path doubles as the registered name, so each test passes its own file name. A failed
    // registration is only recorded here, and the callers stop on a null pointer.
    const ZRV_CORE::Model* Terrain(const std::string& name, const Gen::StaticModel& model)
    {
        const std::string path = WriteTestFile(name, StaticModelBytes(model));
        EXPECT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ZRV_Engine::ResourceOk);
        return resources.GetModel(path.c_str());
    }
};

TEST_F(QuadTreeTest, GridTerrainPutsEveryTriangleInExactlyOneBoundedLeaf)
{
    const ZRV_CORE::Model* terrain = Terrain("Grid64.zrv", Grid(64));
    ASSERT_TRUE(terrain);
    QuadTree tree;
    ASSERT_TRUE(tree.Build(*terrain, device, true));
    std::vector<const QuadTree::QuadNode*> leaves;
    tree.GetLeaves(leaves);
    ASSERT_FALSE(leaves.empty());

    // Every source triangle appears once among the leaves' geometry, and in the one leaf holding its centroid.
    const auto* source = static_cast<const uint8_t*>(terrain->GetMesh()->GetRawVertexData());
    // The key is the nine floats themselves, so a triangle matches only if its positions come back
    // unchanged and in the same corner order.
    std::map<Triangle, int> expected;
    for (size_t t = 0; t < 64 * 64 * 2; ++t)
        ++expected[TriangleAt(source, 56, t)];
    std::map<Triangle, int> found;
    int total = 0;
    for (const QuadTree::QuadNode* leaf : leaves)
    {
        EXPECT_LE(leaf->TriangleCount, 2048);
        total += leaf->TriangleCount;
        const ZRV_CORE::Mesh* mesh = leaf->NodeModel->GetMesh();
        // These sizes are asserted because the loop below indexes the bytes by them and would
        // otherwise read past the end of a short buffer.
        ASSERT_EQ(mesh->VertexCount, unsigned(leaf->TriangleCount) * 3);
        ASSERT_EQ(mesh->VertexStride, 56u);
        const std::vector<uint8_t> gpu = BufferBytes(mesh->VertexBuffer);
        ASSERT_EQ(gpu.size(), size_t(mesh->VertexCount) * 56);
        for (int t = 0; t < leaf->TriangleCount; ++t)
        {
            const Triangle triangle = TriangleAt(gpu.data(), 56, size_t(t));
            ++found[triangle];
            EXPECT_TRUE(HoldsCentroid(*leaf, triangle));
        }
        // Indices 0..n-1 in the leaf's index buffer.
        const std::vector<uint8_t> indexBytes = BufferBytes(mesh->IndexBuffer);
        ASSERT_EQ(indexBytes.size(), size_t(mesh->VertexCount) * 4);
        uint32_t last;
        std::memcpy(&last, indexBytes.data() + indexBytes.size() - 4, 4);
        // Only the last index is read: in a leaf of n vertices it has to be n - 1.
        EXPECT_EQ(last, mesh->VertexCount - 1);
    }
    EXPECT_EQ(total, 64 * 64 * 2);
    // The total alone would miss one triangle lost and another doubled; comparing the maps catches
    // both.
    EXPECT_EQ(found, expected);
    // The four quadrants hold 2048 triangles each: one split, no further.
    EXPECT_EQ(leaves.size(), 4u);
    for (const QuadTree::QuadNode* leaf : leaves)
        EXPECT_EQ(leaf->Depth, 1);
}

TEST_F(QuadTreeTest, DenseTerrainSplitsUntilNoLeafHoldsMoreThanTheLimit)
{
    const ZRV_CORE::Model* terrain = Terrain("Grid100.zrv", Grid(100));
    ASSERT_TRUE(terrain);
    QuadTree tree;
    ASSERT_TRUE(tree.Build(*terrain, device, false));
    std::vector<const QuadTree::QuadNode*> leaves;
    tree.GetLeaves(leaves);
    int total = 0, deepest = 0;
    for (const QuadTree::QuadNode* leaf : leaves)
    {
        EXPECT_LE(leaf->TriangleCount, 2048);
        total += leaf->TriangleCount;
        deepest = std::max(deepest, leaf->Depth);
    }
    EXPECT_EQ(total, 100 * 100 * 2);
    // The 20000 triangles split into quadrants of 5000, still above 2048, and then into cells of
    // 25 x 25 quads with 1250 each, so the splitting ends at depth 2.
    EXPECT_EQ(deepest, 2);
}

TEST_F(QuadTreeTest, TrianglesSharingOnePointStopAtTheDepthLimit)
{
    // 3000 triangles all with their centroid at (1, 0, 1): no split can part them.
    std::vector<Gen::StaticVertex> vertices;
    for (int t = 0; t < 3000; ++t)
        for (auto p : {At(0, 0, 0), At(2, 0, 1), At(1, 0, 2)})
            vertices.push_back(p);
    const ZRV_CORE::Model* terrain = Terrain("OnePoint.zrv", SoupModel(vertices, NamedMaterial("Point")));
    ASSERT_TRUE(terrain);
    QuadTree tree;
    ASSERT_TRUE(tree.Build(*terrain, device, false));
    std::vector<const QuadTree::QuadNode*> leaves;
    tree.GetLeaves(leaves);
    // Every split sends all 3000 triangles into the same child, and the empty cells yield no
    // leaves. At the depth limit the leaf may exceed 2048.
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->Depth, QuadTree::k_MaxDepth);
    EXPECT_EQ(leaves[0]->TriangleCount, 3000);
}

TEST_F(QuadTreeTest, ChildCellsTileTheirParentInTheHorizontalPlane)
{
    const ZRV_CORE::Model* terrain = Terrain("Grid64b.zrv", Grid(64));
    ASSERT_TRUE(terrain);
    QuadTree tree;
    ASSERT_TRUE(tree.Build(*terrain, device, false));
    const QuadTree::QuadNode* root = tree.GetRoot();
    ASSERT_TRUE(root);
    // The grid's vertex centroid is (32, ., 32) with half extents 32 in x and z.
    EXPECT_NEAR(root->Center.x, 32.0f, 1e-3f);
    EXPECT_NEAR(root->HalfExtents.z, 32.0f, 1e-3f);
    // Bit 0 of the child index picks the x side and bit 1 the z side: child 1 is at (48, 16) and
    // child 2 at (16, 48).
    const float expectedX[4] = {16, 48, 16, 48}, expectedZ[4] = {16, 16, 48, 48};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(root->Children[i]) << i;
        EXPECT_NEAR(root->Children[i]->Center.x, expectedX[i], 1e-3f) << i;
        EXPECT_NEAR(root->Children[i]->Center.z, expectedZ[i], 1e-3f) << i;
        EXPECT_NEAR(root->Children[i]->HalfExtents.x, 16.0f, 1e-3f) << i;
        // The split leaves y alone, so each child keeps its parent's full height range.
        EXPECT_EQ(root->Children[i]->HalfExtents.y, root->HalfExtents.y) << i;
    }
}
}
