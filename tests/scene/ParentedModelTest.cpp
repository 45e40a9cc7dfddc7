/*
 * Checks that a model on a child entity gets a fresh world matrix in the very frame in which its
 * parent or grandparent moves, turns or scales. Each table row builds a three-level chain of
 * transforms, lets it settle over two frames, applies one change above the child and compares the
 * drawn matrix element by element.
 */
#include <array>
#include <cmath>
#include <functional>

#include "SceneFixture.h"

namespace Vireo::Test
{
namespace
{
struct ParentMove
{
    const char* name;
    std::function<void(CTransform& parent, CTransform& grandparent)> move;
    // Row by row; translation in the last column.
    std::array<float, 16> world;
};

TEST_F(FeederTest, AModelWhoseParentMovedGetsItsNewWorldMatrixThatFrame)
{
    const float half = std::sqrt(0.5f);
    // The child sits at (1, 2, 0) under its parent, so the rows can be worked out by hand: the
    // quarter turn takes (1, 2) to (-2, 1), and the scale (2, 3, 1) takes it to (2, 6).
    const ParentMove cases[] = {
        {"parent moved", [](CTransform& p, CTransform&) { p.SetPosition(5, 0, 0); },
         {1, 0, 0, 6, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"parent turned a quarter about z", [half](CTransform& p, CTransform&) { p.SetRotation(half, 0, 0, half); },
         {0, -1, 0, -2, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"parent scaled", [](CTransform& p, CTransform&) { p.SetScale(2, 3, 1); },
         {2, 0, 0, 2, 0, 3, 0, 6, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"grandparent moved", [](CTransform&, CTransform& g) { g.SetPosition(3, 0, -1); },
         {1, 0, 0, 4, 0, 1, 0, 2, 0, 0, 1, -1, 0, 0, 0, 1}},
    };
    for (const ParentMove& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Handle<Entity> grandparent = MakeEntity(space, "grandparent");
        const Handle<Entity> parent = MakeEntity(space, "parent");
        const Handle<Entity> child = MakeEntity(space, "child");
        ASSERT_TRUE(TransformOf(parent)->SetParent(TransformOf(grandparent)));
        ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(parent)));
        TransformOf(child)->SetPosition(1, 2, 0);
        Add<CModel>(child);
        Frame();
        Frame();
        const auto models = Renderables<ZRV_Engine::RenderModel3D>(ZRV_Engine::rt_Model3D);
        ASSERT_EQ(1u, models.size());
        // The child must be clean here, or its own flags could cause the update that the test
        // credits to the change above it.
        ASSERT_EQ(0u, TransformOf(child)->GetDirtyFlags());

        test.move(*TransformOf(parent), *TransformOf(grandparent));
        Frame();
        const ZRV_Math::Matrix4& drawn = models[0]->GetWorldMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(test.world[i], drawn.Elements[i], 1e-5f) << "element " << i;
        for (const Handle<Entity>& entity : {child, parent, grandparent})
            space->RemoveEntity(entity->GetId());
        Frame();
    }
}
}
}
