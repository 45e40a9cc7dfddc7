// The master turret in the running game: its sleep and waking, its flare,
// its glow, light, bob and focus from the automations of its own MIDI
// channel 0 (written before each frame), its theme, and the title scene that
// its "Fire" marker loads.

#include "TurretYard.h"

#include "GameExpect.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_MasterTurret.h"
#include "Rendering/Rendering.h"
#include "Util/FileSystem.h"
#include "ZRV_Engine/RenderAPI.h"

#include <array>
#include <map>
#include <optional>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameComponent;
using Vireo::Test::GameHarness;
using Vireo::Test::TurretYard;
using ZRV_Math::Vector3;

namespace
{
constexpr std::uint32_t k_Theme = 0x9E620613u;
// The frame hook holds the camera at the origin, so the turret stands 30 units from it; the focus
// figures below count on that distance.
const Vector3 k_Home(0.0f, 0.0f, 30.0f);

// What the probe saw in one frame. The defaults mark a value that was not found: -1 for the
// intensities and the focus, k_NoState for the machine, and no opacity unless exactly one flare
// exists.
struct MasterFrame
{
    unsigned frame = 0;
    unsigned state = StateMachine::k_NoState, began = StateMachine::k_NoState;
    Vector3 position;
    float light = -1.0f, glow = -1.0f, focus = -1.0f;
    std::size_t commands = 0;
    std::optional<float> opacity;
    Vector3 flareScale;
};

// Runs one turret in the yard. beforeFrame feeds the inputs of each frame from automations, and
// probe appends the outcome to frames, so a test sets automations, runs a frame and reads Last().
class MasterTurretTest : public TurretYard
{
protected:
    void SetUp() override
    {
        TurretYard::SetUp();
        // With targeting and movement off, the target changes only through Aim and LoseTarget, and
        // the movement commands stay queued for the probe to count.
        Disable("SAITargeting");
        Disable("SAIMovement");
        beforeFrame = [this](unsigned) {
            if (const Handle<CMidiController> midi = Of<CMidiController>(turret); midi.IsValid())
            {
                // Written anew before each frame, so a value that a test puts in automations
                // already counts in the next frame it runs.
                for (int i = 0; i < 4; ++i)
                    midi->channels[0].automations[i].value = automations[i];
            }
            if (const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI(); api.IsValid())
            {
                // The camera goes back to the origin and the focus to -1 before each frame. A
                // focus other than -1 in the log was therefore set during that very frame and is
                // not left over from an earlier one.
                api->CameraAPI.SetPosition(Vector3(0.0f, 0.0f, 0.0f));
                api->CameraAPI.SetDOFDist(-1.0f);
            }
        };
        probe = [this](unsigned frame) {
            MasterFrame log;
            log.frame = frame;
            if (const StateMachine* machine = Machine(turret))
            {
                log.state = machine->GetState();
                log.began = machine->GetStateBegin();
            }
            if (const Handle<CTransform> transform = Of<CTransform>(turret); transform.IsValid())
                log.position = transform->GetPosition();
            if (const Handle<CPointLight> light = Of<CPointLight>(turret); light.IsValid())
                log.light = light->GetIntensity();
            if (const Handle<PhongMaterial> glow = Glow(); glow.IsValid())
                log.glow = glow->GetEmissiveIntensity();
            if (const Handle<CAIMovement> movement = Of<CAIMovement>(turret); movement.IsValid())
            {
                // Counted and then cleared, so the number belongs to this frame alone; without the
                // clear it would grow by one with each active frame.
                log.commands = movement->Commands.size();
                movement->Commands.clear();
            }
            if (const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI(); api.IsValid())
                log.focus = api->CameraAPI.GetDOFDist();
            const std::vector<Handle<Entity>> flares = Named("MasterTurretFlare");
            // With no flare or with two, opacity stays empty, and a test that asserts has_value()
            // fails instead of reading an arbitrary flare.
            if (flares.size() == 1)
            {
                log.opacity = flares[0]->GetComponent<CSprite>()->Opacity;
                log.flareScale = flares[0]->GetComponent<CTransform>()->GetScale();
            }
            frames.push_back(log);
        };
    }

    // Gives an empty handle when the model is missing, has no "lambert21", or holds a material of
    // another class there, since the dynamic cast then fails. Callers that remove the material
    // must not dereference the result.
    Handle<PhongMaterial> Glow() const
    {
        const Handle<CModel> model = Of<CModel>(turret);
        return model.IsValid() ? model->GetMaterial("lambert21").DynamicCast<PhongMaterial>() : Handle<PhongMaterial>();
    }
    // Components named in without are left out of the turret. The frame run at the end also gives
    // Last() its first record.
    UniqueId AddTurret(const std::vector<const char*>& without = {})
    {
        turret = Make("MasterTurret", k_Home, without);
        Silence(turret);
        game.RunFrame();
        return turret;
    }
    // Wakes the turret: the target is seen in the next frame, Active begins in the one after.
    unsigned Wake()
    {
        Aim(turret, Vector3(0.0f, 0.0f, 0.0f));
        // With frame 21 just run, the target is seen in 22 and 23 is returned. Both frames have
        // been run by then, so the turret is already Active when this returns.
        const unsigned seen = game.GetFrame() + 1;
        game.RunFrames(2);
        return seen + 1;
    }
    // Needs at least one frame run with the probe from SetUp, as back() on an empty vector is
    // undefined.
    const MasterFrame& Last() const { return frames.back(); }

    // Both frame hooks look the turret up through this id, so a test that makes its own turret has
    // to store the id here before it runs a frame.
    UniqueId turret = UniqueId(0);
    // In the order of the channel's automations: 0 drives the glow, 1 the light and the rise, and
    // 2 and 3 serve the flare and the focus.
    std::array<float, 4> automations{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<MasterFrame> frames;
};

TEST_F(MasterTurretTest, WakesTheFrameAfterItsTargetAndSoundsItsThemeOnce)
{
    AddTurret();
    // Twenty frames without a target show that time alone does not wake it.
    game.RunFrames(20);
    EXPECT_EQ(Last().state, mts_Dormant);
    EXPECT_TRUE(PostFrames(k_Theme).empty());
    const unsigned active = Wake();
    game.RunFrames(60);
    // Gathers every frame in which Active began, so the comparison with a single element checks
    // the frame and also that the state did not begin again during the next 60.
    std::vector<unsigned> began;
    for (const MasterFrame& log : frames)
    {
        if (log.began == mts_Active)
            began.push_back(log.frame);
        // Facing starts with Active and comes once a frame.
        EXPECT_EQ(log.commands, log.state == mts_Active ? 1u : 0u) << log.frame;
    }
    EXPECT_EQ(began, std::vector<unsigned>{active});
    EXPECT_EQ(PostFrames(k_Theme), std::vector<unsigned>{active});
    // Losing the target does not put it back to sleep.
    LoseTarget(turret);
    game.RunFrames(5);
    EXPECT_EQ(Last().state, mts_Active);
}

TEST_F(MasterTurretTest, HangsOneFlareAboveAndAheadOfItself)
{
    AddTurret();
    std::vector<Handle<Entity>> made;
    // Takes the place of the probe from SetUp, so frames gets no records from here on and Last()
    // must not be used for them. The handles are taken in the first frame that shows a flare.
    probe = [&](unsigned) {
        if (made.empty())
            made = Named("MasterTurretFlare");
    };
    game.RunFrame();
    ASSERT_EQ(made.size(), 1u);
    const Handle<CTransform> flare = made[0]->GetComponent<CTransform>();
    EXPECT_EQ(flare->GetParent().Get(), Of<CTransform>(turret).Get());
    // Seen from home at (0, 0, 30), this is 10 up and 2 towards the camera.
    ExpectNear(flare->GetPosition(), Vector3(0.0f, 10.0f, 28.0f));
    // This is the size the flare is made with. It has to be read in this first frame, because once
    // the music drives the flare, zero automations shrink x and y to 0.
    ExpectNear(flare->GetScale(), Vector3(100.0f, 100.0f, 1.0f));
    const Handle<CSprite> sprite = made[0]->GetComponent<CSprite>();
    EXPECT_EQ(sprite->GetRenderingType(), srt_World);
    EXPECT_EQ(sprite->GetBlendType(), sbt_NoAlpha);
    EXPECT_EQ(sprite->GetTexture().Get(), Resources::Get<Texture>("Texture_LightHorizontalSmear_Red").Get());
    game.RunFrames(30);
    Wake();
    game.RunFrames(30);
    // Neither the dormant frames, nor the waking, nor the active frames may add a second flare.
    EXPECT_EQ(Named("MasterTurretFlare").size(), 1u);
    // The flare goes with its turret.
    Gameplay()->RemoveEntity(turret);
    game.RunFrames(2);
    EXPECT_TRUE(Named("MasterTurretFlare").empty());
}

TEST_F(MasterTurretTest, ActiveGlowLightAndBobFollowTheFirstTwoAutomations)
{
    struct Case
    {
        const char* name;
        float a0, a1;
        float glow, light, rise;
    };
    // Light 10 a1^2, rise 200 a1, glow a0 as it is.
    const Case cases[] = {
        {"half", 0.25f, 0.5f, 0.25f, 2.5f, 100.0f},
        {"silent", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"full", 1.0f, 1.0f, 1.0f, 10.0f, 200.0f},
        {"a quarter", 0.75f, 0.25f, 0.75f, 0.625f, 50.0f},
    };
    AddTurret();
    Wake();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        automations = {c.a0, c.a1, 0.0f, 0.0f};
        game.RunFrame();
        EXPECT_FLOAT_EQ(Last().glow, c.glow);
        // The light goes with the square: for the last case 10 * 0.25 * 0.25 = 0.625, where a
        // linear rule would give 2.5.
        EXPECT_FLOAT_EQ(Last().light, c.light);
        // The rise is measured from home and does not add up over frames: after "half" at 100,
        // "silent" is back at 0.
        ExpectNear(Last().position, k_Home + Vector3(0.0f, c.rise, 0.0f), 1e-3f);
    }
}

TEST_F(MasterTurretTest, ADormantTurretKeepsItsLookButItsFlareAndFocusFollowTheMusic)
{
    AddTurret();
    const float glowBefore = Glow()->GetEmissiveIntensity();
    const float lightBefore = Of<CPointLight>(turret)->GetIntensity();
    // In an Active turret these values would give glow 1, light 10 and a rise of 200, so a dormant
    // one that followed them would show clearly.
    automations = {1.0f, 1.0f, 0.0f, 0.0f};
    game.RunFrames(5);
    EXPECT_EQ(Last().state, mts_Dormant);
    EXPECT_EQ(Last().glow, glowBefore);
    EXPECT_EQ(Last().light, lightBefore);
    ExpectNear(Last().position, k_Home);
    EXPECT_EQ(Last().commands, 0u);

    struct Case
    {
        const char* name;
        float a2, a3;
        float opacity;
        Vector3 scale;
        float focus;
    };
    // The watcher stands 10 from the camera, the turret 30: focus 10 + 20 a3.
    const Case cases[] = {
        {"nothing", 0.0f, 0.0f, 0.0f, Vector3(0.0f, 0.0f, 1.0f), 10.0f},
        {"full", 1.0f, 1.0f, 10.0f, Vector3(200.0f, 50.0f, 1.0f), 30.0f},
        {"a quarter", 0.25f, 0.25f, 2.5f, Vector3(50.0f, 12.5f, 1.0f), 15.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first two automations stay at full, so the cases vary only what a dormant turret
        // follows.
        automations = {1.0f, 1.0f, c.a2, c.a3};
        game.RunFrame();
        ASSERT_TRUE(Last().opacity.has_value());
        EXPECT_FLOAT_EQ(*Last().opacity, c.opacity);
        ExpectNear(Last().flareScale, c.scale);
        // For a quarter: 10 + 20 * 0.25 = 15, a point between the watcher and the turret.
        EXPECT_NEAR(Last().focus, c.focus, 1e-4f);
    }
}

TEST_F(MasterTurretTest, WithoutAPlayerTheFocusIsLeftAlone)
{
    Gameplay()->RemoveEntity(GameHarness::GetEntity("Gameplay", "Watcher")->GetId());
    AddTurret();
    automations = {0.0f, 0.0f, 0.5f, 0.5f};
    game.RunFrames(3);
    // Still the value written before the frame, so nothing set a focus. With the watcher present,
    // 0.5 would have given 10 + 20 * 0.5 = 20.
    EXPECT_EQ(Last().focus, -1.0f);
}

TEST_F(MasterTurretTest, AGlowThatIsMissingOrNotPhongIsSkippedAndTheRestStillFollows)
{
    struct Case
    {
        const char* name;
        bool meshEffects;
    };
    // One pass has no "lambert21" at all, the other has one that is not a PhongMaterial; Glow() is
    // empty in both.
    for (const Case c : {Case{"missing", false}, Case{"another kind", true}})
    {
        SCOPED_TRACE(c.name);
        frames.clear();
        // AddTurret is not used here because it runs a frame at once, and the materials have to be
        // changed before the turret's first frame.
        turret = Make("MasterTurret", k_Home);
        const Handle<CModel> model = Of<CModel>(turret);
        model->ClearMaterials();
        if (c.meshEffects)
            model->AddMaterial(MeshEffectsMaterial(0.0f), "lambert21");
        Silence(turret);
        game.RunFrame();
        Wake();
        automations = {1.0f, 0.5f, 0.0f, 0.0f};
        game.RunFrames(2);
        EXPECT_EQ(Last().state, mts_Active);
        EXPECT_FLOAT_EQ(Last().light, 2.5f);
        ExpectNear(Last().position, k_Home + Vector3(0.0f, 100.0f, 0.0f), 1e-3f);
        // The turret is taken out and a frame run, so the second pass starts without the first
        // one's turret.
        Gameplay()->RemoveEntity(turret);
        game.RunFrame();
    }
}

TEST_F(MasterTurretTest, ATurretWithoutItsStateMachineNeitherSoundsNorLoads)
{
    // Without its light the state system does not take it: no machine 0.
    AddTurret({"CPointLight"});
    Aim(turret, Vector3(0.0f, 0.0f, 0.0f));
    Schedule(turret, 4, {{4, "Fire"}});
    game.RunFrames(6);
    EXPECT_EQ(Machine(turret), nullptr);
    EXPECT_TRUE(PostFrames(k_Theme).empty());
    // The target was set and the marker scheduled as for a working turret, yet the level is still
    // loaded.
    EXPECT_TRUE(GameHarness::GetSpace("Gameplay").IsValid());
}

TEST_F(MasterTurretTest, OnlyAnExactFireMarkerWhileActiveLoadsTheTitleScene)
{
    AddTurret();
    // While Dormant.
    Schedule(turret, game.GetFrame() + 1, {{4, "Fire"}});
    game.RunFrames(2);
    EXPECT_TRUE(Gameplay().IsValid());
    Wake();
    unsigned next = game.GetFrame() + 1;
    // Near misses in case, a trailing space, a longer and a shorter word, and an empty text. They
    // rule out a match that ignores case or accepts a prefix or a part of the name.
    Schedule(turret, next, {{4, "fire"}, {4, "Fire "}, {4, "Fired"}, {4, "ire"}, {1, ""}});
    game.RunFrames(2);
    ASSERT_TRUE(Gameplay().IsValid());
    EXPECT_FALSE(GameHarness::GetSpace("TitleScreen").IsValid());

    next = game.GetFrame() + 1;
    // Two matching markers in the same frame ask for the load twice, which must still end in one
    // title scene.
    Schedule(turret, next, {{4, "Fire"}, {4, "Fire"}});
    game.RunFrame();
    game.RunFrame();
    EXPECT_FALSE(GameHarness::GetSpace("Gameplay").IsValid());
    const Handle<Space> title = GameHarness::GetSpace("TitleScreen");
    ASSERT_TRUE(title.IsValid());
    // Loaded twice, one title scene left: its space alone, each of its entities once.
    std::size_t spaces = 0;
    for (const Handle<Space>& space : Core::GetSpaces())
        spaces += space.IsValid() ? 1 : 0;
    EXPECT_EQ(spaces, 1u);
    // Entities already marked as removed can still be in the list, so they are left out of the
    // count.
    std::map<std::string, std::size_t> live;
    for (const Handle<Entity>& entity : title->GetEntities())
        if (entity.IsValid() && !entity->IsRemoved())
            ++live[entity->GetName()];
    // operator[] yields 0 for a name that was never counted, so a missing entity fails the
    // comparison like a doubled one.
    for (const char* name : {"TitleCamera", "TitleMusic", "TitleLogo", "TitlePrompt", "Credits"})
        EXPECT_EQ(live[name], 1u) << name;
    // The credit lines come with the one controller, nine of them at most.
    EXPECT_LE(live["Credit"], 9u);
    // The exact count waits for one more frame; a second controller with its own nine lines would
    // bring it to 18.
    game.RunFrame();
    std::size_t lines = 0;
    for (const Handle<Entity>& entity : title->GetEntities())
        lines += entity.IsValid() && !entity->IsRemoved() && entity->GetName() == "Credit" ? 1 : 0;
    EXPECT_EQ(lines, 9u);
}

TEST_F(MasterTurretTest, AMissingTitleSceneLeavesTheLevelAndTheNextMarkerTriesAgain)
{
    AddTurret();
    Wake();
    // With the case-insensitive match off, "Titlescreen.scene" names no file.
    const std::string root = FileSystem::GetCaseFoldRoot();
    FileSystem::SetCaseFoldRoot("");
    Schedule(turret, game.GetFrame() + 1, {{4, "Fire"}});
    game.RunFrames(2);
    // Put back before the first ASSERT, which would leave the function on failure and let the
    // changed setting reach later tests.
    FileSystem::SetCaseFoldRoot(root);
    ASSERT_TRUE(Gameplay().IsValid());
    EXPECT_EQ(Last().state, mts_Active);
    EXPECT_FALSE(GameHarness::GetSpace("TitleScreen").IsValid());
    // The turret is not woken again: the failed load left it Active, so a new marker is enough.
    Schedule(turret, game.GetFrame() + 1, {{4, "Fire"}});
    game.RunFrames(2);
    EXPECT_FALSE(GameHarness::GetSpace("Gameplay").IsValid());
    EXPECT_TRUE(GameHarness::GetSpace("TitleScreen").IsValid());
}
}
