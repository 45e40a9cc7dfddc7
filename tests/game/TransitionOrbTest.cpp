// Transition orbs: the pull toward the last transition-origin marker or the
// orb's own target, and the drift the left stick builds up.

#include "WorldYard.h"

#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_TransitionOrb.h"
#include "Game/GameEntityTags.h"
#include "Util/Input.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// Spawns transition orbs from the shipped archetype and compares their positions, one frame at a
// time, with a pull of one frame time's fraction of the gap plus a drift fed by the stick. AddOrb
// and AddMarker place the entities, Stick sets the axes for the coming frame, and Step runs it. A
// spawned orb spends its first Step joining, so its first movement shows after the second.
class TransitionYard : public WorldYard
{
protected:
    void SetUp() override
    {
        WorldYard::SetUp();
        prototype = Resources::Load<Archetype>("TransitionOrb.archetype", "TransitionOrb", false, UniqueId::Generate());
        ASSERT_TRUE(prototype.IsValid());
        game.GetInput().ConnectGamepad(game.GetFrame() + 1, 0);
        Step();
    }
    Handle<Entity> AddOrb(const Vector3& at, const Vector3& target, float strength = 1.0f)
    {
        // The values are written to the shared prototype just before spawning and stay there, so
        // each call sets all three again.
        prototype->GetComponent<CTransform>()->SetPosition(at);
        const Handle<CTransitionOrb> orb = prototype->GetComponent<CTransitionOrb>();
        orb->TargetPosition = target;
        orb->InputStrength = strength;
        return Spawn("TransitionOrb", *prototype);
    }
    UniqueId AddMarker(const Vector3& at)
    {
        Archetype marker;
        marker.GetTags().AddTag(tag_ArenaTransitionOrigin);
        marker.AddComponent<CTransform>()->SetPosition(at);
        return Spawn("Origin", marker)->GetId();
    }
    static Vector3 At(const Handle<Entity>& orb) { return orb->GetComponent<CTransform>()->GetWorldPosition(); }
    static Vector3 Drift(const Handle<Entity>& orb) { return orb->GetComponent<CTransitionOrb>()->InputOffset; }
    void Stick(float x, float y)
    {
        // Both axes are scheduled for the next frame, so Stick has to be called before the Step
        // that should feel it.
        game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, x);
        game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, y);
    }

    Handle<Archetype> prototype;
};
}

TEST_F(TransitionYard, TheShippedOrbIsAGlowingSphereOfScaleTwo)
{
    EXPECT_TRUE(prototype->GetComponent<CModel>().IsValid());
    ExpectNear(prototype->GetComponent<CTransform>()->GetScale(), Vector3(2, 2, 2));
    // AddOrb overwrites InputStrength on the prototype, so the shipped value is read from a second
    // load under another name.
    const Handle<Archetype> fresh =
        Resources::Load<Archetype>("TransitionOrb.archetype", "TransitionOrbAgain", false, UniqueId::Generate());
    ASSERT_TRUE(fresh.IsValid());
    EXPECT_EQ(1.0f, fresh->GetComponent<CTransitionOrb>()->InputStrength);
}

TEST_F(TransitionYard, AtRestTheOrbClosesTheFrameTimesFractionOfTheGap)
{
    const Handle<Entity> orb = AddOrb(Vector3(64, 0, 0), Vector3(0, 0, 0));
    Step();
    Step();
    // Two steps but one pull: 64 - 64/64 = 63. The next pull takes a fraction of the remaining
    // gap, 63/64, not another whole unit.
    ExpectNear(At(orb), Vector3(63, 0, 0));
    Step();
    ExpectNear(At(orb), Vector3(63.0f - 63.0f * k_Dt, 0, 0));
}

TEST_F(TransitionYard, TheLastMarkerIsTheGoalAndWithNoneLeftTheTargetIs)
{
    const Handle<Entity> orb = AddOrb(Vector3(0, 0, 0), Vector3(0, 0, -64));
    AddMarker(Vector3(64, 0, 0));
    const UniqueId last = AddMarker(Vector3(0, 64, 0));
    Step();
    Step();
    ExpectNear(At(orb), Vector3(0, 1, 0));
    Vector3 before;
    // The callback sees the orb after this frame's pull, so before is the starting point of the
    // next one.
    Step([&] {
        before = At(orb);
        space->RemoveEntity(last);
    });
    // Removed at the frame's end: the next frame's goal is the first marker.
    Step();
    ExpectNear(At(orb), before + (Vector3(64, 0, 0) - before) * k_Dt, 1e-4f);
    // And with every marker gone, the orb's own target.
    Step([&] {
        for (const Handle<Entity>& marker : Named("Origin"))
            space->RemoveEntity(marker->GetId());
    });
    // The markers are gone by the end of the previous Step, so the position is read here, after
    // the last pull toward a marker.
    before = At(orb);
    Step();
    ExpectNear(At(orb), before + (Vector3(0, 0, -64) - before) * k_Dt, 1e-4f);
}

TEST_F(TransitionYard, TheStickBuildsADriftThatStaysWhenLetGo)
{
    const Handle<Entity> orb = AddOrb(Vector3(0, 5, 0), Vector3(0, 5, 0));
    // With a strength of 0 the same stick must leave this orb exactly in place, hence the
    // tolerance of 0.
    const Handle<Entity> deaf = AddOrb(Vector3(10, 5, 0), Vector3(10, 5, 0), 0.0f);
    Step();
    Stick(0.5f, 1.0f);
    Step();
    Stick(0.0f, 0.0f);
    // Right pushes toward -x, up toward -z; the height is never drifted.
    const Vector3 drift(-0.5f * k_Dt, 0, -1.0f * k_Dt);
    // Both orbs start on their targets, so the pull is zero and the first movement is the drift
    // alone.
    ExpectNear(Drift(orb), drift, 1e-6f);
    ExpectNear(At(orb), Vector3(0, 5, 0) + drift, 1e-5f);
    ExpectNear(Drift(deaf), Vector3(0, 0, 0), 0.0f);
    ExpectNear(At(deaf), Vector3(10, 5, 0), 0.0f);
    for (int i = 0; i < 3; ++i)
        Step();
    ExpectNear(Drift(orb), drift, 1e-6f);
    EXPECT_EQ(5.0f, At(orb).y);
    // Let go, the orb settles where the pull cancels the drift: goal + drift / dt.
    for (int i = 0; i < 600; ++i)
        Step();
    // The settling point is (0, 5, 0) + (-0.5, 0, -1) = (-0.5, 5, -1). Each frame keeps 63/64 of
    // the remaining distance, so 600 frames leave less than a ten-thousandth of it, well inside
    // the tolerance.
    ExpectNear(At(orb), Vector3(0, 5, 0) + drift * (1.0f / k_Dt), 1e-3f);
}
