// Scenario: the finale. A master turret from the shipped archetype stands
// before the shipped player. With every game system and the sound banks
// running it wakes on him, plays its theme, glows, lights, bobs, swells its
// flare and pulls the focus toward itself with the theme's controllers, and
// the theme's "Fire" marker loads the title scene through its
// "Titlescreen" path: from the next frame only the title scene is left.

#include "EnemyMusic.h"
#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameHarness;
using Vireo::Test::HarnessOptions;
using ZRV_Math::Vector3;

namespace
{
constexpr std::uint32_t k_Theme = 0x9E620613u;
constexpr double k_FrameTime = 1.0 / 32.0;
const Vector3 k_Home(0.0f, 0.0f, 30.0f);
// Controllers 1, 2, 4 and 5 of the file are automations 0 to 3.
constexpr std::array<std::uint8_t, 4> k_Controllers{1, 2, 4, 5};

struct Sample
{
    unsigned frame = 0;
    bool gameplay = false, title = false;
    unsigned began = StateMachine::k_NoState, state = StateMachine::k_NoState;
    bool targeted = false;
    std::array<float, 4> a{};
    float glow = 0, light = 0, focus = 0, opacity = 0;
    bool flare = false;
    Vector3 turret, player, camera, flareScale;
};

HarnessOptions Options()
{
    HarnessOptions options;
    options.FrameTime = k_FrameTime;
    return options;
}

// The value of a controller that the file has reached at `seconds`; -1 before its first message.
int FileValue(const Vireo::AssetGenerator::MidiPiece& piece, std::uint8_t controller, double seconds)
{
    const double tick = seconds * 960.0;
    int value = -1;
    for (const auto& control : piece.tracks.at(0).controls)
    {
        if (control.controller == controller && control.tick <= tick + 1e-6)
            value = control.value;
    }
    return value;
}

TEST(Finale, TheMasterTurretPlaysItsThemeAndEndsTheLevelInTheTitleScreen)
{
    GameHarness game(Options());
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Finale.scene")));
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Archetype> playerArchetype = Resources::Get<Archetype>("Player");
    const Handle<Archetype> turretArchetype = Resources::Get<Archetype>("MasterTurret");
    ASSERT_TRUE(playerArchetype.IsValid() && turretArchetype.IsValid());
    const UniqueId playerId = Space::CreateEntity(space, "Player", *playerArchetype);
    Handle<Entity> player = space->GetEntity(playerId);
    player->GetComponent<CTransform>()->SetPosition(0.0f, 0.5f, 0.0f);
    const UniqueId turretId = Space::CreateEntity(space, "MasterTurret", *turretArchetype);
    Handle<Entity> turret = space->GetEntity(turretId);
    turret->GetComponent<CTransform>()->SetPosition(k_Home);
    // Facing the player.
    turret->GetComponent<CTransform>()->SetRotation(0.0f, 0.0f, 1.0f, 0.0f);
    std::vector<UniqueId> oldIds;
    for (const Handle<Entity>& entity : space->GetEntities())
        oldIds.push_back(entity->GetId());

    std::vector<Sample> samples;
    std::optional<UniqueId> flareId;
    game.SetProbe([&](unsigned frame) {
        Sample s;
        s.frame = frame;
        const Handle<Space> gameplay = GameHarness::GetSpace("Gameplay");
        s.gameplay = gameplay.IsValid();
        s.title = GameHarness::GetSpace("TitleScreen").IsValid();
        const Handle<Entity> unit = s.gameplay ? gameplay->GetEntity(turretId) : Handle<Entity>();
        if (unit.IsValid() && !unit->IsRemoved())
        {
            if (const StateMachine* machine = unit->GetComponent<CStateMachineManager>()->GetStateMachine(0))
            {
                s.state = machine->GetState();
                s.began = machine->GetStateBegin();
            }
            const MidiChannel& channel = unit->GetComponent<CMidiController>()->GetChannel(0);
            for (int i = 0; i < 4; ++i)
                s.a[i] = channel.automations[i].value;
            const Handle<PhongMaterial> glow =
                unit->GetComponent<CModel>()->GetMaterial("lambert21").DynamicCast<PhongMaterial>();
            s.glow = glow.IsValid() ? glow->GetEmissiveIntensity() : -1.0f;
            s.light = unit->GetComponent<CPointLight>()->GetIntensity();
            s.turret = unit->GetComponent<CTransform>()->GetPosition();
            for (const Handle<Entity>& entity : gameplay->GetEntities())
            {
                if (entity.IsValid() && !entity->IsRemoved() && entity->GetName() == "MasterTurretFlare")
                {
                    flareId = entity->GetId();
                    s.flare = true;
                    s.opacity = entity->GetComponent<CSprite>()->Opacity;
                    s.flareScale = entity->GetComponent<CTransform>()->GetScale();
                }
            }
        }
        const Handle<Entity> him = s.gameplay ? gameplay->GetEntity(playerId) : Handle<Entity>();
        if (him.IsValid() && !him->IsRemoved())
            s.player = him->GetComponent<CTransform>()->GetPosition();
        if (const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI(); api.IsValid())
        {
            s.camera = api->CameraAPI.GetPosition();
            s.focus = api->CameraAPI.GetDOFDist();
        }
        samples.push_back(s);
    });

    // The theme lasts 32 s; the marker is at 31.5 s.
    unsigned loaded = 0;
    for (unsigned i = 0; i < static_cast<unsigned>(36.0 / k_FrameTime) && loaded == 0; ++i)
    {
        game.RunFrame();
        if (!samples.back().gameplay)
            loaded = samples.back().frame;
        if (samples.back().frame == 40 * 32 / 3)
        {
            EXPECT_FALSE(game.SaveFrame("Glowing").empty());
        }
    }
    ASSERT_NE(loaded, 0u) << "the title scene never came";
    game.RunFrames(3);
    game.SetProbe(nullptr);
    EXPECT_FALSE(game.SaveFrame("TitleScreen").empty());

    // Active begins once, the frame after the turret's target came; the theme starts with it.
    unsigned active = 0;
    for (const Sample& s : samples)
    {
        if (s.began == 1)
        {
            EXPECT_EQ(active, 0u) << s.frame;
            active = s.frame;
        }
    }
    ASSERT_NE(active, 0u);
    std::vector<unsigned> themes;
    for (const auto& post : game.GetSound().GetPosts())
    {
        if (post.Call.EventId == k_Theme)
            themes.push_back(post.Frame);
    }
    EXPECT_EQ(themes, std::vector<unsigned>{active});

    // Every Active frame follows the formulas, with values the file's controllers held lately.
    const auto piece = Vireo::AssetGenerator::MasterTurretPiece();
    unsigned checked = 0;
    float highestLight = 0.0f, lastFocusShare = 0.0f;
    for (const Sample& s : samples)
    {
        if (s.state != 1 || s.frame >= loaded)
            continue;
        SCOPED_TRACE(s.frame);
        EXPECT_FLOAT_EQ(s.glow, s.a[0]);
        EXPECT_NEAR(s.light, 10.0f * s.a[1] * s.a[1], 1e-4f);
        ExpectNear(s.turret, k_Home + Vector3(0.0f, 200.0f * s.a[1], 0.0f), 1e-3f);
        ASSERT_TRUE(s.flare);
        EXPECT_NEAR(s.opacity, 10.0f * s.a[2], 1e-4f);
        ExpectNear(s.flareScale, Vector3(200.0f * s.a[2], 50.0f * s.a[2], 1.0f), 1e-3f);
        const float d1 = (s.camera - s.player).Length();
        const float d2 = (s.camera - s.turret).Length();
        EXPECT_NEAR(s.focus, d1 + (d2 - d1) * s.a[3], 1e-3f * std::max(1.0f, d2));
        // The theme has played for (frame - active) frames; its messages reach the turret a few frames late.
        const double seconds = (s.frame - active) * k_FrameTime;
        for (std::size_t i = 0; i < 4; ++i)
        {
            const int seen = static_cast<int>(std::lround(s.a[i] * 127.0f));
            bool recent = false;
            for (int lag = 0; lag <= 4 && !recent; ++lag)
                recent = std::max(0, FileValue(piece, k_Controllers[i], seconds - lag * k_FrameTime)) == seen;
            EXPECT_TRUE(recent) << "automation " << i << " at " << seconds << " s is " << seen;
        }
        highestLight = std::max(highestLight, s.light);
        lastFocusShare = s.a[3];
        ++checked;
    }
    EXPECT_GT(checked, 900u);
    // The music really drove it: full light after bar 8, the focus most of the way to the turret by the marker.
    EXPECT_FLOAT_EQ(highestLight, 10.0f);
    EXPECT_GT(lastFocusShare, 0.8f);

    // The marker at 31.5 s (1008 frames) plus the frames that hand it over.
    EXPECT_GE(loaded - active, 1008u);
    EXPECT_LE(loaded - active, 1008u + 4u);

    // From the next frame the title scene alone: its space, its entities once each and its nine credit lines.
    std::size_t spaces = 0;
    for (const Handle<Space>& each : Core::GetSpaces())
        spaces += each.IsValid() ? 1 : 0;
    EXPECT_EQ(spaces, 1u);
    const Handle<Space> title = GameHarness::GetSpace("TitleScreen");
    ASSERT_TRUE(title.IsValid());
    std::map<std::string, std::size_t> live;
    for (const Handle<Entity>& entity : title->GetEntities())
    {
        if (entity.IsValid() && !entity->IsRemoved())
            ++live[entity->GetName()];
        EXPECT_EQ(std::count(oldIds.begin(), oldIds.end(), entity->GetId()), 0);
    }
    EXPECT_EQ(live, (std::map<std::string, std::size_t>{{"Credit", 9}, {"Credits", 1}, {"TitleCamera", 1},
                                                         {"TitleLogo", 1}, {"TitleMusic", 1}, {"TitlePrompt", 1}}));
    EXPECT_FALSE(player.IsValid());
    EXPECT_FALSE(turret.IsValid());
    ASSERT_TRUE(flareId.has_value());
    EXPECT_FALSE(GameHarness::FindEntity("MasterTurretFlare").IsValid());
}
}
