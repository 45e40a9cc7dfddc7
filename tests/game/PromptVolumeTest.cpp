// Prompt volumes fed contact records by hand, one list per fixed step: how
// occupied follows the records and how the picture fades frame by frame.

#include "GameHarness.h"

#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_PromptVolume.h"
#include "Util/UniqueId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Records to put in the volume's list in a frame, one letter each, in list
// order: O the tag-9 opener (contact going on), o the opener's contact
// ending, W an entity without tag 9, X an id no entity has (with W's tags). "" empties the
// list; nullptr leaves the list as it is.
struct Row
{
    const char* records;
    int state;
    float opacity;
    bool occupied;
};

struct Settings
{
    float durationFadeOut = 1.0f;
    float durationFadeIn = 1.0f;
    float fadeOutSpeed = 0.1f;
    float fadeInSpeed = 0.1f;
};

struct TimelineCase
{
    const char* name;
    double frameTime;
    Settings settings;
    // Row k is what frame k injects and what the volume shows after it.
    std::vector<Row> rows;
};

void PrintTo(const TimelineCase& c, std::ostream* out) { *out << c.name; }

constexpr int H = CPromptVolume::fs_Hidden;
constexpr int I = CPromptVolume::fs_FadingIn;
constexpr int S = CPromptVolume::fs_Shown;
constexpr int O = CPromptVolume::fs_FadingOut;

const std::vector<TimelineCase> k_Timelines{
    // 0.1 a frame: the tenth step passes 1 long before the one-second bound.
    {"DefaultsFadeInByATenthAFrameForTenFrames",
     1.0 / 60.0,
     {},
     {{"O", I, 0.0f, true},
      {nullptr, I, 0.1f, true},
      {nullptr, I, 0.2f, true},
      {nullptr, I, 0.3f, true},
      {nullptr, I, 0.4f, true},
      {nullptr, I, 0.5f, true},
      {nullptr, I, 0.6f, true},
      {nullptr, I, 0.7f, true},
      {nullptr, I, 0.8f, true},
      {nullptr, I, 0.9f, true},
      {nullptr, S, 1.0f, true},
      {nullptr, S, 1.0f, true}}},
    // Four frames of a quarter second reach the one-second bound at 0.4.
    {"AtALowFrameRateTheSecondEndsTheFadePartlyShown",
     0.25,
     {},
     {{"O", I, 0.0f, true},
      {nullptr, I, 0.1f, true},
      {nullptr, I, 0.2f, true},
      {nullptr, I, 0.3f, true},
      {nullptr, S, 0.4f, true},
      {nullptr, S, 0.4f, true}}},
    // Fade-out steps 0.05 with a quarter-second bound; each reversal restarts
    // the timer, so the last fade-out runs three frames to 0.25.
    {"AReversalContinuesFromTheOpacityWithItsTimerRestarted",
     0.1,
     {0.25f, 1.0f, 0.0125f, 0.1f},
     {{"O", I, 0.0f, true},
      {nullptr, I, 0.1f, true},
      {nullptr, I, 0.2f, true},
      {"W", I, 0.3f, false},
      {nullptr, O, 0.3f, false},
      {nullptr, O, 0.25f, false},
      {"O", O, 0.2f, true},
      {nullptr, I, 0.2f, true},
      {nullptr, I, 0.3f, true},
      {"W", I, 0.4f, false},
      {nullptr, O, 0.4f, false},
      {nullptr, O, 0.35f, false},
      {nullptr, O, 0.3f, false},
      {nullptr, H, 0.25f, false}}},
    // The opener listed first begins the fade, the other entity after it
    // clears occupied; the opacity is left below 0 by the fade-out step.
    {"TheLastRecordOfAStepDecidesAndAnEmptyListKeepsOccupied",
     1.0 / 60.0,
     {},
     {{"OW", I, 0.0f, false},
      {nullptr, O, 0.0f, false},
      {"WO", I, -0.1f, true},
      {"", I, 0.0f, true},
      {nullptr, I, 0.1f, true},
      {nullptr, I, 0.2f, true}}},
    // A shown picture stays while the list is empty and fades only after
    // another entity's record; the ended contact of the opener counts as one.
    {"AnEndedOpenerRecordSetsOccupiedAndOnlyAnotherEntityClearsIt",
     1.0 / 60.0,
     {1.0f, 1.0f, 0.1f, 0.5f},
     {{"o", I, 0.0f, true},
      {"", I, 0.5f, true},
      {nullptr, S, 1.0f, true},
      {nullptr, S, 1.0f, true},
      {"W", S, 1.0f, false},
      {nullptr, O, 1.0f, false},
      {nullptr, O, 0.9f, false}}},
    {"RecordsOfEntitiesThatDoNotExistAreSkipped",
     1.0 / 60.0,
     {},
     {{"OX", I, 0.0f, true}, {"X", I, 0.1f, true}, {"XW", I, 0.2f, false}, {"X", O, 0.2f, false}}},
    // Without a duration a fade completes in its first frame.
    {"ZeroOrNegativeDurationsEndTheFadeAtOnceAtFullOrNoOpacity",
     1.0 / 60.0,
     {-1.0f, 0.0f, 0.1f, 0.1f},
     {{"O", I, 0.0f, true},
      {"W", S, 1.0f, false},
      {nullptr, O, 1.0f, false},
      {nullptr, H, 0.0f, false},
      {"O", I, 0.0f, true},
      {nullptr, S, 1.0f, true}}},
};

class PromptVolumes : public testing::TestWithParam<TimelineCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("PromptYard.scene")));
        space = GameHarness::GetSpace("Gameplay");
        volumeEntity = GameHarness::GetEntity("Gameplay", "Volume");
        ASSERT_TRUE(volumeEntity.IsValid());
        collider = volumeEntity->GetComponent<CCollider>();
        sprite = volumeEntity->GetComponent<CSprite>();
        volume = GameComponent<CPromptVolume>(volumeEntity, "CPromptVolume");
        ASSERT_TRUE(collider.IsValid() && sprite.IsValid() && volume.IsValid());
    }

    Collision Record(const char* entity, CollisionState state) const
    {
        const Handle<Entity> other = space->GetEntity(entity);
        Collision record;
        record.EntityId = other->GetId();
        record.Tags = &other->GetTags();
        record.State = state;
        return record;
    }

    std::vector<Collision> Records(const std::string& letters) const
    {
        std::vector<Collision> records;
        for (char letter : letters)
        {
            if (letter == 'O')
                records.push_back(Record("Opener", cs_TriggerStay));
            else if (letter == 'o')
                records.push_back(Record("Opener", cs_TriggerExit));
            else if (letter == 'W')
                records.push_back(Record("Walker", cs_TriggerStay));
            else
            {
                Collision stray = Record("Walker", cs_TriggerStay);
                stray.EntityId = UniqueId::Generate();
                records.push_back(stray);
            }
        }
        return records;
    }

    GameHarness game;
    Handle<Space> space;
    Handle<Entity> volumeEntity;
    Handle<CCollider> collider;
    Handle<CSprite> sprite;
    Handle<CPromptVolume> volume;
};

TEST_F(PromptVolumes, AVolumeEntersHiddenWithItsDefaults)
{
    game.RunFrame();
    // The file gives the sprite 0.6; entering hides it.
    EXPECT_EQ(0.0f, sprite->Opacity);
    EXPECT_EQ(CPromptVolume::fs_Hidden, volume->State);
    EXPECT_FALSE(volume->Occupied);
    EXPECT_EQ(0.0f, volume->FadeTimer);
    EXPECT_EQ(1.0f, volume->DurationFadeOut);
    EXPECT_EQ(1.0f, volume->DurationFadeIn);
    EXPECT_EQ(0.1f, volume->FadeOutSpeed);
    EXPECT_EQ(0.1f, volume->FadeInSpeed);
    // No records: nothing moves.
    game.RunFrames(20);
    EXPECT_EQ(0.0f, sprite->Opacity);
    EXPECT_EQ(CPromptVolume::fs_Hidden, volume->State);
}

class PromptTimelines : public PromptVolumes
{
};

TEST_P(PromptTimelines, StateOpacityAndOccupiedFollowTheRecords)
{
    const TimelineCase& c = GetParam();
    game.SetFrameTime(c.frameTime);
    game.RunFrame();
    volume->DurationFadeOut = c.settings.durationFadeOut;
    volume->DurationFadeIn = c.settings.durationFadeIn;
    volume->FadeOutSpeed = c.settings.fadeOutSpeed;
    volume->FadeInSpeed = c.settings.fadeInSpeed;
    const unsigned base = game.GetFrame();
    // After the per-frame fades and before the frame's fixed steps.
    game.SetProbe([&](unsigned frame) {
        const unsigned row = frame - base - 1;
        if (row < c.rows.size() && c.rows[row].records != nullptr)
            collider->SetCollisions(Records(c.rows[row].records));
    });
    for (std::size_t row = 0; row < c.rows.size(); ++row)
    {
        game.RunFrame();
        SCOPED_TRACE("frame " + std::to_string(row + 1));
        EXPECT_EQ(c.rows[row].state, volume->State);
        EXPECT_NEAR(c.rows[row].opacity, sprite->Opacity, 1e-5f);
        EXPECT_TRUE(std::isfinite(sprite->Opacity));
        EXPECT_EQ(c.rows[row].occupied, volume->Occupied);
    }
    game.SetProbe(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Records, PromptTimelines, testing::ValuesIn(k_Timelines),
                         [](const testing::TestParamInfo<TimelineCase>& info) { return std::string(info.param.name); });

TEST_F(PromptVolumes, ARecordOfAnEntityRemovedThisFrameIsSkipped)
{
    game.RunFrame();
    collider->SetCollisions(Records("O"));
    game.RunFrames(3);
    ASSERT_EQ(CPromptVolume::fs_FadingIn, volume->State);
    std::vector<Collision> records = Records("OW");
    ASSERT_TRUE(space->RemoveEntity("Walker"));
    collider->SetCollisions(std::move(records));
    game.RunFrame();
    EXPECT_TRUE(volume->Occupied);
    EXPECT_EQ(CPromptVolume::fs_FadingIn, volume->State);
}
}
