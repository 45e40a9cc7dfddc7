// The rolling credits on a fixture holding only the controller. With frames
// of 1/64 s the slide is exact: by hand, the first line is written at 0 for
// updates 0-65 (one step to its rest, 64 frames of rest, the first step
// out), slides to -1 by update 129; each later line takes 194 updates
// (64 in, 1 to start the rest, 64 resting, 65 out).

#include <gtest/gtest.h>

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_EntityTags.h"
#include "Core/Core_Space.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_CreditsData.h"

#include <map>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Indexed like LineIds. The names before the separator are left out, so only the end of each text
// is compared with this table.
const char* const k_Roles[9] = {
    "Tech Director", "Composer, Gameplay", "Graphics, Gameplay", "Graphics", "Editor",
    "Design, Core Art Lead", "Artist", "Artist", "Design",
};

class CreditsTest : public testing::Test
{
protected:
    // 1/64 is a power of two, so adding it up gives no rounding error and the tests can name the
    // very update at which a line arrives. Derived fixtures pass another frame time.
    explicit CreditsTest(double frameTime = 1.0 / 64.0) : game(HarnessOptions{640, 360, frameTime, 1}) {}

    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("CreditsRoll.scene")));
        space = GameHarness::GetSpace("Roll");
        ASSERT_TRUE(space.IsValid());
        // Set before any test runs its frames, so the maps also hold the frames in which the lines
        // still wait. FirstUpdate depends on that.
        game.SetProbe([this](unsigned frame) { Record(frame); });
    }

    Handle<CCreditsData> Data() const
    {
        return GameComponent<CCreditsData>(GameHarness::GetEntity("Roll", "Credits"), "CCreditsData");
    }

    // Gives an empty handle while the controller or its list of lines is not there yet, so Record
    // can ask for nine lines in any frame.
    Handle<Entity> Line(size_t index) const
    {
        const Handle<CCreditsData> data = Data();
        if (!data.IsValid() || index >= data->LineIds.size())
            return Handle<Entity>();
        return space->GetEntity(data->LineIds[index]);
    }

    // Keeps one x for each of the nine lines per frame, so the tests may index the list without
    // checking its size. The scroll is kept apart because it can be a step ahead of the position
    // written in the same update.
    void Record(unsigned frame)
    {
        std::vector<float> xs;
        for (size_t i = 0; i < 9; ++i)
        {
            const Handle<Entity> line = Line(i);
            const Handle<CTransform> transform = line.IsValid() ? line->GetComponent<CTransform>() : Handle<CTransform>();
            // 99 stands for a line that could not be read. It lies far outside the -1 to 0 of the
            // slide, so it is not taken for a position.
            xs.push_back(transform.IsValid() ? transform->GetPosition().x : 99.0f);
        }
        positions[frame] = xs;
        const Handle<CCreditsData> data = Data();
        if (data.IsValid())
            scrolls[frame] = data->ScrollPosition;
    }

    // The frame of update 0: the first in which line 1 left -1.
    unsigned FirstUpdate() const
    {
        // The map runs in ascending frame order, so the first match is the earliest frame. The
        // tests count updates from here, as the roll need not begin in the first frame run.
        for (const auto& [frame, xs] : positions)
            if (xs[0] == 0.0f)
                return frame;
        ADD_FAILURE() << "the first line never moved";
        return 0;
    }

    // Declared before the space handle, so it is destroyed after it.
    GameHarness game;
    Handle<Space> space;
    std::map<unsigned, std::vector<float>> positions;
    std::map<unsigned, float> scrolls;
};

TEST_F(CreditsTest, NineTaggedLinesInRobo60WaitAtTheLeftWithTheirRoles)
{
    game.RunFrames(2);
    const Handle<CCreditsData> data = Data();
    ASSERT_TRUE(data.IsValid());
    ASSERT_EQ(data->LineIds.size(), 9u);
    size_t named = 0;
    for (const Handle<Entity>& entity : space->GetEntities())
        named += entity.IsValid() && !entity->IsRemoved() && entity->GetName() == "Credit" ? 1 : 0;
    EXPECT_EQ(named, 9u);
    for (size_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        const Handle<Entity> line = Line(i);
        ASSERT_TRUE(line.IsValid());
        EXPECT_EQ(line->GetName(), "Credit");
        EXPECT_TRUE(line->GetTags().HasTag(35));
        const Handle<CText> text = line->GetComponent<CText>();
        ASSERT_TRUE(text.IsValid());
        EXPECT_EQ(text->Font, "Robo");
        EXPECT_FLOAT_EQ(text->Size, 60.0f);
        EXPECT_FLOAT_EQ(text->Color.x, 1.0f);
        EXPECT_FLOAT_EQ(text->Color.y, 1.0f);
        EXPECT_FLOAT_EQ(text->Color.z, 1.0f);
        // A name, the separator, the roles.
        const std::string suffix = std::string(" | ") + k_Roles[i];
        // Also keeps the subtraction below from wrapping round, and demands at least one character
        // before the separator.
        ASSERT_GT(text->Text.size(), suffix.size());
        EXPECT_EQ(text->Text.substr(text->Text.size() - suffix.size()), suffix);
        // The first separator found must be the one that opens the suffix, so the name itself
        // holds none.
        EXPECT_EQ(text->Text.find(" | "), text->Text.size() - suffix.size()) << text->Text;
        // The first line is left out because the roll may already have put it at 0.
        if (i > 0)
        {
            const ZRV_Math::Vector3 p = line->GetComponent<CTransform>()->GetPosition();
            EXPECT_FLOAT_EQ(p.x, -1.0f);
            EXPECT_FLOAT_EQ(p.y, 0.0f);
            EXPECT_FLOAT_EQ(p.z, 0.0f);
        }
    }
}

TEST_F(CreditsTest, TheFirstLineRestsOneSecondAndEachLaterLineTakesThree)
{
    // The last case reads update 325, so 334 frames leave room for a start as late as frame 9;
    // beyond that, positions.at would throw.
    game.RunFrames(140 + 194);
    const unsigned u = FirstUpdate();
    ASSERT_GT(u, 0u);
    struct Case
    {
        unsigned update;
        size_t line;
        float x;
    };
    const float step = 1.0f / 64.0f;
    // The second line starts from -1 at update 130, so it reaches 0 at 130 + 64 = 194. It first
    // leaves at 260 and is back at -1 at 260 + 63 = 323, which is 194 updates after the first line
    // got there.
    const Case cases[] = {
        {0, 0, 0.0f},     {64, 0, 0.0f},   {65, 0, 0.0f},   {66, 0, -step}, {97, 0, -32 * step},
        {129, 0, -1.0f},  {129, 1, -1.0f}, {130, 1, -1.0f}, {131, 1, -1.0f + step},
        {162, 1, -0.5f},  {194, 1, 0.0f},  {258, 1, 0.0f},  {259, 1, 0.0f}, {260, 1, -step},
        {323, 1, -1.0f},  {323, 2, -1.0f}, {324, 2, -1.0f}, {325, 2, -1.0f + step},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "update " << c.update << " line " << c.line + 1);
        EXPECT_FLOAT_EQ(positions.at(u + c.update)[c.line], c.x);
    }
    EXPECT_EQ(Data()->LineIndex, 2);
    // Lines not yet moving wait where they were made.
    for (unsigned k = 0; k < 130; ++k)
        for (size_t line = 1; line < 9; ++line)
            ASSERT_FLOAT_EQ(positions.at(u + k)[line], -1.0f) << k << " " << line;
    // The first line is done and stays.
    for (unsigned k = 130; k < 320; ++k)
        ASSERT_FLOAT_EQ(positions.at(u + k)[0], -1.0f) << k;
}

TEST_F(CreditsTest, AfterTheNinthLineNothingMovesAgain)
{
    game.RunFrames(3);
    const Handle<CCreditsData> data = Data();
    ASSERT_TRUE(data.IsValid());
    ASSERT_EQ(data->LineIds.size(), 9u);
    // Straight to the last line, as the eighth hands over to it.
    data->LineIndex = 8;
    data->ScrollPosition = -1.0f;
    data->Direction = 1.0f;
    data->PauseTimer = 0.0f;
    const unsigned start = game.GetFrame() + 1;
    // A line takes 194 updates, so 193 frames end just before the ninth is done; the single frame
    // after them must raise LineIndex to 9.
    game.RunFrames(193);
    EXPECT_EQ(data->LineIndex, 8) << "still rolling at its update 192";
    EXPECT_FLOAT_EQ(positions.at(start + 64)[8], 0.0f);
    game.RunFrame();
    EXPECT_EQ(data->LineIndex, 9);
    const std::vector<float> done = positions.at(game.GetFrame());
    // The first line was resting at 0 when the roll was moved to the ninth, and nothing brings it
    // back.
    for (size_t line = 0; line < 9; ++line)
        EXPECT_FLOAT_EQ(done[line], line == 0 ? 0.0f : -1.0f) << line;
    const float scroll = data->ScrollPosition;
    game.RunFrames(60);
    EXPECT_EQ(positions.at(game.GetFrame()), done);
    EXPECT_EQ(data->LineIndex, 9);
    EXPECT_FLOAT_EQ(data->ScrollPosition, scroll);
}

TEST_F(CreditsTest, AMissingLineHaltsTheRollWhereItStands)
{
    game.RunFrames(3);
    const Handle<Entity> second = Line(1);
    ASSERT_TRUE(second.IsValid());
    const UniqueId secondId = second->GetId();
    ASSERT_TRUE(space->RemoveEntity(secondId));
    // The first line hands over after update 129, so the roll has long reached the gap. With the
    // line present, the scroll would by now be resting at 0, so the -1 below shows that it halted.
    game.RunFrames(200);
    const Handle<CCreditsData> data = Data();
    EXPECT_EQ(data->LineIndex, 1);
    EXPECT_FLOAT_EQ(data->ScrollPosition, -1.0f);
    EXPECT_FLOAT_EQ(data->Direction, 1.0f);
    // Starts at 2 because the entity behind index 1 has been removed.
    for (size_t line = 2; line < 9; ++line)
        EXPECT_FLOAT_EQ(positions.at(game.GetFrame())[line], -1.0f) << line;
}

// A step of 0.7 does not divide the slide of length 1, so each slide would overshoot its end
// unless it were held there.
class LongFrameCreditsTest : public CreditsTest
{
protected:
    LongFrameCreditsTest() : CreditsTest(0.7) {}
};

TEST_F(LongFrameCreditsTest, AFrameOfSevenTenthsNeverCarriesALinePastAnEnd)
{
    game.RunFrames(20);
    const unsigned u = FirstUpdate();
    ASSERT_GT(u, 0u);
    for (const auto& [frame, xs] : positions)
    {
        for (float x : xs)
        {
            if (x != 99.0f)
            {
                ASSERT_TRUE(x >= -1.0f && x <= 0.0f) << frame << ": " << x;
            }
        }
        if (scrolls.count(frame))
        {
            ASSERT_TRUE(scrolls.at(frame) >= -1.0f && scrolls.at(frame) <= 0.0f) << frame;
        }
    }
    // By hand: line 1 written 0 at updates 0-3 (rest 1 s: 0.3, then -0.4), -0.7 at 4, then line 2 takes over at -1.
    const std::vector<std::pair<unsigned, std::pair<size_t, float>>> cases{
        {0, {0, 0.0f}}, {3, {0, 0.0f}}, {4, {0, -0.7f}}, {5, {1, -1.0f}}, {6, {1, -0.3f}}, {7, {1, 0.0f}},
    };
    for (const auto& [k, expected] : cases)
        EXPECT_NEAR(positions.at(u + k)[expected.first], expected.second, 1e-5f) << k;
    // The rest begins exactly at the right end, the next line exactly at the left.
    EXPECT_FLOAT_EQ(scrolls.at(u + 0), 0.0f);
    // Update 4 writes -0.7 and then steps on to -1.4, which is held at -1. Update 6 writes -0.3
    // and steps to 0.4, held at 0, so the scroll is already at the end while the line shows it one
    // update later.
    EXPECT_FLOAT_EQ(scrolls.at(u + 4), -1.0f);
    EXPECT_FLOAT_EQ(scrolls.at(u + 6), 0.0f);
}
}
