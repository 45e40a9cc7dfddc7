/*
 * Checks what the physics debug drawing adds to the world-space debug vertices of a headless
 * renderer. The renderer must be up before Core starts and stay until Core has stopped, so the
 * fixture's steps are nested inside its own. The test takes the vertex count, switches one kind of
 * drawing on, runs a frame and compares.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/DebugRenderManager.h"
#include "ZRV_Engine/RenderSystem.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// On the headless renderer: what the physics drawing leaves in the frame's debug lines.
class PhysicsOutlines : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr));
        PhysicsFixture::SetUp();
    }
    void TearDown() override
    {
        PhysicsFixture::TearDown();
        Rendering::Uninitialize();
    }
    static unsigned WorldVertices()
    {
        return ZRV_CORE::RenderSystem::GetDebugRenderManager()->GetVertexCount(ZRV_Engine::DebugSpaceWorld);
    }
};

TEST_F(PhysicsOutlines, OneCyanBoxOutlinePerColliderAndNoneWithout)
{
    Handle<Entity> crate = MakeBody("Crate", Vector3(0.0f, 5.0f, 0.0f), rbt_Static);
    crate->AddComponent<CBoxCollider>();
    // Has a rigid body but no collider; the exact count below proves that it adds no outline.
    MakeBody("Bare", Vector3(3.0f, 5.0f, 0.0f), rbt_Static);
    Frames(1);
    physics->DebugRenderingEnabled = true;
    const unsigned before = WorldVertices();
    Frames(1);
    // Twelve edges of the box.
    ASSERT_EQ(before + 24, WorldVertices());
    const ZRV_CORE::DebugVertex* vertices = ZRV_CORE::RenderSystem::GetDebugRenderManager()->GetVertices(
        ZRV_Engine::DebugSpaceWorld);
    for (unsigned i = before; i < before + 24; ++i)
    {
        EXPECT_EQ(0.0f, vertices[i].Color.x);
        EXPECT_EQ(1.0f, vertices[i].Color.y);
        EXPECT_EQ(1.0f, vertices[i].Color.z);
        // Corners at the box's half extent 0.5 around (0, 5, 0).
        EXPECT_NEAR(0.5f, std::fabs(vertices[i].Position.x), 1e-4f);
        EXPECT_NEAR(0.5f, std::fabs(vertices[i].Position.y - 5.0f), 1e-4f);
    }

    // The scene's own picture draws more through the pen.
    physics->DebugRenderingEnabled = false;
    physics->RawDebugRenderingEnabled = true;
    const unsigned beforeRaw = WorldVertices();
    Frames(1);
    EXPECT_GT(WorldVertices(), beforeRaw);
}
}
