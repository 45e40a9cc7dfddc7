// Arena spawners and arena vortices driven by hand: the arena has no collider,
// so the controller leaves it alone and the test sets its machines' states.

#include "ArenaYard.h"
#include "RegisteredProperties.h"

#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_ArenaController.h"
#include "Game/C_ArenaObjectSpawner.h"
#include "Game/C_Vortex.h"
#include "Util/Random.h"

#include <cmath>
#include <set>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Fixture for tests that play the controller's part: each builds an arena and spawners, sets a
// machine's state through the helpers, runs frames and looks at which named entities stand.
// Helpers hand out ids and look the entity up again at each use, so a test can go on after an
// entity is removed. A state that was set shows its effect only after a frame has run.
class ArenaPieces : public ArenaYard
{
protected:
    // An arena at `at` with its two machines idle and the given waves.
    UniqueId MakeArena(const Vector3& at, const std::vector<ArenaWave>& waves)
    {
        // The components are put on a local archetype first and the entity is created from it. No
        // collider is added, and that absence is what keeps the wave machine in whatever state a
        // test sets.
        Archetype archetype;
        archetype.AddComponent<CTransform>()->SetPosition(at);
        archetype.AddComponent<CStateMachineManager>();
        EXPECT_TRUE(AddGameComponent(archetype, "CArenaController"));
        const UniqueId id = Space::CreateEntity(space, "TestArena", archetype);
        // The entity has to join the space before its controller is edited. Waves it may hold by
        // then are cleared, so the list is exactly the one passed in; an empty list is allowed and
        // used by the vortex tests.
        game.RunFrame();
        Controller(id)->GetWaves().clear();
        for (const ArenaWave& wave : waves)
            Controller(id)->AddWave(wave);
        // Machine 0 runs the waves and machine 1 the transition. Both start in state 0, so nothing
        // spawns or pulls until a test sets another state.
        Machines(id)->CreateStateMachine(0, 0);
        Machines(id)->CreateStateMachine(1, 0);
        return id;
    }
    Handle<CArenaController> Controller(const UniqueId& id) const
    {
        return GameComponent<CArenaController>(Get(id), "CArenaController");
    }
    Handle<CStateMachineManager> Machines(const UniqueId& id) const
    {
        return Get(id)->GetComponent<CStateMachineManager>();
    }
    // The kind is taken as a number because it is a set of bits: 3 names turrets and spider bots
    // together. The cast lets a test build a spawner with more than one kind, or none.
    UniqueId MakeSpawner(const Vector3& at, std::uint32_t kind)
    {
        const UniqueId id = Make("Spawner", at, {"CArenaObjectSpawner"});
        GameComponent<CArenaObjectSpawner>(Get(id), "CArenaObjectSpawner")->SpawnerObject = ArenaObjectTypes(kind);
        return id;
    }
    // The live entities of that name, by world position.
    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        // Entities marked as removed are passed over even if the space still lists them, so the
        // counts in the tests mean living objects only.
        std::vector<Handle<Entity>> out;
        for (const Handle<Entity>& e : space->GetEntities())
            if (e.IsValid() && !e.IsRemoved() && e->GetName() == name)
                out.push_back(e);
        return out;
    }
    // A set makes the comparison independent of the order in which the space lists its entities.
    // Coordinates are compared exactly, and two objects at one spot collapse into a single entry,
    // so use Named where the count matters.
    std::set<std::vector<float>> Places(const std::string& name) const
    {
        std::set<std::vector<float>> out;
        for (const Handle<Entity>& e : Named(name))
        {
            const Vector3 p = e->GetComponent<CTransform>()->GetWorldPosition();
            out.insert({p.x, p.y, p.z});
        }
        return out;
    }
    // In these tests state 3 is the running wave, in which the spawners fire, and state 4 its end,
    // at which the spawned objects are removed. Run at least one frame after the call before
    // checking anything.
    void SetWaveState(const UniqueId& arena, std::uint32_t state)
    {
        Machines(arena)->GetStateMachine(0)->SetState(state);
    }
};

TEST_F(ArenaPieces, TheSpawnerRegistersItsKindOnly)
{
    const Handle<Class> type = Reflection::GetType("CArenaObjectSpawner").DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid());
    // The whole list is compared, so registering another property on the spawner fails here.
    // SpawnedId is a field but not a registered property: it is filled in while the game runs.
    EXPECT_EQ(std::vector<std::string>{"SpawnerObject"}, RegisteredProperties(*type));
    const CArenaObjectSpawner fresh;
    EXPECT_EQ(aot_None, fresh.SpawnerObject);
    EXPECT_EQ(UniqueId(0xFF), fresh.SpawnedId);
    const Handle<Class> pillar = Reflection::GetType("CArenaPillar").DynamicCast<Class>();
    ASSERT_TRUE(pillar.IsValid());
    EXPECT_TRUE(RegisteredProperties(*pillar).empty());
}

TEST_F(ArenaPieces, AWaveSpawnsAtEachMatchingSingleKindSpawnerAndRemovesThemAtItsEnd)
{
    // Wave one asks for turrets and spider bots.
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {{ArenaObjectTypes(3), awc_EnemiesCleared}});
    MakeSpawner(Vector3(10, 0, 0), aot_SpiderBot);
    // Hung 8 along x from a ring at (-8, 1, 0): it stands at (0, 1, 10) in the world.
    const UniqueId ring = Make("SpawnerRing", Vector3(-8, 1, 0), {});
    const UniqueId hung = MakeSpawner(Vector3(8, 0, 10), aot_SpiderBot);
    game.RunFrame();
    // The spawner's (8, 0, 10) becomes an offset from the ring: -8 + 8, 1 + 0 and 0 + 10 give (0,
    // 1, 10). An object placed by the local position instead would turn up at (8, 0, 10) and fail
    // the comparison below.
    ASSERT_TRUE(TransformOf(hung)->SetParent(TransformOf(ring)));
    MakeSpawner(Vector3(-10, 0, 0), aot_Turret);
    // This spawner carries both kinds the wave asks for and still must stay empty: a spawner fires
    // only when it names a single kind. The next two cover a spawner with no kind and one whose
    // kind the wave does not name.
    MakeSpawner(Vector3(5, 0, 5), 3);
    MakeSpawner(Vector3(6, 0, 6), aot_None);
    MakeSpawner(Vector3(7, 0, 7), aot_Sentry);
    game.RunFrame();
    // The spawners have been through a frame with the wave machine idle, so whatever appears later
    // is the work of state 3.
    ASSERT_TRUE(Named("ArenaSpiderBot").empty());

    SetWaveState(arena, 3);
    game.RunFrame();
    EXPECT_EQ((std::set<std::vector<float>>{{10, 0, 0}, {0, 1, 10}}), Places("ArenaSpiderBot"));
    EXPECT_EQ((std::set<std::vector<float>>{{-10, 0, 0}}), Places("ArenaTurret"));
    EXPECT_TRUE(Named("ArenaSentry").empty());
    EXPECT_TRUE(Named("ArenaPillar").empty());
    for (const char* name : {"ArenaSpiderBot", "ArenaTurret"})
        for (const Handle<Entity>& e : Named(name))
            EXPECT_TRUE(e->GetTags().HasTag(25)) << name;
    // The shared archetype keeps the tag from now on.
    EXPECT_TRUE(Resources::Get<Archetype>("SpiderBot")->GetTags().HasTag(25));

    // A spider bot made by other code from the same archetype stays at the wave's end.
    const UniqueId stray = Space::CreateEntity(space, "ArenaSpiderBot", *Resources::Get<Archetype>("SpiderBot"));
    game.RunFrames(3);
    EXPECT_EQ(awc_None, Controller(arena)->WaveConditions);
    SetWaveState(arena, 4);
    game.RunFrames(2);
    // The stray has the same name as the spawned bots and comes from an archetype that now bears
    // tag 25, so neither tells them apart. Its survival shows that the removal goes by the ids the
    // spawners hold.
    const std::vector<Handle<Entity>> left = Named("ArenaSpiderBot");
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(stray, left[0]->GetId());
    EXPECT_TRUE(Named("ArenaTurret").empty());
}

TEST_F(ArenaPieces, TheWaveIsClearedTheFrameAfterItsLastObjectGoes)
{
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {{aot_Turret, awc_EnemiesCleared}});
    MakeSpawner(Vector3(10, 0, 0), aot_Turret);
    game.RunFrame();
    SetWaveState(arena, 3);
    game.RunFrames(5);
    const std::vector<Handle<Entity>> turrets = Named("ArenaTurret");
    ASSERT_EQ(1u, turrets.size());
    EXPECT_EQ(awc_None, Controller(arena)->WaveConditions);
    // The turret is taken out directly, without damage or death. The wave is judged by whether its
    // objects still exist, so any way of leaving the space counts towards clearing it.
    space->RemoveEntity(turrets[0]->GetId());
    game.RunFrame();
    EXPECT_EQ(awc_EnemiesCleared, Controller(arena)->WaveConditions);
}

TEST_F(ArenaPieces, AWaveNamingNoSpawnerIsClearedAtOnceUnlessAStrayArenaObjectLives)
{
    for (bool stray : {false, true})
    {
        SCOPED_TRACE(stray);
        // The wave wants pillars while the only spawner makes turrets, so nothing is spawned. The
        // leftover comes from no spawner and has only tag 25 in common with arena objects, yet
        // that is enough to hold the wave open.
        const UniqueId arena = MakeArena(Vector3(0, 0, 0), {{aot_Pillar, awc_EnemiesCleared}});
        const UniqueId spawner = MakeSpawner(Vector3(10, 0, 0), aot_Turret);
        UniqueId leftOver;
        if (stray)
            leftOver = Make("Leftover", Vector3(3, 0, 3), {}, {25});
        game.RunFrame();
        SetWaveState(arena, 3);
        // Not in the frame the wave begins; in the next one.
        game.RunFrame();
        EXPECT_EQ(awc_None, Controller(arena)->WaveConditions);
        game.RunFrames(3);
        EXPECT_EQ(stray ? awc_None : awc_EnemiesCleared, Controller(arena)->WaveConditions);
        EXPECT_TRUE(Named("ArenaTurret").empty());
        // Both passes use the same space, so this pass's arena and spawner must go before the next
        // builds its own; the frame after lets the removals take effect.
        space->RemoveEntity(arena);
        space->RemoveEntity(spawner);
        if (stray)
            space->RemoveEntity(leftOver);
        game.RunFrame();
    }
}

TEST_F(ArenaPieces, TwoArenasShareTheSpawners)
{
    const UniqueId first = MakeArena(Vector3(0, 0, 0), {{aot_Turret, awc_EnemiesCleared}});
    // Spawners are not bound to an arena by distance: this one lies 600 below and its wave still
    // uses the spawner at height 0.
    const UniqueId second = MakeArena(Vector3(0, -600, 0), {{aot_Turret, awc_EnemiesCleared}});
    const UniqueId spawner = MakeSpawner(Vector3(10, 0, 0), aot_Turret);
    game.RunFrame();
    SetWaveState(first, 3);
    game.RunFrame();
    // The second wave begins a frame after the first, which fixes the order: the first turret's id
    // is written to the spawner, then replaced by the second's.
    SetWaveState(second, 3);
    game.RunFrame();
    // One turret for each arena's wave, the spawner holding the latest.
    const std::vector<Handle<Entity>> turrets = Named("ArenaTurret");
    ASSERT_EQ(2u, turrets.size());
    // Copied before the first arena's wave ends, so that the check at the end compares against the
    // id held while both turrets stood.
    const UniqueId latest = GameComponent<CArenaObjectSpawner>(Get(spawner), "CArenaObjectSpawner")->SpawnedId;
    // The end of the first arena's wave removes the latest, the second's.
    SetWaveState(first, 4);
    game.RunFrames(2);
    const std::vector<Handle<Entity>> left = Named("ArenaTurret");
    ASSERT_EQ(1u, left.size());
    EXPECT_NE(latest, left[0]->GetId());
}

TEST_F(ArenaPieces, APillarWaveRaisesTheShippedPillarThatBreaksLikeAnEnemy)
{
    // Scenes list the pillar with their resources; this plain one does not.
    if (!Resources::Get<Archetype>("Pillar").IsValid())
    {
        ASSERT_TRUE(Resources::Load<Archetype>("Pillar.archetype", "Pillar", false, UniqueId::Generate()).IsValid());
    }
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {{aot_Pillar, awc_EnemiesCleared}});
    MakeSpawner(Vector3(0, 0, -12), aot_Pillar);
    game.RunFrame();
    SetWaveState(arena, 3);
    game.RunFrame();
    const std::vector<Handle<Entity>> pillars = Named("ArenaPillar");
    ASSERT_EQ(1u, pillars.size());
    const Handle<Entity> pillar = pillars[0];
    EXPECT_EQ(Vector3(0, 0, -12), pillar->GetComponent<CTransform>()->GetWorldPosition());
    EXPECT_EQ(Vector3(4, 20, 4), pillar->GetComponent<CTransform>()->GetScale());
    for (unsigned tag : {5u, 25u, 50u})
        EXPECT_TRUE(pillar->GetTags().HasTag(tag)) << tag;
    for (const char* type : {"CArenaPillar", "CModel", "CRigidBody", "CBoxCollider", "CHealth", "COrbSlot",
                             "CDamageOnRelease", "CDeathObject"})
        EXPECT_TRUE(pillar->GetComponent(type).IsValid()) << type;
    EXPECT_EQ(rbt_Static, pillar->GetComponent<CRigidBody>()->GetRigidBodyType());
    // A standing pillar keeps the wave open as an enemy would, although its body is static.
    // Without it the condition would already be set by now, as a wave that spawns nothing is
    // cleared a frame after it begins.
    game.RunFrames(2);
    EXPECT_EQ(awc_None, Controller(arena)->WaveConditions);
}

TEST_F(ArenaPieces, AKindWhoseArchetypeHasNoPlaceIsSkippedAndTheWaveGoesOn)
{
    // A "Sentry" without a transform: nothing to stand at the spawner.
    const bool shipped = Resources::Unload(ResourceType::Archetype, "Sentry");
    ASSERT_TRUE(Resources::Load<Archetype>(GameHarness::FixturePath("PlacelessSentry.archetype"), "Sentry", true,
                                           UniqueId::Generate())
                    .IsValid());
    // 9 asks for sentries and turrets together, so one wave meets both the kind that has to be
    // skipped and one that works.
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {{ArenaObjectTypes(9), awc_EnemiesCleared}});
    MakeSpawner(Vector3(0, 0, -12), aot_Sentry);
    MakeSpawner(Vector3(0, 0, 12), aot_Turret);
    game.RunFrame();
    SetWaveState(arena, 3);
    game.RunFrame();
    EXPECT_TRUE(Named("ArenaSentry").empty());
    // The skipped archetype is not tagged either, unlike SpiderBot in the earlier test, which
    // keeps tag 25 once it has been spawned.
    EXPECT_FALSE(Resources::Get<Archetype>("Sentry")->GetTags().HasTag(25));
    const std::vector<Handle<Entity>> turrets = Named("ArenaTurret");
    ASSERT_EQ(1u, turrets.size());
    // With the only turret gone the wave clears, which shows that the skipped sentry was not
    // counted as an object still to be beaten.
    space->RemoveEntity(turrets[0]->GetId());
    game.RunFrame();
    EXPECT_EQ(awc_EnemiesCleared, Controller(arena)->WaveConditions);
    Resources::Unload(ResourceType::Archetype, "Sentry");
    if (shipped)
    {
        EXPECT_TRUE(Resources::Load<Archetype>("Sentry.archetype", "Sentry", false, UniqueId::Generate()).IsValid());
    }
}

class ArenaVortexPull : public ArenaPieces
{
protected:
    // The tests drive the transition machine by hand: its own system stays out.
    void SetUp() override
    {
        // The base set-up has to come first, since the system is looked up in the running game. A
        // failed ASSERT here makes googletest skip the test body.
        ArenaPieces::SetUp();
        System* transition = GameSystem("SArenaTransition");
        ASSERT_NE(nullptr, transition);
        transition->Enabled = false;
    }
    UniqueId MakeArenaVortex(const Vector3& at)
    {
        const UniqueId id = Make("Vortex", at, {"CVortex"}, {27});
        // Far from the bodies, so its own pull moves none of them.
        GameComponent<CVortex>(Get(id), "CVortex")->Radius = 1.0f;
        // Orbit starts switched on so that a test can see the pull switch it off.
        GameComponent<CVortex>(Get(id), "CVortex")->Orbit = true;
        return id;
    }
    UniqueId MakeBody(const Vector3& at, RigidBodyType type)
    {
        Archetype body;
        body.AddComponent<CTransform>()->SetPosition(at);
        // Without gravity a body's velocity changes only through what the test provokes, so it can
        // be compared with zero or with an exact direction.
        body.AddComponent<CRigidBody>(type)->GravityScale = 0.0f;
        body.GetTags().AddTag(24);
        return Space::CreateEntity(space, "Debris", body);
    }
    Handle<CVortex> VortexOf(const UniqueId& id) const { return GameComponent<CVortex>(Get(id), "CVortex"); }
    void SetTransitionState(const UniqueId& arena, std::uint32_t state)
    {
        // State 1 is the pull and state 2 what follows it; the debris is flung on going from 1 to
        // 2.
        Machines(arena)->GetStateMachine(1)->SetState(state);
    }
};

TEST_F(ArenaVortexPull, FollowsThePullRatioAndClearsTheSwirlFromHalfWay)
{
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {});
    const UniqueId vortex = MakeArenaVortex(Vector3(0, 0, 0));
    game.RunFrame();
    SetTransitionState(arena, 1);
    struct Case
    {
        // The share of the pull still to come: 1 as it begins, 0 as it ends.
        float ratio;
        float strength;
        bool orbit;
    };
    // Strength (1 - r) x 40, swirl scale r; the swirl once cleared stays cleared.
    const Case cases[] = {{1.0f, 0.0f, true}, {0.75f, 10.0f, true}, {0.5f, 20.0f, false}, {0.25f, 30.0f, false},
                          {0.75f, 10.0f, false}, {0.0f, 40.0f, false}};
    // The order of the cases matters, because the arena and vortex are kept between them: 0.75
    // comes up once before the half and once after, with the same strength of 10 but a different
    // Orbit.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        // With the transition system switched off nothing else counts this timer down, so the
        // ratio seen in the frame is the one set here. Scaling by TransitionDelay keeps the cases
        // valid if the delay changes.
        Controller(arena)->TransitionDelayTimer = c.ratio * Controller(arena)->TransitionDelay;
        game.RunFrame();
        EXPECT_NEAR(c.strength, VortexOf(vortex)->Strength, 1e-4f);
        EXPECT_NEAR(c.ratio, VortexOf(vortex)->OrbitStrength, 1e-6f);
        EXPECT_EQ(c.orbit, VortexOf(vortex)->Orbit);
    }
}

TEST_F(ArenaVortexPull, TheEndOfThePullFlingsTheDebrisOnceAwayFromAboveTheArena)
{
    // The speed of the fling is random, so the seed makes runs repeat; the checks rely only on its
    // range of 10 to 100.
    Random::Seed(44);
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {});
    // The vortex hangs at 500 so that it cannot be mistaken for the origin of the fling: from
    // there the outward body would leave along (200, -500), not at 45 degrees.
    const UniqueId vortex = MakeArenaVortex(Vector3(0, 500, 0));
    // From (0, 200, 0): straight out along +x and down, and straight down.
    const UniqueId outward = MakeBody(Vector3(200, 0, 0), rbt_Dynamic);
    const UniqueId below = MakeBody(Vector3(0, -100, 0), rbt_Kinematic);
    const UniqueId fixed = MakeBody(Vector3(100, 0, 0), rbt_Static);
    game.RunFrame();
    SetTransitionState(arena, 1);
    Controller(arena)->TransitionDelayTimer = 1.0f;
    game.RunFrames(3);
    // Three frames of pull leave the body at rest, so the velocity read after the change to state
    // 2 comes from the fling alone.
    EXPECT_EQ(Vector3::zero, Get(outward)->GetComponent<CRigidBody>()->GetLinearVelocity());
    SetTransitionState(arena, 2);
    game.RunFrame();
    EXPECT_EQ(0.0f, VortexOf(vortex)->Strength);
    const Vector3 out = Get(outward)->GetComponent<CRigidBody>()->GetLinearVelocity();
    const float outSpeed = out.Length();
    EXPECT_GE(outSpeed, 10.0f);
    EXPECT_LE(outSpeed, 100.0f);
    // From (0, 200, 0) to (200, 0, 0) is (200, -200, 0), or about (0.707, -0.707, 0) at unit
    // length. A speed of 50 would give x = 35.4 and y = -35.4.
    EXPECT_NEAR(outSpeed * std::sqrt(0.5f), out.x, 1e-3f);
    EXPECT_NEAR(-outSpeed * std::sqrt(0.5f), out.y, 1e-3f);
    EXPECT_NEAR(0.0f, out.z, 1e-4f);
    const Vector3 down = Get(below)->GetComponent<CRigidBody>()->GetLinearVelocity();
    EXPECT_GE(-down.y, 10.0f);
    EXPECT_LE(-down.y, 100.0f);
    EXPECT_NEAR(0.0f, down.x, 1e-4f);
    // Dynamic and kinematic bodies are flung; a static one with the same tag keeps zero velocity.
    EXPECT_EQ(Vector3::zero, Get(fixed)->GetComponent<CRigidBody>()->GetLinearVelocity());
    // Once only: the next frame sets no new speed.
    game.RunFrame();
    EXPECT_NEAR(outSpeed, Get(outward)->GetComponent<CRigidBody>()->GetLinearVelocity().Length(), 1e-3f);
}

TEST_F(ArenaVortexPull, AnArenaWithoutItsTransitionMachineOrWithoutAVortexFlingsNothing)
{
    // No transition machine: the vortex keeps its data.
    Archetype archetype;
    // Built by hand because MakeArena would create the transition machine that this arena must
    // lack.
    archetype.AddComponent<CTransform>();
    archetype.AddComponent<CStateMachineManager>();
    ASSERT_TRUE(AddGameComponent(archetype, "CArenaController"));
    const UniqueId bare = Space::CreateEntity(space, "TestArena", archetype);
    const UniqueId vortex = MakeArenaVortex(Vector3(0, 0, 0));
    // 3 serves as a marker: a pull would overwrite it with a strength worked out from the timer,
    // so finding it unchanged shows the vortex was not touched.
    VortexOf(vortex)->Strength = 3.0f;
    // Joining gave it one: take it away again.
    game.RunFrame();
    Machines(bare)->GetStateMachineCollection().erase(1);
    ASSERT_EQ(nullptr, Machines(bare)->GetStateMachine(1));
    game.RunFrames(3);
    EXPECT_EQ(3.0f, VortexOf(vortex)->Strength);
    EXPECT_TRUE(VortexOf(vortex)->Orbit);
    // Both must go before the second half, which needs a space without an arena vortex.
    space->RemoveEntity(bare);
    space->RemoveEntity(vortex);

    // No arena vortex: the end of the pull moves no body.
    const UniqueId arena = MakeArena(Vector3(0, 0, 0), {});
    const UniqueId body = MakeBody(Vector3(200, 0, 0), rbt_Dynamic);
    game.RunFrame();
    // The machine goes through 1 and then 2, just as in the fling test, so the missing vortex is
    // what keeps the body at rest.
    SetTransitionState(arena, 1);
    game.RunFrame();
    SetTransitionState(arena, 2);
    game.RunFrames(2);
    EXPECT_EQ(Vector3::zero, Get(body)->GetComponent<CRigidBody>()->GetLinearVelocity());
}
}
}
