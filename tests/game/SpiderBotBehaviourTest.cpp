// The spider bot's attack, debug kill, split and dive election in the running
// game; states are forced on machine 0 where a test needs one.

#include "SpiderBotFixture.h"

#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Game/C_Explosion.h"
#include "Game/GameEntityTags.h"
#include "Util/Key.h"

#include <cmath>
#include <set>
#include <string>

using namespace Vireo;
using Vireo::Test::GameHarness;
using Vireo::Test::SpiderBotFixture;

namespace
{
// The tests write targets by hand through Aim and force states through Force, then run frames and
// look at the result. Targeting and movement are switched off after the base set-up, as a running
// targeting system could write over those targets.
class SpiderBotBehaviour : public SpiderBotFixture
{
protected:
    void SetUp() override
    {
        SpiderBotFixture::SetUp();
        Disable("SAITargeting");
        Disable("SAIMovement");
    }

    // Every entity of the space with that name.
    static std::vector<Handle<Entity>> Named(const std::string& name)
    {
        // Entities already marked as removed may still be listed, so they are skipped. Babies are
        // found under the name "SpiderBot", which is why the split tests call their own bots
        // "Parent" or "Later".
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : Gameplay()->GetEntities())
            if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == name)
                found.push_back(entity);
        return found;
    }
    static void Force(const UniqueId& id, unsigned state)
    {
        // A fatal failure here returns from this helper only; the calling test goes on. It keeps
        // SetState from being called on a null machine.
        ASSERT_NE(Machine(id), nullptr);
        Machine(id)->SetState(state);
    }
    static void Aim(const UniqueId& id, const ZRV_Math::Vector3& position, float distanceSquared)
    {
        // The squared distance is taken as given and not worked out from the position, so the
        // caller has to pass the one the test needs: 625 stands for a target 25 away.
        const Handle<CAITargeting> targeting = Of<CAITargeting>(id);
        targeting->TargetAcquired = true;
        targeting->Target.Position = position;
        targeting->Target.DistanceSquared = distanceSquared;
    }
};

// Compares by the length of the difference, so it serves for positions and scales alike.
bool Near(const ZRV_Math::Vector3& a, const ZRV_Math::Vector3& b, float tolerance = 1e-4f)
{
    return (a - b).Length() < tolerance;
}

TEST_F(SpiderBotBehaviour, LeavingExplodeLeavesOneEffectAndOneBlastAimedAtThePlayerPerBot)
{
    // A window with equal ends leaves the random draw no choice, so the time in the state is
    // exactly 0.3 s and the frame of the blast can be predicted.
    State().ExplodeTimerWindow = AIRandomWindow(0.3f, 0.3f);
    const UniqueId first = MakeBot({3, 1, 4}), second = MakeBot({-6, 2, 1});
    game.RunFrames(2);
    // Both states are forced from the hook that runs before a frame, so the two bots begin to
    // explode in the same known frame.
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame == 3)
        {
            Force(first, sbs_Explode);
            Force(second, sbs_Explode);
        }
    });
    std::vector<unsigned> blastFrames;
    game.SetProbe([&](unsigned frame) {
        // Only the first frame that shows a blast is recorded; later frames see the same blasts
        // again.
        if (!Named("SpiderBotExplosion").empty() && blastFrames.empty())
            blastFrames.push_back(frame);
    });
    // This stops a few frames after the blasts appear. At 60 frames a second their 0.2 s are 12
    // frames, so they are still there to be examined.
    game.RunFrames(25);
    // Explode began in frame 3 and lasts 0.3 s after its first frame: the
    // machine leaves it in frame 22 and the attack acts then.
    ASSERT_EQ(blastFrames.size(), 1u);
    EXPECT_EQ(blastFrames[0], 22u);
    game.SetProbe(nullptr);
    game.SetBeforeFrame(nullptr);
    // Both blasts still stand (they last 0.2 s); one effect per bot beside them.
    const std::vector<Handle<Entity>> blasts = Named("SpiderBotExplosion");
    const std::vector<Handle<Entity>> effects = Named("FX_SpiderBotAtk");
    ASSERT_EQ(blasts.size(), 2u);
    ASSERT_EQ(effects.size(), 2u);
    // Positions are rounded to whole units and kept in a set, so neither small float errors nor
    // the order in which the blasts are listed matters. Height is left out of the comparison.
    std::set<std::pair<int, int>> at;
    for (const Handle<Entity>& blast : blasts)
    {
        const Handle<CExplosion> explosion = blast->GetComponent<CExplosion>();
        ASSERT_TRUE(explosion.IsValid());
        EXPECT_EQ(explosion->Radius, 15.0f);
        EXPECT_EQ(explosion->Damage, 50.0f);
        EXPECT_EQ(explosion->Duration, 0.2f);
        EXPECT_EQ(explosion->KnockbackForce, 100.0f);
        EXPECT_EQ(explosion->TargetTag, unsigned(tag_Player));
        EXPECT_TRUE(explosion->SpawnDebris);
        EXPECT_TRUE(blast->GetTags().HasTag(tag_DamageNormal));
        EXPECT_EQ(blast->GetComponent<CRigidBody>()->GravityScale, 0.0f);
        EXPECT_TRUE(blast->GetComponent<CCapsuleCollider>()->GetSensor());
        const ZRV_Math::Vector3 p = blast->GetComponent<CTransform>()->GetPosition();
        at.insert({int(std::lround(p.x)), int(std::lround(p.z))});
    }
    EXPECT_EQ(at, (std::set<std::pair<int, int>>{{3, 4}, {-6, 1}}));
    std::set<std::pair<int, int>> effectsAt;
    for (const Handle<Entity>& effect : effects)
    {
        const ZRV_Math::Vector3 p = effect->GetComponent<CTransform>()->GetPosition();
        effectsAt.insert({int(std::lround(p.x)), int(std::lround(p.z))});
    }
    // Effects and blasts must share the same two places, which shows that each bot got one of both
    // and not one bot two.
    EXPECT_EQ(effectsAt, at);
}

TEST_F(SpiderBotBehaviour, TheAttackTakesTheSystemsSettingsAndGoesOnWithoutItsEffect)
{
    SSpiderBotAttack* attack = SystemNamed<SSpiderBotAttack>("SSpiderBotAttack");
    ASSERT_NE(attack, nullptr);
    ASSERT_TRUE(attack->EffectArchetype.IsValid());
    // The settings are changed by property name, and all three differ from the 15, 50 and 0.2 of
    // the test above, so a blast with fixed values would fail.
    ASSERT_TRUE(Core::SetSystemProperty(*ClassNamed("SSpiderBotAttack"), "ExplosionRadius", ValVariant(7.5f)));
    ASSERT_TRUE(Core::SetSystemProperty(*ClassNamed("SSpiderBotAttack"), "ExplosionDamage", ValVariant(12.0f)));
    ASSERT_TRUE(Core::SetSystemProperty(*ClassNamed("SSpiderBotAttack"), "ExplosionTimer", ValVariant(0.4f)));
    // An effect template edited to lose its transform: no effect, the blast all the same.
    const Handle<Archetype> effect = attack->EffectArchetype;
    // The archetype is a shared resource, so a full copy is kept and written back at the end for
    // whoever uses it next.
    Archetype kept(*effect);
    ASSERT_TRUE(effect->RemoveComponent(*GetStaticType<CTransform>()));
    State().ExplodeTimerWindow = AIRandomWindow(0.1f, 0.1f);
    const UniqueId bot = MakeBot({1, 1, 1});
    Of<CSpiderBot>(bot)->ExplodeRadius = 99.0f; // the bot's own values are not the attack's
    game.RunFrames(2);
    Force(bot, sbs_Explode);
    // The 0.1 s in the state are 6 frames, and the blast then lasts 0.4 s, or 24 frames: after 12
    // frames it has appeared and not yet gone.
    game.RunFrames(12);
    const std::vector<Handle<Entity>> blasts = Named("SpiderBotExplosion");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_TRUE(Named("FX_SpiderBotAtk").empty());
    const Handle<CExplosion> explosion = blasts[0]->GetComponent<CExplosion>();
    EXPECT_EQ(explosion->Radius, 7.5f);
    EXPECT_EQ(explosion->Damage, 12.0f);
    EXPECT_EQ(explosion->Duration, 0.4f);
    *effect = kept;
}

TEST_F(SpiderBotBehaviour, TheDebugKeyHitsEveryBotThatCanTakeDamage)
{
    // One bot for each case: one open to damage, one in the waking state, which takes none, and
    // one still inside its damage cooldown.
    const UniqueId open = MakeBot({0, 1, 0}), waking = MakeBot({5, 1, 0}), cooling = MakeBot({-5, 1, 0});
    game.RunFrames(2);
    Force(waking, sbs_Awaken);
    Aim(waking, {30, 1, 0}, 900.0f);
    // Five seconds outlast the few frames of the test, so the cooldown cannot run out before the
    // key is pressed.
    Of<CHealth>(cooling)->DamageCooldown = 5.0f;
    // The forced state needs a frame to act; only then is the waking bot no longer damageable.
    game.RunFrame();
    ASSERT_FALSE(Of<CHealth>(waking)->Damageable);
    // A negative start value cannot be mistaken for the zero health of a dead bot if the probe
    // never gets to read it.
    float openHealth = -1.0f;
    game.SetProbe([&](unsigned) {
        // The bot can be gone by the time the probe runs, so the component is checked before it is
        // read.
        if (const Handle<CHealth> health = Of<CHealth>(open); health.IsValid())
            openHealth = health->Health;
    });
    std::vector<UniqueId> ids{open, waking, cooling};
    game.GetInput().TapKey(game.GetFrame() + 1, key_K);
    const unsigned keyFrame = game.GetFrame() + 1;
    game.RunFrame();
    // The open bot is dead (and removed by the health system the same frame);
    // the waking one and the cooling one keep all their health.
    EXPECT_TRUE(openHealth == 0.0f || !Gameplay()->GetEntity(open).IsValid()) << openHealth;
    EXPECT_EQ(Of<CHealth>(waking)->Health, 30.0f);
    EXPECT_EQ(Of<CHealth>(cooling)->Health, 30.0f);
    EXPECT_EQ(game.GetFrame(), keyFrame);
    game.SetProbe(nullptr);
    game.RunFrame();
    // One frame later the removal must be complete, while the two spared bots still exist.
    EXPECT_FALSE(Gameplay()->GetEntity(open).IsValid());
    EXPECT_TRUE(Gameplay()->GetEntity(waking).IsValid());
    EXPECT_TRUE(Gameplay()->GetEntity(cooling).IsValid());
}

TEST_F(SpiderBotBehaviour, ARemovedBotSplitsIntoHalfSizeBabiesAndLaterSpawnsKeepFullSize)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
    const UniqueId parent = MakeBot({4, 2, -3}, "Parent");
    game.RunFrame();
    const Handle<CTransform> transform = Of<CTransform>(parent);
    // Not 2: half of it would be the archetype's own size and hide whether it is given back.
    transform->SetScale(3, 3, 3);
    // A unit quaternion, as cos² + sin² = 1. The rotation check below relies on that, because its
    // product reaches 1 only for unit quaternions.
    const ZRV_Math::Quaternion turn(std::cos(0.3f), 0.0f, std::sin(0.3f), 0.0f);
    transform->SetRotation(turn);
    Of<CSpiderBot>(parent)->CreateBabies = true;
    Of<CSpiderBot>(parent)->NumberOfBabies = 3;
    // Removal at full health splits the same.
    EXPECT_EQ(Of<CHealth>(parent)->Health, 30.0f);
    game.RunFrame();
    ASSERT_TRUE(Gameplay()->RemoveEntity(parent));
    game.RunFrame();

    const std::vector<Handle<Entity>> babies = Named("SpiderBot");
    ASSERT_EQ(babies.size(), 3u);
    for (const Handle<Entity>& baby : babies)
    {
        const Handle<CTransform> t = baby->GetComponent<CTransform>();
        EXPECT_TRUE(Near(t->GetWorldPosition(), {4, 2, -3}));
        // Half of the parent's 3 is 1.5. The babies take their size from the parent as it stood
        // when removed, not from the archetype's 1.
        EXPECT_TRUE(Near(t->GetWorldScale(), {1.5f, 1.5f, 1.5f}));
        const ZRV_Math::Quaternion r = t->GetWorldRotation();
        // The product of two unit quaternions is 1 or -1 when they stand for the same rotation, as
        // q and -q turn alike. Hence the absolute value.
        EXPECT_NEAR(std::fabs(r.w * turn.w + r.x * turn.x + r.y * turn.y + r.z * turn.z), 1.0f, 1e-5f);
        // With the switch off in the babies, removing one does not split it again.
        EXPECT_FALSE(baby->GetComponent<CSpiderBot>()->CreateBabies);
    }
    // The shared archetype gets its size back: a later spawn is full size.
    EXPECT_TRUE(Near(archetype->GetComponent<CTransform>()->GetWorldScale(), {1, 1, 1}));
    const UniqueId later = MakeBot({0, 1, 9}, "Later");
    game.RunFrame();
    EXPECT_TRUE(Near(Of<CTransform>(later)->GetWorldScale(), {1, 1, 1}));
}

TEST_F(SpiderBotBehaviour, NoBabiesWithoutTheSwitchOrWithoutACount)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
    struct Case
    {
        bool create;
        int count;
    };
    // The switch off with a valid count, then the switch on with a zero and with a negative count:
    // none may produce a baby.
    for (const Case c : {Case{false, 3}, Case{true, 0}, Case{true, -2}})
    {
        SCOPED_TRACE(std::to_string(c.create) + " " + std::to_string(c.count));
        const UniqueId bot = MakeBot({7, 1, 7}, "Parent");
        game.RunFrame();
        Of<CSpiderBot>(bot)->CreateBabies = c.create;
        Of<CSpiderBot>(bot)->NumberOfBabies = c.count;
        // A scale other than the archetype's own shows up below if a split touched the archetype
        // and left it changed: half of 4 is 2, not 1.
        Of<CTransform>(bot)->SetScale(4, 4, 4);
        Gameplay()->RemoveEntity(bot);
        game.RunFrame();
        EXPECT_TRUE(Named("SpiderBot").empty());
        EXPECT_TRUE(Near(archetype->GetComponent<CTransform>()->GetWorldScale(), {1, 1, 1}));
    }
}

TEST_F(SpiderBotBehaviour, ABotThatLeavesIsNoLongerACandidate)
{
    const UniqueId stays = MakeBot({0, 1, 0}), leaves = MakeBot({3, 1, 0});
    game.RunFrames(2);
    Force(stays, sbs_Awaken);
    Force(leaves, sbs_Awaken);
    game.RunFrame();
    // Waking is what makes both bots candidates; the removal below has to undo that for one of
    // them only.
    ASSERT_EQ(State().DiveCandidates, (std::set<UniqueId>{stays, leaves}));
    Gameplay()->RemoveEntity(leaves);
    game.RunFrame();
    EXPECT_EQ(State().DiveCandidates, std::set<UniqueId>{stays});
}

TEST_F(SpiderBotBehaviour, ElectionsPickEachCandidateSometimesAndSometimesNobody)
{
    // A fixed 0.05 s, or 3 frames, between elections gives many of them in a short run.
    SSpiderBotState& state = State();
    state.DiveAttackFrequencyWindow = AIRandomWindow(0.05f, 0.05f);
    state.DiveElectionTimer = 0.05f; // the construction's draw would come first
    std::vector<UniqueId> bots;
    for (int i = 0; i < 3; ++i)
        bots.push_back(MakeBot({float(10 * i), 1, 0}));
    game.RunFrames(2);
    // Idle bots are no candidates: elections come and elect nobody.
    std::map<UniqueId, int> elected;
    int elections = 0, nobody = 0;
    float previous = state.DiveElectionTimer;
    auto count = [&](unsigned) {
        // The timer only counts down between elections, so a rise since the last frame means that
        // one was just held and a new time drawn.
        if (state.DiveElectionTimer > previous)
        {
            ++elections;
            EXPECT_NEAR(state.DiveElectionTimer, 0.05f, 1e-6f);
            // UniqueId(0) stands for nobody elected.
            if (state.ElectedDiver == UniqueId(0))
                ++nobody;
            else
                ++elected[state.ElectedDiver];
        }
        else
            EXPECT_EQ(state.ElectedDiver, UniqueId(0)); // an election lasts one pass
        previous = state.DiveElectionTimer;
    };
    game.SetProbe(count);
    game.RunFrames(60);
    // 60 frames hold 20 periods of 3 frames. The bound is lower because rounding in the countdown
    // can cost an extra frame.
    EXPECT_GE(elections, 15);
    EXPECT_EQ(nobody, elections);
    // Awake bots are candidates, whatever state they are in later.
    for (const UniqueId& bot : bots)
    {
        Force(bot, sbs_Awaken);
        Aim(bot, {0, 1, 30}, 900.0f);
    }
    game.RunFrame();
    // The probe stays in place and refers to these counters, so clearing them starts a new count
    // with the awake bots alone.
    elections = nobody = 0;
    elected.clear();
    game.RunFrames(300);
    ASSERT_GE(elections, 80);
    // With at least 80 elections and four equal outcomes each bot can expect 20 or more, so a
    // bound of 5 leaves wide room for chance.
    for (const UniqueId& bot : bots)
        EXPECT_GT(elected[bot], 5);
    // k = n elects nobody: about one election in four.
    EXPECT_GT(nobody, elections / 10);
    // For 100 elections the two bounds admit 11 to 49 with nobody elected, around an expected 25.
    EXPECT_LT(nobody, elections / 2);
}

TEST_F(SpiderBotBehaviour, ALostTargetAndAnElectionInOneFrameStillDive)
{
    SSpiderBotState& state = State();
    state.DiveAttackFrequencyWindow = AIRandomWindow(0.1f, 0.1f);
    const UniqueId bot = MakeBot({0, 1, 0});
    Watch(bot);
    catching = true;
    game.RunFrames(2);
    const float step = 1.0f / 60.0f;
    bool seen = false;
    std::vector<AIMovementCommand> commands;
    // With one candidate an election can also choose nobody, so about every second attempt fails.
    // Forty attempts make it very unlikely that none succeeds.
    for (int attempt = 0; attempt < 40 && !seen; ++attempt)
    {
        // Awake (a candidate) and circling, then lose the target in the frame that elects.
        Aim(bot, {0, 1, 25}, 625.0f);
        // Waking comes first because it makes the bot a candidate; it stays one when strafing is
        // forced a frame later.
        Force(bot, sbs_Awaken);
        game.RunFrame();
        Force(bot, sbs_Strafe);
        game.RunFrame();
        // Stops when one more step would bring the timer to zero or below, so the very next frame
        // holds the election. The target is dropped just before it, which puts both events in one
        // frame.
        while (state.DiveElectionTimer - step > 0.0f)
            game.RunFrame();
        Of<CAITargeting>(bot)->TargetAcquired = false;
        game.RunFrame();
        // Has to be read now, as the election is cleared again in the next pass. The commands are
        // copied for the same reason: they belong to this frame.
        const bool wasElected = state.ElectedDiver == bot;
        commands = caught[bot];
        // The new state shows only after a further frame.
        game.RunFrame();
        if (wasElected)
        {
            seen = true;
            EXPECT_EQ(Machine(bot)->GetStateBegin(), unsigned(sbs_DiveAttack));
            // Stop, circle and face all queued, in that order.
            ASSERT_EQ(commands.size(), 3u);
            EXPECT_EQ(commands[0].CommandType, amt_Stop);
            EXPECT_EQ(commands[1].CommandType, amt_Circle);
            EXPECT_EQ(commands[2].CommandType, amt_Face);
        }
        else
            EXPECT_EQ(Machine(bot)->GetStateBegin(), unsigned(sbs_Idle));
    }
    EXPECT_TRUE(seen);
}

TEST_F(SpiderBotBehaviour, ADiveThatRunsOutWithinReachExplodes)
{
    State().DiveAttackTimerWindow = AIRandomWindow(0.5f, 0.5f);
    const UniqueId bot = MakeBot({0, 1, 0});
    game.RunFrames(2);
    // Ten units away is out of reach, so the dive cannot end in an explosion before its time is
    // up.
    Aim(bot, {0, 1, 10}, 100.0f);
    Force(bot, sbs_DiveAttack);
    game.RunFrame();
    ASSERT_EQ(Machine(bot)->GetStateBegin(), unsigned(sbs_DiveAttack));
    // Run until the next frame's decrement ends the dive, then come within 5 in it.
    while (Of<CSpiderBot>(bot)->DiveTimeLeft - 1.0f / 60.0f > 0.0f)
        game.RunFrame();
    // Three units, 9 squared, lies within the reach of 5, 25 squared. The target moves in only for
    // the frame in which the dive runs out.
    Aim(bot, {0, 1, 3}, 9.0f);
    game.RunFrame();
    EXPECT_LE(Of<CSpiderBot>(bot)->DiveTimeLeft, 0.0f);
    // The state chosen when the dive ended takes hold one frame later.
    game.RunFrame();
    EXPECT_EQ(Machine(bot)->GetStateBegin(), unsigned(sbs_Explode));
}

TEST_F(SpiderBotBehaviour, AnEntityWithoutMachineZeroIsLeftAlone)
{
    // The spider bot's parts without movement: the state system never takes it.
    Archetype partial(*Resources::Get<Archetype>("SpiderBot"));
    ASSERT_TRUE(partial.RemoveComponent(*GetStaticType<CAIMovement>()));
    const UniqueId id = Space::CreateEntity(Gameplay(), "Partial", partial);
    // Sounds posted before this point are dropped, so the check below sees only those of the three
    // frames.
    game.GetSound().Clear();
    game.RunFrames(3);
    ASSERT_TRUE(Gameplay()->GetEntity(id).IsValid());
    // Without a machine the rest must stay untouched as well: the animation keeps its name and
    // stands still, and neither the sound nor a blast appears.
    EXPECT_EQ(Machine(id), nullptr);
    const Handle<CAnimationController> animation = Of<CAnimationController>(id);
    EXPECT_EQ(animation->i_GetCurrentAnimationName(), "Anim_SpiderBot_Test");
    EXPECT_EQ(animation->PlaybackSpeed, 0.0f);
    for (const auto& post : game.GetSound().GetPosts())
        EXPECT_NE(post.Call.EventId, 0xB23BB9A1u);
    EXPECT_TRUE(Named("SpiderBotExplosion").empty());
}
}

namespace
{
TEST_F(SpiderBotBehaviour, BotsSplittingWhileASceneLoadsLeaveNothingInTheNewScene)
{
    // Each leaves the old scene's space as it is cleared and splits there.
    for (int i = 0; i < 3; ++i)
    {
        const UniqueId bot = MakeBot({float(i), 1, 0});
        game.RunFrame();
        // Set after a frame has run, so the bots are fully in the old scene when loading clears
        // it. Their number of babies is left as the archetype has it.
        Of<CSpiderBot>(bot)->CreateBabies = true;
    }
    game.RunFrame();
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SpiderBots.scene")));
    game.RunFrames(3);
    // Looks at the space in use after the load. The check needs a fixture scene without an entity
    // of this name, so that any match would be a baby carried over.
    for (const Handle<Entity>& entity : Gameplay()->GetEntities())
        EXPECT_NE(entity->GetName(), "SpiderBot");
    EXPECT_TRUE(State().DiveCandidates.empty());
}
}
