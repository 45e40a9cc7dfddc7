// The sentry's proximity and shield attacks, its clips, glow and sounds, the
// debug key and the experience point it leaves.

#include "SentryYard.h"

#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Animation.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_Explosion.h"
#include "Game/C_Health.h"
#include "GameExpect.h"
#include "Util/Input.h"

#include <cmath>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Each test starts with a settled sentry and its target and an empty sound log, then drives the
// state machine by hand through Enter and the animation markers put in triggers. Effects are
// looked up in the gameplay scene by entity name.
class SentryAttack : public SentryYard
{
protected:
    void SetUp() override
    {
        SentryYard::SetUp();
        HandTargeting();
        MakePair({2, 0, -3});
        Settle();
        // Drops what was posted while the pair settled, so that CountPosts sees only what the test
        // itself causes.
        game.GetSound().Clear();
    }
    // Walks the whole scene and compares names exactly, so the odd capitals of
    // "SentryAreaOfEFfect" have to be kept. The result is empty when nothing matches, which the
    // tests use to show that an effect is gone.
    std::vector<Handle<Entity>> Named(const std::string& name) const
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
            if (entity->GetName() == name)
                found.push_back(entity);
        return found;
    }
    // From ShieldCharge through the hit marker: ShieldHold begins in the frame run last.
    void RaiseShield()
    {
        Enter(sns_ShieldCharge);
        triggers = {"Shield_Hit"};
        game.RunFrame();
        game.RunFrame();
        // A fatal assertion in a helper leaves only the helper: the calling test goes on, and its
        // own checks on the wall and slab then fail too.
        ASSERT_EQ(sns_ShieldHold, Machine()->GetStateBegin());
    }
};

// Follows one attack frame by frame: the pull starts on entry, near-miss markers do nothing, the
// right marker makes the blast, and the pull ends in the frame after it. The cooldown is left at
// its shipped length of 1 s, so the state lasts long enough for a late marker to be tried.
TEST_F(SentryAttack, ProximityAttackPullsThenBlastsOnceOnItsMarker)
{
    Sentry()->ProximityCooldownTimer = -3.0f; // left over: the start sets it afresh
    Enter(sns_ProximityAttack);
    EXPECT_EQ(1u, CountPosts(0xEB59270Au));
    EXPECT_FLOAT_EQ(1.0f, Sentry()->ProximityCooldownTimer);
    EXPECT_FLOAT_EQ(1.0f, Vortex()->Strength);
    EXPECT_FLOAT_EQ(20.0f, Vortex()->Radius);

    // Wrong case, a trailing space and a missing last letter: the marker has to match as a whole,
    // and until it does the vortex keeps pulling.
    triggers = {"proximity_attack", "Proximity_Attack ", "Proximity_Attac"};
    game.RunFrame();
    EXPECT_EQ(0u, Named("SentryAreaOfEFfect").size());
    EXPECT_FLOAT_EQ(1.0f, Vortex()->Strength);

    // The blast frame still pulls; two markers make one blast.
    triggers = {"Proximity_Attack", "Proximity_Attack"};
    game.RunFrame();
    EXPECT_FLOAT_EQ(1.0f, Vortex()->Strength);
    const std::vector<Handle<Entity>> blasts = Named("SentryAreaOfEFfect");
    ASSERT_EQ(1u, blasts.size());
    const Handle<Entity> blast = blasts.front();
    // The blast appears at the place given to MakePair in SetUp. With no gravity it stays there,
    // and as a sensor it overlaps bodies without shoving them; the knockback comes from
    // CExplosion.
    ExpectNear(blast->GetComponent<CTransform>()->GetPosition(), Vector3(2, 0, -3), 0.05f);
    EXPECT_EQ(rbt_Dynamic, blast->GetComponent<CRigidBody>()->GetRigidBodyType());
    EXPECT_FLOAT_EQ(0.0f, blast->GetComponent<CRigidBody>()->GravityScale);
    EXPECT_TRUE(blast->GetComponent<CCapsuleCollider>()->GetSensor());
    const Handle<CExplosion> explosion = GameComponent<CExplosion>(blast, "CExplosion");
    EXPECT_EQ(100u, explosion->TargetTag);
    EXPECT_FLOAT_EQ(20.0f, explosion->Radius);
    EXPECT_FLOAT_EQ(0.2f, explosion->Duration);
    EXPECT_FLOAT_EQ(150.0f, explosion->KnockbackForce);
    EXPECT_FLOAT_EQ(100.0f, explosion->Damage);

    // A marker arriving after the blast, while the state still cools down, must neither make
    // another one nor switch the pull back on.
    triggers = {"Proximity_Attack"};
    game.RunFrame();
    EXPECT_FLOAT_EQ(0.0f, Vortex()->Strength);
    EXPECT_LE(Named("SentryAreaOfEFfect").size(), 1u);
    // The blast lives 0.2 s; no second one is made meanwhile or after.
    for (int i = 0; i < 30; ++i)
        game.RunFrame();
    EXPECT_EQ(0u, Named("SentryAreaOfEFfect").size());
    EXPECT_FLOAT_EQ(0.0f, Vortex()->Strength);
}

// Counts the frames from the blast to Engage. With no cooldown the state ends in the frame right
// after the blast, so exactly 2. A cooldown of 1 s takes about 60 frames of 1/60 s, and the range
// up to 62 leaves room for rounding in the summed frame times.
TEST_F(SentryAttack, TheCooldownHandsTheSentryBackToEngage)
{
    struct Case
    {
        float cooldown;
        // Frames from the blast frame (1) to the one where Engage begins.
        int first, last;
    } cases[] = {{0.0f, 2, 2}, {1.0f, 60, 62}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cooldown);
        // Has to be set before Enter, because entering the state starts the timer from this value.
        Sentry()->ProximityCooldownTimerMax = c.cooldown;
        Enter(sns_ProximityAttack);
        triggers = {"Proximity_Attack"};
        int frames = 0;
        // The blast frame itself counts as 1. The limit of 200 turns a sentry that never leaves
        // the state into a failed check instead of an endless loop.
        do
        {
            game.RunFrame();
            ++frames;
        } while (State() == sns_ProximityAttack && frames < 200);
        EXPECT_EQ(sns_Engage, State());
        EXPECT_GE(frames, c.first);
        EXPECT_LE(frames, c.last);
    }
}

TEST_F(SentryAttack, ShieldAttackPlacesWallAndSlabAndShedsDebris)
{
    // An eighth of a second is exact in binary, so the 2 s timer reaches 0 after 16 steps with no
    // rounding error, and the frame in which the slab goes can be named exactly.
    game.SetFrameTime(0.125);
    Of<CTransform>(sentry)->SetScale(Vector3(1, 1, 2));
    // Position and heading are taken before the launch, because the sentry is turned later and the
    // slab has to keep to the old heading.
    const Vector3 at = Of<CTransform>(sentry)->GetPosition();
    const Vector3 forward = Of<CTransform>(sentry)->GetForward();
    RaiseShield();
    // Frame 0: made, not yet moved, nothing shed.
    std::vector<Handle<Entity>> walls = Named("SentryShield"), slabs = Named("SentryAttackShield");
    ASSERT_EQ(1u, walls.size());
    ASSERT_EQ(1u, slabs.size());
    const Handle<Entity> wall = walls.front(), slab = slabs.front();
    // The sentry keeps the ids of both entities; the tests on removal and on a second hold depend
    // on this link to find them.
    EXPECT_EQ(Sentry()->ShieldId, wall->GetId());
    EXPECT_EQ(Sentry()->AttackShieldId, slab->GetId());
    // The wall stands 10 units ahead and is solid and static. The slab starts at the sentry itself
    // and is a sensor, so it can pass through the wall and through units on its way.
    ExpectNear(wall->GetComponent<CTransform>()->GetPosition(), at + forward * 10.0f, 0.01f);
    ExpectNear(wall->GetComponent<CTransform>()->GetScale(), Vector3(20, 20, 3));
    EXPECT_EQ(rbt_Static, wall->GetComponent<CRigidBody>()->GetRigidBodyType());
    EXPECT_FALSE(wall->GetComponent<CBoxCollider>()->GetSensor());
    EXPECT_TRUE(wall->GetTags().HasTag(2));
    EXPECT_TRUE(wall->GetTags().HasTag(5));
    ExpectNear(slab->GetComponent<CTransform>()->GetPosition(), at, 0.01f);
    ExpectNear(slab->GetComponent<CTransform>()->GetScale(), Vector3(15, 20, 2));
    EXPECT_TRUE(slab->GetComponent<CBoxCollider>()->GetSensor());
    EXPECT_TRUE(slab->GetTags().HasTag(1));
    EXPECT_TRUE(slab->GetTags().HasTag(14));
    EXPECT_EQ(0u, Named("SentryAttackShieldDebris").size());

    // Turning the sentry after launch steers nothing.
    Of<CTransform>(sentry)->SetRotation(ZRV_Math::Quaternion(0.7071068f, 0.0f, 0.7071068f, 0.0f));
    // Timer 2 s at 0.125 s a frame: frame 0 leaves 1.875, frame 15 reaches 0.
    for (int frame = 1; frame <= 14; ++frame)
    {
        SCOPED_TRACE(frame);
        game.RunFrame();
        ASSERT_EQ(1u, Named("SentryAttackShield").size());
        // A step of 3.125 in 0.125 s is 25 units a second. After frame 4, for example, the slab is
        // 12.5 units out and has passed the wall, which has not moved.
        ExpectNear(slab->GetComponent<CTransform>()->GetPosition(), at + forward * (3.125f * float(frame)), 0.05f);
        ExpectNear(wall->GetComponent<CTransform>()->GetPosition(), at + forward * 10.0f, 0.01f);
        // One piece is shed in each frame after the first, so the count equals the frame number.
        EXPECT_EQ(std::size_t(frame), Named("SentryAttackShieldDebris").size());
    }
    // Each piece lies on the slab's width line.
    const Vector3 right = slab->GetComponent<CTransform>()->GetRight();
    for (const Handle<Entity>& piece : Named("SentryAttackShieldDebris"))
    {
        EXPECT_TRUE(piece->GetTags().HasTag(0));
        // The template was made before the scene loaded the shard; a sentry's arrival mended it.
        const Handle<Model>& shard = piece->GetComponent<CModel>()->GetModel();
        ASSERT_TRUE(shard.IsValid());
        EXPECT_EQ("Mesh_ShieldAttackDebris", shard->GetResourceName());
        const Vector3 off = piece->GetComponent<CTransform>()->GetPosition() - at;
        EXPECT_LE(std::fabs(off.Dot(right)), 7.5f + 1e-3f);
    }
    // Frame 15 brings the timer from 0.125 to 0. Wall and slab go together, but the slab still
    // sheds in this last frame, which makes 15 pieces. The oldest has had only 14 updates by then,
    // so none has shrunk away yet.
    game.RunFrame();
    EXPECT_EQ(0u, Named("SentryShield").size());
    EXPECT_EQ(0u, Named("SentryAttackShield").size());
    EXPECT_EQ(15u, Named("SentryAttackShieldDebris").size());
}

// A piece keeps nine tenths of its scale in each update. After 15 updates that is 0.9 to the 15th,
// about 0.206; the next would bring it to about 0.185, and in that update the piece is removed
// instead.
TEST_F(SentryAttack, DebrisShrinksAndGoesInItsSixteenthUpdate)
{
    RaiseShield();
    game.RunFrame(); // the first piece is made
    const std::vector<Handle<Entity>> first = Named("SentryAttackShieldDebris");
    ASSERT_EQ(1u, first.size());
    // The piece is looked up by id in every frame, so an invalid handle shows that the scene no
    // longer has it.
    const UniqueId piece = first.front()->GetId();
    float expected = 1.0f;
    for (int update = 1; update <= 15; ++update)
    {
        game.RunFrame();
        expected *= 0.9f;
        const Handle<Entity> entity = Gameplay()->GetEntity(piece);
        ASSERT_TRUE(entity.IsValid()) << update;
        // Starting from 1 also checks that a piece is made at full scale and does not shrink in
        // the frame that makes it.
        EXPECT_NEAR(expected, entity->GetComponent<CTransform>()->GetScale().x, 1e-4f);
    }
    game.RunFrame();
    EXPECT_FALSE(Gameplay()->GetEntity(piece).IsValid());
}

TEST_F(SentryAttack, RemovingTheSentryTakesItsWallAndSlab)
{
    RaiseShield();
    for (int i = 0; i < 3; ++i)
        game.RunFrame();
    // Three frames after the hold began, one piece each.
    const std::size_t pieces = Named("SentryAttackShieldDebris").size();
    ASSERT_EQ(3u, pieces);
    Gameplay()->RemoveEntity(sentry);
    game.RunFrame();
    EXPECT_EQ(0u, Named("SentryShield").size());
    EXPECT_EQ(0u, Named("SentryAttackShield").size());
    // The shed pieces shrink on alone.
    EXPECT_EQ(pieces, Named("SentryAttackShieldDebris").size());
    // More than the 16 updates a piece lasts, so even the youngest is gone.
    for (int i = 0; i < 20; ++i)
        game.RunFrame();
    EXPECT_EQ(0u, Named("SentryAttackShieldDebris").size());
}

TEST_F(SentryAttack, ASecondHoldReplacesTheEarlierWallAndSlab)
{
    RaiseShield();
    // The ids are copied first, because the second hold overwrites both fields on the sentry.
    const UniqueId firstWall = Sentry()->ShieldId, firstSlab = Sentry()->AttackShieldId;
    game.RunFrame();
    RaiseShield();
    EXPECT_NE(firstWall, Sentry()->ShieldId);
    EXPECT_FALSE(Gameplay()->GetEntity(firstWall).IsValid());
    EXPECT_FALSE(Gameplay()->GetEntity(firstSlab).IsValid());
    EXPECT_EQ(1u, Named("SentryShield").size());
    EXPECT_EQ(1u, Named("SentryAttackShield").size());
    // And the second pair still goes on time.
    for (int i = 0; i < 130; ++i)
        game.RunFrame();
    // The 2 s timer takes about 120 frames of 1/60 s, so after 130 the second pair must be gone.
    EXPECT_EQ(0u, Named("SentryShield").size());
    EXPECT_EQ(0u, Named("SentryAttackShield").size());
}

TEST_F(SentryAttack, EachStatePlaysItsClip)
{
    // In the table, atEnd tells from which end of the clip the state starts. ShieldRetract starts
    // at the end with speed -1 and so runs the charge clip backwards, while Dormant counts as
    // playing but stands on the first pose of the waking clip at speed 0.
    struct Case
    {
        unsigned state;
        const char* clip;
        bool atEnd;
        float speed;
        bool loop;
        bool playing;
    } cases[] = {
        {sns_Awaken, "Anim_Sentry_AwakenExtended", false, 1.0f, false, true},
        {sns_Engage, "Anim_Sentry_Idle", false, 1.0f, true, true},
        {sns_ProximityAttack, "Anim_Sentry_ProximityAttack", false, 1.0f, false, true},
        {sns_ShieldCharge, "Anim_Sentry_Shield", false, 1.0f, false, true},
        // The hold keeps the charge's speed and freezes the last pose.
        {sns_ShieldHold, "Anim_Sentry_Shield", true, 1.0f, false, false},
        {sns_ShieldRetract, "Anim_Sentry_Shield", true, -1.0f, false, true},
        {sns_TakeDamage, "Anim_Sentry_TakeDamage", false, 0.5f, false, true},
        {sns_Dormant, "Anim_Sentry_AwakenExtended", false, 0.0f, false, true},
    };
    // Read right after the game's systems, before the clip advances.
    struct Seen
    {
        std::string clip;
        float speed = 0, position = 0, start = 0, end = 0;
        bool loop = false, playing = false;
    } seen;
    // The probe overwrites seen in every frame, so after Enter it holds the values of the frame
    // run last. Plain copies are needed because the controller has moved on by the time the checks
    // run.
    game.SetProbe([&](unsigned) {
        const Handle<CAnimationController> animation = Of<CAnimationController>(sentry);
        const Handle<Animation>& clip = animation->GetCurrentAnimation();
        // Without a clip the name stays empty, and the comparison fails instead of a null handle
        // being followed.
        seen = {clip.IsValid() ? clip->GetResourceName() : std::string(),
                animation->PlaybackSpeed,
                animation->GetCurrentPosition(),
                animation->GetLoopStartPosition(),
                animation->GetLoopEndPosition(),
                animation->Loop,
                animation->Playing};
    });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clip);
        SCOPED_TRACE(c.state);
        Sentry()->ProximityChance = 1.0f;
        Enter(c.state);
        EXPECT_EQ(c.clip, seen.clip);
        EXPECT_FLOAT_EQ(c.speed, seen.speed);
        EXPECT_EQ(c.loop, seen.loop);
        EXPECT_EQ(c.playing, seen.playing);
        EXPECT_FLOAT_EQ(c.atEnd ? seen.end : seen.start, seen.position);
        // Were both ends equal, the position check above could not tell a start from an end.
        EXPECT_LT(seen.start, seen.end);
    }
}

TEST_F(SentryAttack, EachStateBeginPostsItsSoundOnce)
{
    struct Case
    {
        unsigned state;
        // The ids expected in the frame in which the state begins. ShieldHold and ShieldRetract
        // must post nothing.
        std::vector<std::uint32_t> posts;
    } cases[] = {
        {sns_Awaken, {0x39796552u}},        {sns_Engage, {0x427D1671u}},
        {sns_ProximityAttack, {0xEB59270Au}}, {sns_ShieldCharge, {0x30E817A0u}},
        {sns_ShieldHold, {}},               {sns_ShieldRetract, {}},
        {sns_TakeDamage, {0x94E46EF1u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        Sentry()->ProximityChance = 1.0f;
        // Without a target Dormant stays put between the cases.
        hasTarget = false;
        if (State() != sns_Dormant)
            Enter(sns_Dormant);
        hasTarget = true;
        // Going back to Dormant may run frames of its own, so the log is emptied after it and
        // before the state under test.
        game.GetSound().Clear();
        Enter(c.state);
        // Comparing the whole list also catches an extra sound. The two frames after it show that
        // the sound is not posted again while time goes on.
        EXPECT_EQ(c.posts, PostsOf(game.GetFrame()));
        game.RunFrame();
        game.RunFrame();
        for (const std::uint32_t id : c.posts)
            EXPECT_EQ(1u, CountPosts(id));
    }
}

// Light intensity is 5 times the automation value and the material's emissive intensity is the
// value itself, but only Awaken, Engage and ShieldHold take it over. Other states keep the last
// glow.
TEST_F(SentryAttack, TheGlowFollowsAutomationZeroWhileAwakeEngagedOrHolding)
{
    float level = 0.0f;
    game.SetBeforeFrame([&](unsigned frame) {
        // The fixture's own per-frame work is called from here, so it goes on while this hook is
        // installed.
        BeforeFrame(frame);
        Of<CMidiController>(sentry)->channels[0].automations[0].value = level;
        // Other channels and automations do not feed the glow.
        Of<CMidiController>(sentry)->channels[1].automations[0].value = 0.7f;
        Of<CMidiController>(sentry)->channels[0].automations[1].value = 0.9f;
    });
    const Handle<PhongMaterial> shield =
        Of<CModel>(sentry)->GetMaterial("Shield").DynamicCast<PhongMaterial>();
    ASSERT_TRUE(shield.IsValid());
    const Handle<CPointLight> light = Of<CPointLight>(sentry);
    // The order of the rows matters, since a state that does not follow keeps the glow of the row
    // before. Engage at 1 gives 5 and 1; ShieldCharge at 0.25 still shows 5 and 1; ShieldHold at
    // 0.25 then gives 1.25 and 0.25, which ShieldRetract and ProximityAttack keep although the
    // level is 0.6.
    struct Case
    {
        unsigned state;
        float level;
        float light, emissive;
    } cases[] = {
        {sns_Engage, 1.0f, 5.0f, 1.0f},        {sns_ShieldCharge, 0.25f, 5.0f, 1.0f},
        {sns_ShieldHold, 0.25f, 1.25f, 0.25f}, {sns_ShieldRetract, 0.6f, 1.25f, 0.25f},
        {sns_ProximityAttack, 0.6f, 1.25f, 0.25f}, {sns_Awaken, 0.5f, 2.5f, 0.5f},
        {sns_Dormant, 0.9f, 2.5f, 0.5f},       {sns_Engage, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        level = c.level;
        // A dormant sentry with a target would wake in the next frame.
        hasTarget = c.state != sns_Dormant;
        Enter(c.state);
        game.RunFrame();
        EXPECT_NEAR(c.light, light->GetIntensity(), 1e-5f);
        EXPECT_NEAR(c.emissive, shield->GetEmissiveIntensity(), 1e-5f);
    }
}

// Without a Phong "Shield" the light still glows; a sentry without its machine is left alone.
TEST_F(SentryAttack, AMissingShieldMaterialOrMachineIsSkipped)
{
    const UniqueId bare = Make("Sentry", "Sentry", {10, 0, 0});
    const UniqueId other = Make("Sentry", "Sentry", {-10, 0, 0});
    game.RunFrames(3);
    const Handle<Material> notPhong = Resources::Get<Material>("SentryNotPhong");
    ASSERT_TRUE(notPhong.IsValid());
    ASSERT_TRUE(Of<CModel>(other)->SetMaterial(notPhong, "Shield"));
    ASSERT_TRUE(Of<CModel>(bare)->RemoveMaterial("Shield"));
    // The third loses its machine: no system of the sentry may touch it.
    ASSERT_EQ(1u, Of<CStateMachineManager>(sentry)->GetStateMachineCollection().erase(k_SentryMachine));
    // A level of 0.5 would give 2.5, so a light still at 0.3 at the end shows that the glow system
    // passed this sentry by.
    Of<CPointLight>(sentry)->SetIntensity(0.3f);
    game.SetBeforeFrame([&](unsigned frame) {
        BeforeFrame(frame);
        for (const UniqueId& id : {sentry, bare, other})
            Of<CMidiController>(id)->channels[0].automations[0].value = 0.5f;
    });
    for (const UniqueId& id : {bare, other})
        Of<CStateMachineManager>(id)->GetStateMachine(k_SentryMachine)->SetState(sns_Engage);
    // Both markers are offered, yet without a machine there is no state for them to act on, so no
    // wall may appear.
    triggers = {"Shield_Hit", "Proximity_Attack"};
    game.RunFrames(3);
    for (const UniqueId& id : {bare, other})
        EXPECT_FLOAT_EQ(2.5f, Of<CPointLight>(id)->GetIntensity());
    EXPECT_FALSE(Of<CModel>(bare)->GetMaterial("Shield").IsValid());
    EXPECT_EQ(notPhong, Of<CModel>(other)->GetMaterial("Shield"));
    ASSERT_TRUE(Gameplay()->GetEntity(sentry).IsValid());
    EXPECT_FLOAT_EQ(0.3f, Of<CPointLight>(sentry)->GetIntensity());
    EXPECT_EQ(nullptr, Machine());
    EXPECT_EQ(0u, Named("SentryShield").size());
}

TEST_F(SentryAttack, KeyFourteenHurtsEverySentryThatCanBeHurt)
{
    const UniqueId cooling = Make("Sentry", "Sentry", {10, 0, 0});
    const UniqueId shielded = Make("Sentry", "Sentry", {-10, 0, 0});
    game.RunFrames(3);
    // The key deals 100000 damage, so 5 health is left and the sentry survives the first press.
    // The other two stay at 100: one is still in its damage cooldown, the other cannot be damaged.
    OfGame<CHealth>(sentry, "CHealth")->SetMaxHealth(100000.0f + 5.0f);
    OfGame<CHealth>(cooling, "CHealth")->DamageCooldown = 5.0f;
    OfGame<CHealth>(shielded, "CHealth")->Damageable = false;
    game.GetInput().TapKey(game.GetFrame() + 1, key_K);
    game.RunFrame();
    EXPECT_FLOAT_EQ(5.0f, OfGame<CHealth>(sentry, "CHealth")->Health);
    EXPECT_FLOAT_EQ(100.0f, OfGame<CHealth>(cooling, "CHealth")->Health);
    EXPECT_FLOAT_EQ(100.0f, OfGame<CHealth>(shielded, "CHealth")->Health);
    EXPECT_EQ(0u, Named("ExperiencePoint").size());

    // A second press kills the first at once: one experience point where it stood.
    const Vector3 where = Of<CTransform>(sentry)->GetWorldPosition();
    // The first tap's release is still due in the next frame. Pressing one frame after that gives
    // the key a fresh press instead of a press and a release in the same poll.
    game.GetInput().TapKey(game.GetFrame() + 2, key_K);
    game.RunFrames(2);
    EXPECT_FALSE(Gameplay()->GetEntity(sentry).IsValid());
    const std::vector<Handle<Entity>> drops = Named("ExperiencePoint");
    ASSERT_EQ(1u, drops.size());
    ExpectNear(drops.front()->GetComponent<CTransform>()->GetWorldPosition(), where, 0.1f);
}

TEST_F(SentryAttack, TwoSentriesRemovedTogetherDropTwoPoints)
{
    const UniqueId other = Make("Sentry", "Sentry", {12, 0, 4});
    game.RunFrames(3);
    // Positions are read before the removal, while the transforms can still be reached.
    const Vector3 a = Of<CTransform>(sentry)->GetWorldPosition(), b = Of<CTransform>(other)->GetWorldPosition();
    Gameplay()->RemoveEntity(sentry);
    Gameplay()->RemoveEntity(other);
    game.RunFrame();
    const std::vector<Handle<Entity>> drops = Named("ExperiencePoint");
    ASSERT_EQ(2u, drops.size());
    const Vector3 p = drops[0]->GetComponent<CTransform>()->GetWorldPosition();
    const Vector3 q = drops[1]->GetComponent<CTransform>()->GetWorldPosition();
    // The drops may come in either order, so both pairings are accepted. Two points at the same
    // sentry fit neither, as the sentries stand about 12 units apart.
    const bool inOrder = (p - a).Length() < 0.1f && (q - b).Length() < 0.1f;
    const bool swapped = (p - b).Length() < 0.1f && (q - a).Length() < 0.1f;
    EXPECT_TRUE(inOrder || swapped);
}
}
}
