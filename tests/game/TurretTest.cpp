// The turret in the running game: its hover, its machine, its aim below the
// target and the projectiles each "Fire" marker of its firing sound launches.
// Targets are scripted (the targeting system is stopped) and so are the
// emitter's triggers; movement commands are read, not carried out.

#include "TurretYard.h"

#include "GameExpect.h"

#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_Projectile.h"
#include "Game/C_Turret.h"
#include "Game/GameEntityTags.h"

#include <cmath>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::ScriptedTrigger;
using Vireo::Test::GameComponent;
using Vireo::Test::GameHarness;
using Vireo::Test::TurretYard;
using ZRV_Math::Vector3;

namespace
{
// Takes a turret through idling, tracking and firing and checks the exact frame and effect of each
// step. The probe logs one TurretFrame per frame, and the tests search that log by state or frame
// number after running. The usual order is AddTurret, then Aim, then RunToFire, then triggers
// scheduled relative to the frame the shot began. The log spans the whole test, so a test that
// repeats this for several cases clears it in between.
constexpr std::uint32_t k_FireSound = 0x7F1F2FB2u;
constexpr unsigned k_None = StateMachine::k_NoState;

struct TurretFrame
{
    unsigned frame = 0;
    // began names a state only in the frame in which that state begins, while state holds for as
    // long as it lasts. Both stay k_None when the turret has no machine.
    unsigned state = k_None, began = k_None;
    float fireTimer = 0.0f;
    Vector3 position, aimPoint;
    std::vector<AIMovementCommand> commands;
};

class TurretTest : public TurretYard
{
protected:
    void SetUp() override
    {
        TurretYard::SetUp();
        Disable("SAITargeting");
        Disable("SAIMovement");
        probe = [this](unsigned frame) {
            // Nothing is logged until a turret exists, so the log starts with the turret's joining
            // frame.
            if (turret == UniqueId(0))
                return;
            TurretFrame log;
            log.frame = frame;
            if (const StateMachine* machine = Machine(turret))
            {
                log.state = machine->GetState();
                log.began = machine->GetStateBegin();
            }
            if (const Handle<CTurret> data = OfNamed<CTurret>(turret, "CTurret"); data.IsValid())
            {
                log.fireTimer = data->FireTimer;
                log.aimPoint = data->AimPoint;
            }
            if (const Handle<CTransform> transform = Of<CTransform>(turret); transform.IsValid())
                log.position = transform->GetPosition();
            if (const Handle<CAIMovement> movement = Of<CAIMovement>(turret); movement.IsValid())
            {
                log.commands.assign(movement->Commands.begin(), movement->Commands.end());
                // The movement system is stopped and does not use the commands up, so they are
                // cleared here. Otherwise each frame's log would also hold the commands of the
                // frames before it.
                movement->Commands.clear();
            }
            frames.push_back(log);
            // Called after the frame has been logged, so a hook can already read its own frame
            // through At.
            if (onFrame)
                onFrame(frame);
        };
    }

    // A turret at position that has joined its systems (one frame run).
    UniqueId AddTurret(const Vector3& position)
    {
        // The probe follows this one id, so adding another turret moves the log over to the new
        // one.
        turret = Make("Turret", position);
        Silence(turret);
        game.RunFrame();
        return turret;
    }
    // The first logged frame at or after `from` in which `state` began; 0 when none.
    unsigned BeganAt(unsigned state, unsigned from = 0) const
    {
        // Frames are appended in order, so the first match is the earliest. Passing from skips an
        // earlier stretch of the same state, such as the tracking before a shot.
        for (const TurretFrame& log : frames)
        {
            if (log.frame >= from && log.began == state)
                return log.frame;
        }
        return 0;
    }
    const TurretFrame& At(unsigned frame) const
    {
        for (const TurretFrame& log : frames)
        {
            if (log.frame == frame)
                return log;
        }
        static const TurretFrame none;
        ADD_FAILURE() << "frame " << frame << " was not logged";
        return none;
    }
    // Runs until the turret is firing; the frame its shot began.
    unsigned RunToFire(unsigned limit = 400)
    {
        // Looks through the whole log, so a shot already logged ends the loop at once and its old
        // frame is returned. Clear frames first, or search with BeganAt and a later start. The
        // limit of 400 is about twice the 192 frames of tracking a shot needs.
        for (unsigned i = 0; i < limit && BeganAt(ts_Fire) == 0; ++i)
            game.RunFrame();
        return BeganAt(ts_Fire);
    }
    // A static box whose top lies `depth` below point, on the given ray layers.
    static UniqueId Slab(const Vector3& point, float depth, std::uint32_t rayLayers)
    {
        Archetype slab;
        slab.GetTags().AddTag(tag_Environment);
        // The box reaches 0.5 up from its centre, so the centre goes 0.5 deeper than the wanted
        // top: a depth of 1.5 puts the centre 2 below the point and the top 1.5 below it.
        slab.AddComponent<CTransform>()->SetPosition(point - Vector3(0.0f, depth + 0.5f, 0.0f));
        slab.AddComponent<CRigidBody>(rbt_Static);
        const Handle<CBoxCollider> box = slab.AddComponent<CBoxCollider>();
        box->SetExtents(4.0f, 0.5f, 4.0f);
        box->RayCastLayers = rayLayers;
        return Space::CreateEntity(Gameplay(), "Slab", slab);
    }
    static UniqueId PlayerAt(float height)
    {
        Archetype player;
        player.GetTags().AddTag(tag_Player);
        player.AddComponent<CTransform>()->SetPosition(0.0f, height, 0.0f);
        return Space::CreateEntity(Gameplay(), "Player", player);
    }

    // 0 stands for no turret yet.
    UniqueId turret = UniqueId(0);
    std::vector<TurretFrame> frames;
    // Hooks capture locals of a test by reference, so reset this before those locals go out of
    // scope.
    std::function<void(unsigned)> onFrame;
};

TEST_F(TurretTest, HoversTenAboveThePlayerByTheFrameTimeAndNeverPastIt)
{
    struct Case
    {
        const char* name;
        bool player;
        float frameTime, expected;
    };
    // Player at 20: the hover target is 30.
    const Case cases[] = {
        {"a tenth of the gap at dt 0.1", true, 0.1f, 3.0f},
        {"no player keeps the height", false, 0.1f, 0.0f},
        {"a stall of 3 s lands on the target", true, 3.0f, 30.0f},
        {"a whole second closes the gap", true, 1.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.player)
            PlayerAt(20.0f);
        AddTurret(Vector3(4.0f, 0.0f, -6.0f));
        // Back to 0 after the joining frame's own hover.
        Of<CTransform>(turret)->SetPosition(4.0f, 0.0f, -6.0f);
        // Changed only after the joining frame, so the long frame time applies to the one frame
        // that is measured.
        game.SetFrameTime(c.frameTime);
        frames.clear();
        game.RunFrame();
        ASSERT_FALSE(frames.empty());
        EXPECT_NEAR(frames.back().position.y, c.expected, 1e-5f);
        EXPECT_EQ(frames.back().position.x, 4.0f);
        EXPECT_EQ(frames.back().position.z, -6.0f);
        game.SetFrameTime(k_FrameTime);
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
        {
            if (entity->GetName() == "Turret" || entity->GetName() == "Player")
                Gameplay()->RemoveEntity(entity->GetId());
        }
        // Removals take effect at the end of a frame. Without this one, the case with no player
        // would still find the player of the case before it.
        game.RunFrame();
    }
}

TEST_F(TurretTest, ShootsAfterThreeSecondsOfTrackingWithOneFiringSound)
{
    AddTurret(Vector3(0.0f, 30.0f, 0.0f));
    Aim(turret, Vector3(0.0f, 0.0f, 40.0f));
    const unsigned fire = RunToFire();
    const unsigned track = BeganAt(ts_Track);
    ASSERT_NE(track, 0u);
    // 3 s at 1/64 s a frame: the 192nd tracking frame asks, the next one fires.
    EXPECT_EQ(fire, track + 192);
    // Comparing the whole list checks the count as well as the frame: a second post, or one a
    // frame late, would fail.
    EXPECT_EQ(PostFrames(k_FireSound), std::vector<unsigned>{fire});
    // The timer already reads a full 3 s in the frame that asks for the shot, so it is reset there
    // and not when firing begins.
    EXPECT_FLOAT_EQ(At(fire - 1).fireTimer, 3.0f);
    game.RunFrames(30);
    EXPECT_EQ(PostFrames(k_FireSound), std::vector<unsigned>{fire});
}

TEST_F(TurretTest, FacesItsTargetOncePerTrackingFrameOnly)
{
    AddTurret(Vector3(0.0f, 30.0f, 0.0f));
    const Vector3 target(5.0f, 0.0f, 40.0f);
    Aim(turret, target);
    const unsigned fire = RunToFire();
    // Three frames of firing join the log, so the loop also checks that a firing turret gives no
    // movement commands.
    game.RunFrames(3);
    ASSERT_NE(fire, 0u);
    for (const TurretFrame& log : frames)
    {
        SCOPED_TRACE(log.frame);
        if (log.state == ts_Track)
        {
            ASSERT_EQ(log.commands.size(), 1u);
            EXPECT_EQ(log.commands[0].CommandType, amt_Face);
            EXPECT_EQ(log.commands[0].Mode, amm_None);
            EXPECT_EQ(log.commands[0].Radius, 5.0f);
            ExpectNear(log.commands[0].Target, target);
        }
        else
            EXPECT_TRUE(log.commands.empty());
    }
}

TEST_F(TurretTest, AimsAtTheNearestLayerTwoGroundWithinTenBelowTheTarget)
{
    struct Ground
    {
        float depth;
        std::uint32_t layers;
    };
    struct Case
    {
        const char* name;
        std::vector<Ground> grounds;
        float expectedDrop;
    };
    // The layers are bit masks and the aim ray looks for the bit of value 2: a slab with mask 1 is
    // passed through, while 3 contains the bit and stops the ray. The slab 12 below lies beyond
    // the ray's reach of 10, so the aim stays on the target.
    const Case cases[] = {
        {"ground 1.5 below", {{1.5f, 2}}, 1.5f},
        {"the nearer of two", {{4.0f, 2}, {1.5f, 2}}, 1.5f},
        {"other ray layers are passed", {{0.5f, 1}, {2.5f, 3}}, 2.5f},
        {"none within 10: the target itself", {{12.0f, 2}}, 0.0f},
        {"no ground at all", {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case in a yard of its own, far from the others.
        const Vector3 target(static_cast<float>(&c - cases) * 100.0f, 0.0f, 40.0f);
        for (const Ground& ground : c.grounds)
            Slab(target, ground.depth, ground.layers);
        // Without this, RunToFire would return the previous case's shot straight away.
        frames.clear();
        AddTurret(target + Vector3(0.0f, 30.0f, -40.0f));
        Aim(turret, target);
        const unsigned fire = RunToFire();
        ASSERT_NE(fire, 0u);
        ExpectNear(At(fire).aimPoint, target - Vector3(0.0f, c.expectedDrop, 0.0f));
        Gameplay()->RemoveEntity(turret);
        game.RunFrame();
    }
}

TEST_F(TurretTest, EachFireMarkerLaunchesOneProjectileAtTheAimPointAndKicksTheTurretBack)
{
    struct Case
    {
        const char* name;
        std::vector<ScriptedTrigger> triggers;
        unsigned projectiles;
    };
    // Only the exact text "Fire" launches: a difference in case, a trailing blank or a longer word
    // gives no projectile. Two markers in the same frame give two.
    const Case cases[] = {
        {"one marker", {{4, "Fire"}}, 1},
        {"two markers", {{4, "Fire"}, {4, "Fire"}}, 2},
        {"lower case", {{4, "fire"}}, 0},
        {"trailing blank", {{4, "Fire "}}, 0},
        {"longer", {{4, "Fired"}}, 0},
        {"the end of a post", {{1, ""}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        frames.clear();
        // Drops the triggers of the previous case, so that this case's own are the only ones left.
        scripted.clear();
        const Vector3 home(0.0f, 30.0f, 0.0f);
        AddTurret(home);
        // No ground: the aim point is the target, 30 down and 40 ahead.
        Aim(turret, Vector3(0.0f, 0.0f, 40.0f));
        const unsigned fire = RunToFire();
        ASSERT_NE(fire, 0u);
        // Two frames after the shot began the turret is surely in its firing state, and the hook
        // below reads that same frame.
        Schedule(turret, fire + 2, c.triggers);
        struct Shot
        {
            Vector3 position, velocity;
            bool tagged = false;
            UniqueId owner = UniqueId(0);
            std::uint32_t targetTag = 0;
        };
        std::vector<Shot> made;
        // Read in the frame they are made, before physics moves them.
        onFrame = [&](unsigned frame) {
            if (frame != fire + 2)
                return;
            for (const Handle<Entity>& entity : Named("Projectile"))
            {
                Shot shot;
                shot.position = entity->GetComponent<CTransform>()->GetPosition();
                shot.velocity = entity->GetComponent<CRigidBody>()->GetLinearVelocity();
                shot.tagged = entity->GetTags().HasTag(tag_Projectile);
                if (const Handle<CProjectile> projectile = GameComponent<CProjectile>(entity, "CProjectile");
                    projectile.IsValid())
                {
                    shot.owner = projectile->OwnerId;
                    shot.targetTag = projectile->TargetTag;
                }
                made.push_back(shot);
            }
        };
        game.RunFrames(3);
        // The hook refers to made and fire, which end with this pass of the loop, and the clean-up
        // frame below would still call it.
        onFrame = nullptr;
        ASSERT_EQ(made.size(), c.projectiles);
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Shot& shot = made[i];
            // Each later shot leaves from where the previous recoil put the turret.
            const Vector3 from = home - Vector3(0.0f, 0.0f, 3.0f * static_cast<float>(i));
            ExpectNear(shot.position, from + Vector3(0.0f, 0.0f, 2.0f));
            const Vector3 toAim = Vector3(0.0f, 0.0f, 40.0f) - from;
            // The speed is 100 along the line from the turret, not from the projectile's starting
            // point 2 ahead of it. The first shot has toAim = (0, -30, 40) with length 50, which
            // gives a velocity of (0, -60, 80).
            ExpectNear(shot.velocity, toAim * (100.0f / toAim.Length()), 1e-3f);
            EXPECT_TRUE(shot.tagged);
            EXPECT_EQ(shot.owner, turret);
            EXPECT_EQ(shot.targetTag, static_cast<std::uint32_t>(tag_Player));
        }
        // The cases without a projectile expect the home position here, so text that does not
        // match must not cause a recoil either.
        ExpectNear(At(fire + 2).position, home - Vector3(0.0f, 0.0f, 3.0f * static_cast<float>(c.projectiles)));
        Gameplay()->RemoveEntity(turret);
        for (const Handle<Entity>& shot : Named("Projectile"))
            Gameplay()->RemoveEntity(shot->GetId());
        game.RunFrame();
    }
}

TEST_F(TurretTest, MarkersAndEndsOutsideTheShotChangeNothing)
{
    AddTurret(Vector3(0.0f, 30.0f, 0.0f));
    // Idle, without a target.
    Schedule(turret, 2, {{4, "Fire"}, {1, ""}});
    Schedule(turret, 3, {{4, "Fire"}});
    game.RunFrames(3);
    Aim(turret, Vector3(0.0f, 0.0f, 40.0f));
    game.RunFrames(2);
    const unsigned track = BeganAt(ts_Track);
    ASSERT_NE(track, 0u);
    // The same marker and end while tracking: neither may launch, push the turret back or start
    // the tracking over.
    Schedule(turret, track + 2, {{4, "Fire"}, {1, ""}});
    game.RunFrames(4);
    EXPECT_TRUE(Named("Projectile").empty());
    ExpectNear(frames.back().position, Vector3(0.0f, 30.0f, 0.0f));
    EXPECT_EQ(frames.back().state, ts_Track);
    // The search starts after the first beginning, so 0 means the end trigger did not make
    // tracking begin a second time.
    EXPECT_EQ(BeganAt(ts_Track, track + 1), 0u);
}

TEST_F(TurretTest, TheEndOfItsSoundReturnsTheTurretToTracking)
{
    AddTurret(Vector3(0.0f, 30.0f, 0.0f));
    Aim(turret, Vector3(0.0f, 0.0f, 40.0f));
    const unsigned fire = RunToFire();
    ASSERT_NE(fire, 0u);
    // Without the end the shot lasts.
    game.RunFrames(20);
    EXPECT_EQ(frames.back().state, ts_Fire);
    const unsigned end = game.GetFrame() + 1;
    Schedule(turret, end, {{1, ""}});
    game.RunFrames(2);
    // The end is noticed in frame end and the new state begins one frame later. Searching from
    // fire skips the tracking that led up to the shot.
    EXPECT_EQ(BeganAt(ts_Track, fire), end + 1);
    // The next shot after another full 3 s.
    unsigned next = 0;
    for (unsigned i = 0; i < 400 && next == 0; ++i)
    {
        game.RunFrame();
        // RunToFire would find the first shot again, so this loop looks for one that began at or
        // after end.
        next = BeganAt(ts_Fire, end);
    }
    EXPECT_EQ(next, end + 1 + 192);
}

TEST_F(TurretTest, ALostTargetIdlesTheTurretAndRestartsItsCountdown)
{
    AddTurret(Vector3(0.0f, 30.0f, 0.0f));
    Aim(turret, Vector3(0.0f, 0.0f, 40.0f));
    // About half of the 192 tracking frames, so the countdown is well under way when the target is
    // lost.
    game.RunFrames(100);
    const unsigned track = BeganAt(ts_Track);
    ASSERT_NE(track, 0u);
    LoseTarget(turret);
    const unsigned lost = game.GetFrame() + 1;
    game.RunFrames(3);
    const unsigned idle = BeganAt(ts_Idle, track);
    EXPECT_EQ(idle, lost + 1);
    // Back at a full 3 s as soon as idling begins; the part already counted is not kept for the
    // next target.
    EXPECT_FLOAT_EQ(At(idle).fireTimer, 3.0f);
    Aim(turret, Vector3(0.0f, 0.0f, 40.0f));
    const unsigned again = game.GetFrame() + 1;
    const unsigned fire = RunToFire();
    // Idle asks in the frame it sees the target, tracking begins in the next.
    EXPECT_EQ(BeganAt(ts_Track, idle), again + 1);
    // One frame for idling to ask, then the whole 192 again. A countdown that had carried on would
    // have fired about a hundred frames sooner.
    EXPECT_EQ(fire, again + 1 + 192);
}

TEST_F(TurretTest, ATurretWithoutAStateMachineIsLeftAlone)
{
    // No movement component: the state system never takes it, so it has no machine.
    turret = Make("Turret", Vector3(0.0f, 30.0f, 0.0f), {"CAIMovement"});
    Silence(turret);
    // The triggers are still scheduled for this turret, so handling them has to cope with a
    // missing machine: no shot, no sound, no projectile.
    Schedule(turret, 3, {{4, "Fire"}, {1, ""}});
    game.RunFrames(6);
    EXPECT_EQ(Machine(turret), nullptr);
    EXPECT_TRUE(PostFrames(k_FireSound).empty());
    EXPECT_TRUE(Named("Projectile").empty());
}
}
