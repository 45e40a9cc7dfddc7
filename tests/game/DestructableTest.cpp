// Destructable rocks in the running game, with real contacts: the grace,
// the pieces a break throws out (count, scale, generations, velocities), the
// faces drifting apart and the removal, the dive rule and the fall-out height.

#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Destructable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr float k_Dt = 1.0f / 60.0f;
const std::vector<std::string> k_OrbStandIns = {"OrbAtRock", "OrbAtSecond", "OrbAtThird", "OrbAtLast",
                                                "OrbAtStatic"};

Handle<CDestructable> DestructableOf(const Handle<Entity>& entity)
{
    return GameComponent<CDestructable>(entity, "CDestructable");
}

// The face displacement of the entity's face-separation material; -1 without one.
float Displacement(const Handle<Entity>& entity)
{
    const Handle<MeshEffectsMaterial> faces =
        entity->GetComponent<CModel>()->GetMaterial("FaceSeparation").DynamicCast<MeshEffectsMaterial>();
    return faces.IsValid() ? faces->GetFaceDisplacement() : -1.0f;
}

const Material* FacesOf(const Handle<Entity>& entity)
{
    return entity->GetComponent<CModel>()->GetMaterial("FaceSeparation").Get();
}

class Destructables : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(k_Dt);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(Scene())));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
    }
    virtual const char* Scene() const { return "RockYard.scene"; }

    Handle<Entity> Get(const std::string& name) const { return space->GetEntity(name); }
    bool Alive(const std::string& name) const
    {
        const Handle<Entity> entity = Get(name);
        return entity.IsValid() && !entity.IsRemoved();
    }
    std::vector<Handle<Entity>> Pieces() const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e.IsRemoved() && e->GetName() == "BabyRock")
                out.push_back(e);
        return out;
    }
    // The pieces lying within 5 along x of where the rock stood.
    std::vector<Handle<Entity>> PiecesNear(float x) const
    {
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& piece : Pieces())
            if (std::fabs(piece->GetComponent<CTransform>()->GetPosition().x - x) < 5.0f)
                out.push_back(piece);
        return out;
    }
    // Runs frames until a piece exists, checking the frame's state in the
    // frame that made it (before physics moves anything); the frames run.
    unsigned RunUntilPieces(unsigned limit, const std::function<void()>& atBreak)
    {
        unsigned frames = 0;
        bool seen = false;
        while (!seen && frames < limit)
        {
            StepWith(game, [&] {
                if (Pieces().empty())
                    return;
                seen = true;
                if (atBreak)
                    atBreak();
            });
            ++frames;
        }
        return frames;
    }
    void RemoveOrbStandIns(const std::vector<std::string>& names = k_OrbStandIns)
    {
        for (const std::string& name : names)
            space->RemoveEntity(name);
    }

    GameHarness game;
    Handle<Space> space;
};
}

TEST_F(Destructables, AnOrbInTheGraceDoesNothingAndOnceItIsOverTheRockBreaksIntoHalfSizedPieces)
{
    struct Generation
    {
        const char* rock;
        float x;
        size_t pieces;
        int babyCount, babyBabyCount;
    };
    const std::vector<Generation> generations = {
        {"Rock", 0, 4, 2, 1}, {"RockSecond", 30, 2, 1, 0}, {"RockThird", 60, 1, 0, 0}, {"RockLast", 90, 0, 0, 0}};
    std::map<std::string, Vector3> scales;
    bool checked = false;
    const unsigned frames = RunUntilPieces(100, [&] {
        checked = true;
        for (const Generation& g : generations)
        {
            const Handle<Entity> rock = Get(g.rock);
            ASSERT_TRUE(rock.IsValid()) << g.rock;
            EXPECT_EQ(1.0f, DestructableOf(rock)->BreakTimer) << g.rock;
            const std::vector<Handle<Entity>> pieces = PiecesNear(g.x);
            EXPECT_EQ(g.pieces, pieces.size()) << g.rock;
            const Vector3 scale = rock->GetComponent<CTransform>()->GetScale();
            for (const Handle<Entity>& piece : pieces)
            {
                const Handle<CDestructable> d = DestructableOf(piece);
                EXPECT_EQ(g.babyCount, d->BabyCount) << g.rock;
                EXPECT_EQ(g.babyBabyCount, d->BabyBabyCount) << g.rock;
                EXPECT_EQ(1.0f, d->GraceTimer) << g.rock;
                // A first break: the pieces start intact.
                EXPECT_EQ(-1.0f, d->BreakTimer) << g.rock;
                EXPECT_EQ(scale * 0.5f, piece->GetComponent<CTransform>()->GetScale()) << g.rock;
            }
        }
        RemoveOrbStandIns();
    });
    ASSERT_TRUE(checked);
    // The grace is one second; the entities joined at the end of the first frame.
    EXPECT_GE(frames, 61u);
    EXPECT_LE(frames, 63u);
}

TEST_F(Destructables, PiecesFlyIntoThePositiveOctantWithAWholeSpeedAndSpinAsTheyFly)
{
    std::vector<Handle<Entity>> pieces;
    RunUntilPieces(100, [&] {
        pieces = PiecesNear(0);
        for (const Handle<Entity>& piece : pieces)
        {
            const Handle<CRigidBody> body = piece->GetComponent<CRigidBody>();
            const Vector3 v = body->GetLinearVelocity();
            EXPECT_GE(v.x, 0.0f);
            EXPECT_GE(v.y, 0.0f);
            EXPECT_GE(v.z, 0.0f);
            EXPECT_EQ(v, body->GetAngularVelocity());
            const float speed = v.Length();
            EXPECT_NEAR(std::round(speed), speed, 1e-4f);
            EXPECT_LE(speed, 9.0f + 1e-4f);
        }
        // A static rock's pieces are static and never get a velocity.
        for (const Handle<Entity>& piece : PiecesNear(120))
        {
            const Handle<CRigidBody> body = piece->GetComponent<CRigidBody>();
            EXPECT_EQ(rbt_Static, body->GetRigidBodyType());
            EXPECT_EQ(Vector3(0, 0, 0), body->GetLinearVelocity());
            EXPECT_EQ(Vector3(0, 0, 0), body->GetAngularVelocity());
        }
        EXPECT_EQ(4u, PiecesNear(120).size());
        RemoveOrbStandIns();
    });
    EXPECT_EQ(4u, pieces.size());
}

TEST_F(Destructables, ABrokenRocksFacesPartForASecondAndThenItIsGone)
{
    RunUntilPieces(100, [&] { RemoveOrbStandIns(); });
    std::vector<float> displacements;
    unsigned frames = 0;
    while (Alive("Rock") && frames < 80)
    {
        game.RunFrame();
        ++frames;
        if (Alive("Rock"))
            displacements.push_back(Displacement(Get("Rock")));
    }
    EXPECT_FALSE(Alive("Rock"));
    ASSERT_GE(displacements.size(), 59u);
    EXPECT_LE(displacements.size(), 61u);
    // Exactly whole in the first frame apart, nearly 20 in the last.
    EXPECT_EQ(0.0f, displacements.front());
    EXPECT_GT(displacements.back(), 19.5f);
    EXPECT_LE(displacements.back(), 20.0f);
    for (size_t i = 1; i < displacements.size(); ++i)
        EXPECT_NEAR(20.0f * k_Dt, displacements[i] - displacements[i - 1], 1e-3f) << i;
    // Its pieces of a first break stay whole.
    for (const Handle<Entity>& piece : PiecesNear(0))
        EXPECT_EQ(-1.0f, DestructableOf(piece)->BreakTimer);
}

TEST_F(Destructables, ARockStillTouchedWhileBreakingBreaksAgainAndItsPiecesPartOnTheirOwn)
{
    // Only the second rock's orb stays.
    RunUntilPieces(100, [&] { RemoveOrbStandIns({"OrbAtRock", "OrbAtThird", "OrbAtLast", "OrbAtStatic"}); });
    ASSERT_EQ(2u, PiecesNear(30).size());
    // The next frame gives it its face-separation material, then breaks it again.
    game.RunFrame();
    const Handle<Entity> rock = Get("RockSecond");
    const std::vector<Handle<Entity>> pieces = PiecesNear(30);
    ASSERT_EQ(4u, pieces.size());
    const Material* parentFaces = FacesOf(rock);
    ASSERT_NE(nullptr, parentFaces);
    std::set<const Material*> own;
    for (const Handle<Entity>& piece : pieces)
    {
        if (DestructableOf(piece)->BreakTimer < 0.0f)
            continue;
        // Made while the parent was breaking: its timer of that moment, a material of its own.
        EXPECT_NEAR(1.0f - k_Dt, DestructableOf(piece)->BreakTimer, 1e-6f);
        EXPECT_NE(parentFaces, FacesOf(piece));
        own.insert(FacesOf(piece));
    }
    EXPECT_EQ(2u, own.size());
    space->RemoveEntity("OrbAtSecond");
    game.RunFrame();
    // Restarted at 1: whole again; its sheltered pieces already drift apart.
    EXPECT_EQ(0.0f, Displacement(rock));
    for (const Handle<Entity>& piece : pieces)
    {
        if (own.count(FacesOf(piece)) == 0)
            continue;
        EXPECT_NEAR(20.0f * k_Dt, Displacement(piece), 1e-4f);
    }
}

TEST_F(Destructables, BelowHeightMinusTwentyARockIsRemovedAndAtItItStays)
{
    RemoveOrbStandIns();
    game.RunFrames(2);
    EXPECT_TRUE(Alive("RockAtFloor"));
    EXPECT_FALSE(Alive("RockBelow"));
    game.RunFrames(5);
    EXPECT_TRUE(Alive("RockAtFloor"));
}

TEST_F(Destructables, ThePlayerBreaksARockOnlyWhileSomethingDives)
{
    RemoveOrbStandIns();
    game.RunFrame();
    const Handle<CStateMachineManager> player = Get("PlayerStandIn")->GetComponent<CStateMachineManager>();
    const Handle<CStateMachineManager> runner = Get("Runner")->GetComponent<CStateMachineManager>();
    ASSERT_TRUE(player.IsValid() && runner.IsValid());
    player->CreateStateMachine(0, 0);
    // Past the grace: walking, with the runner holding no machine 0 at all.
    game.RunFrames(70);
    EXPECT_TRUE(PiecesNear(-30).empty());
    runner->CreateStateMachine(0, 0);
    game.RunFrames(5);
    EXPECT_TRUE(PiecesNear(-30).empty());
    player->GetStateMachine(0)->SetState(3);
    size_t pieces = 0;
    // The machine switches in the next frame's update, before the rocks look.
    EXPECT_EQ(1u, RunUntilPieces(3, [&] { pieces = PiecesNear(-30).size(); }));
    EXPECT_EQ(4u, pieces);
}

TEST_F(Destructables, AnotherRunnerDivingLetsAWalkingPlayerBreakARock)
{
    RemoveOrbStandIns();
    game.RunFrame();
    Get("PlayerStandIn")->GetComponent<CStateMachineManager>()->CreateStateMachine(0, 0);
    Get("Runner")->GetComponent<CStateMachineManager>()->CreateStateMachine(0, 3);
    game.RunFrames(58);
    EXPECT_TRUE(PiecesNear(-30).empty());
    game.RunFrames(6);
    EXPECT_GE(PiecesNear(-30).size(), 4u);
}

TEST_F(Destructables, AThrownOrbBreaksARock)
{
    RemoveOrbStandIns();
    game.RunFrames(65);
    const Handle<Archetype> orb = Resources::Get<Archetype>("Orb");
    ASSERT_TRUE(orb.IsValid());
    const Handle<CTransform> start = orb->GetComponent<CTransform>();
    start->SetPosition(0, 1, -8);
    const UniqueId id = Space::CreateEntity(space, "Orb", *orb);
    start->SetPosition(0, 0, 0);
    space->GetEntity(id)->GetComponent<CRigidBody>()->SetLinearVelocity(Vector3(0, 0, 20));
    unsigned frames = 0;
    while (PiecesNear(0).empty() && frames < 60)
    {
        game.RunFrame();
        ++frames;
    }
    // Seven units to the rock's surface at 20 a second: about 21 frames.
    EXPECT_LT(frames, 30u);
    EXPECT_EQ(4u, PiecesNear(0).size());
}

namespace
{
class DestructableBursts : public Destructables
{
protected:
    const char* Scene() const override { return "RockBurst.scene"; }
};
}

TEST_F(DestructableBursts, SpeedsAreWholeNumbersBelowTheTruncatedStrength)
{
    std::vector<float> many, weak;
    RunUntilPieces(100, [&] {
        for (const Handle<Entity>& piece : PiecesNear(0))
            many.push_back(piece->GetComponent<CRigidBody>()->GetLinearVelocity().Length());
        for (const Handle<Entity>& piece : PiecesNear(40))
            weak.push_back(piece->GetComponent<CRigidBody>()->GetLinearVelocity().Length());
        RemoveOrbStandIns({"OrbAtMany", "OrbAtWeak"});
    });
    ASSERT_EQ(200u, many.size());
    std::set<int> speeds;
    for (float speed : many)
    {
        EXPECT_NEAR(std::round(speed), speed, 1e-4f);
        speeds.insert(int(std::lround(speed)));
    }
    // A strength of 10.9 still draws 0 to 9: over 200 pieces every one of them.
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), speeds);
    // Below 1 there is no whole speed to draw: the pieces only drop.
    ASSERT_EQ(50u, weak.size());
    for (float speed : weak)
        EXPECT_EQ(0.0f, speed);
}

namespace
{
struct LitArea
{
    unsigned count = 0;
    unsigned left = ~0u, right = 0;
};

LitArea Lit(const FrameImage& image)
{
    LitArea area;
    for (unsigned y = 0; y < image.Height; ++y)
        for (unsigned x = 0; x < image.Width; ++x)
            if (image.Luminance(x, y) > 12.0)
            {
                ++area.count;
                area.left = std::min(area.left, x);
                area.right = std::max(area.right, x);
            }
    return area;
}

class DestructableView : public Destructables
{
protected:
    const char* Scene() const override { return "RockView.scene"; }
};
}

TEST_F(DestructableView, ABreakingRocksFacesDriftApartOnScreen)
{
    game.RunFrames(3);
    const LitArea whole = Lit(game.ReadFrame());
    game.SaveFrame("RockWhole");
    ASSERT_GT(whole.count, 500u);
    // Past the grace the orb breaks it; six frames on its faces stand 20 x 5 / 60 apart.
    unsigned frames = 0;
    while (DestructableOf(Get("Rock"))->BreakTimer < 0.0f && frames++ < 80)
        game.RunFrame();
    space->RemoveEntity("OrbAtRock");
    game.RunFrames(6);
    ASSERT_NEAR(20.0f * 5.0f * k_Dt, Displacement(Get("Rock")), 1e-3f);
    const LitArea apart = Lit(game.ReadFrame());
    game.SaveFrame("RockApart");
    // Spread wider, with the background showing between the faces.
    EXPECT_GT(apart.right - apart.left, (whole.right - whole.left) * 3 / 2);
    EXPECT_LT(apart.count, whole.count * 2);
}
