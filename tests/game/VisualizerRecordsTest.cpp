// The visualizers' grids called directly, and their components as files see
// them. Positions are worked by hand from the square of side 100 centred on
// the origin: cells 100 / 24 apart, columns along +x, rows along -z.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/Core_FileAttr.h"
#include "Game/C_GameVisualizer.h"
#include "Game/C_Visualizer.h"
#include "Game/C_VisualizerBlock.h"
#include "Game/GameVisualizerGrid.h"
#include "Game/VisualizerGrid.h"
#include "GameExpect.h"
#include "Reflection/Class.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"
#include "Util/Random.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;

// About 4.17 units. The last of 24 columns therefore stands at -50 + 23 x 4.1667 = 45.83, one cell
// short of the corner at 50.
constexpr float k_Cell = 100.0f / 24.0f;
// About 0.5417 s, the duration AddNote gives a note on a grid whose NoteTime has not been touched.
constexpr float k_NoteTime = 13.0f / 24.0f;

// Keeps the order in which the children are stored, so comparing the result with a list checks the
// order of the saved fields as well as their names.
std::vector<std::string> SavedNames(const Object& saved)
{
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName().c_str());
    return names;
}

// Returns the first child of that name, or null when there is none; callers assert on the pointer
// before they dereference it.
const Object* Child(const Object& object, const char* name)
{
    for (auto child = object.ChildrenBegin(); child != object.ChildrenEnd(); ++child)
        if (child->GetName() == name)
            return &child->GetValue();
    return nullptr;
}

// Counts held and released notes alike. Next to a check on one lane, a total of 1 proves that the
// note went into no other lane.
std::size_t NoteCount(const VisualizerGrid& grid)
{
    std::size_t count = 0;
    for (const VisualizerGridSide& side : grid.Sides)
        for (const auto& lane : side.Lanes)
            count += lane.size();
    return count;
}

// The one lit cell after an advance from a dark grid, as (column, row); (-1, -1) for none.
std::pair<int, int> LitCell(const VisualizerGrid& grid)
{
    // The -1 doubles as the mark for "nothing found yet", which the check inside the loop relies
    // on.
    std::pair<int, int> lit{-1, -1};
    for (int row = 0; row < 24; ++row)
        for (int column = 0; column < 24; ++column)
            if (grid.GetCell(column, row) > 0.0f)
            {
                // This expectation does not stop the scan: with several lit cells each extra one
                // is reported and the last in row order is returned.
                EXPECT_EQ(lit.first, -1) << "a second lit cell (" << column << ", " << row << ")";
                lit = {column, row};
            }
    return lit;
}

// A cell loses only a twentieth of its light per advance, so the cells a head has already passed
// stay above zero. LitCell can find a single cell only if they are cleared before the advance.
void Darken(VisualizerGrid& grid)
{
    grid.Cells.fill(0.0f);
}

class VisualizerRecords : public VocabularyFixture
{
};

// ---- the note grid ----

TEST_F(VisualizerRecords, APitchPicksItsSideAndLaneAndPitchesOutsideTheFourSidesAreIgnored)
{
    struct Case
    {
        // A pitch splits as side x 24 + lane: 71 = 2 x 24 + 23 is the last lane of side 2, and 72
        // the first of side 3.
        int pitch, side, lane;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{23, 0, 23}, Case{24, 1, 0}, Case{47, 1, 23}, Case{48, 2, 0},
                          Case{71, 2, 23}, Case{72, 3, 0}, Case{95, 3, 23}})
    {
        VisualizerGrid grid;
        grid.AddNote(static_cast<std::int8_t>(c.pitch));
        EXPECT_EQ(grid.Sides[c.side].Lanes[c.lane].size(), 1u) << "pitch " << c.pitch;
        EXPECT_EQ(NoteCount(grid), 1u) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(grid.Sides[c.side].Lanes[c.lane].front().Duration, k_NoteTime);
        EXPECT_TRUE(grid.Sides[c.side].Lanes[c.lane].front().Held);
    }
    // One grid takes all the outside pitches, so a note let in by any of them would still show in
    // the final count. 96 = 4 x 24 is the first pitch past side 3, and 127 and -128 are the limits
    // of the signed byte.
    VisualizerGrid grid;
    for (int pitch : {96, 127, -1, -128})
    {
        grid.AddNote(static_cast<std::int8_t>(pitch));
        grid.ReleaseNote(static_cast<std::int8_t>(pitch));
    }
    EXPECT_EQ(NoteCount(grid), 0u);
    // Releasing an empty lane does nothing either.
    grid.ReleaseNote(5);
    EXPECT_EQ(NoteCount(grid), 0u);
}

TEST_F(VisualizerRecords, AReleaseLetsGoOfTheNewestNoteAndAFinishedLaneDropsItsOldest)
{
    VisualizerGrid grid;
    grid.AddNote(5);
    grid.AddNote(5);
    // New notes go in at the front of the lane, so the release reaches the second note and the
    // first one stays held at the back.
    grid.ReleaseNote(5);
    // A reference to the lane itself, so the checks below see it shrink as Advance drops notes.
    const auto& lane = grid.Sides[0].Lanes[5];
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_FALSE(lane.front().Held);
    EXPECT_TRUE(lane.back().Held);

    // Side 0, lane 5 starts 5/24 of the way from Corner0 toward Corner2.
    const Vector3 laneStart(-50.0f, 0.0f, 50.0f - 5.0f * k_Cell);
    // Five steps make 0.5 s, just short of the 0.5417 s a note needs, so neither note may be
    // dropped yet.
    for (int frame = 1; frame <= 5; ++frame)
        grid.Advance(0.1f);
    ASSERT_EQ(lane.size(), 2u);
    ExpectNear(lane.back().Tail, laneStart);
    // A held note's tail waits at the lane's start while a released one's tail travels. This note
    // was released before the first step, so its tail has covered 0.5 / 0.5417 = 92.3 of the 100
    // units and stands at x = 42.3.
    ExpectNear(lane.front().Tail, laneStart + Vector3(100.0f, 0.0f, 0.0f) * (0.5f / k_NoteTime), 1e-3f);
    // At 0.6 s the released note is through: the held, older one is the one dropped.
    grid.Advance(0.1f);
    ASSERT_EQ(lane.size(), 1u);
    EXPECT_FALSE(lane.front().Held);
    grid.Advance(0.1f);
    EXPECT_TRUE(lane.empty());
}

TEST_F(VisualizerRecords, ALaneOfThreeFinishedNotesLosesOneAFrame)
{
    VisualizerGrid grid;
    for (int i = 0; i < 3; ++i)
    {
        // Pitch 40 = 24 + 16, which is side 1, lane 16.
        grid.AddNote(40);
        grid.ReleaseNote(40);
    }
    const auto& lane = grid.Sides[1].Lanes[16];
    ASSERT_EQ(lane.size(), 3u);
    for (std::size_t left : {2u, 1u, 0u})
    {
        // One second is longer than a note's duration, so all three notes are through after the
        // first step. The lane still gives up a single note per call, which is why it takes three.
        grid.Advance(1.0f);
        EXPECT_EQ(lane.size(), left);
    }
}

TEST_F(VisualizerRecords, EachSideLightsItsLaneFromItsOwnEdgeInTheOneImage)
{
    // Lane 4 of each side, first at the head's start, then at the far edge.
    struct Case
    {
        // Sides 0 and 1 count lane 4 from row 0 and column 0, sides 2 and 3 from the opposite end,
        // which gives 23 - 4 = 19. Side 0 crosses toward higher columns, side 1 toward lower rows,
        // side 2 toward lower columns and side 3 toward higher rows.
        int pitch;
        std::pair<int, int> start, end;
    };
    for (const Case& c : {Case{4, {0, 4}, {23, 4}}, Case{28, {4, 23}, {4, 0}}, Case{52, {23, 19}, {0, 19}},
                          Case{76, {19, 0}, {19, 23}}})
    {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        VisualizerGrid grid;
        grid.AddNote(static_cast<std::int8_t>(c.pitch));
        // A millisecond is about 0.2 % of the crossing, small enough for the head to light the
        // cell it starts in.
        grid.Advance(0.001f);
        EXPECT_EQ(LitCell(grid), c.start);
        Darken(grid);
        // Well past the duration: the head must stop at the far edge and not run off the grid.
        grid.Advance(1.0f);
        EXPECT_EQ(LitCell(grid), c.end);
    }
}

TEST_F(VisualizerRecords, AHeadWalksItsRowColumnByColumnAndReachesTheLastOnlyAtItsDuration)
{
    VisualizerGrid grid;
    grid.AddNote(4);
    int last = 0;
    // 54 steps of 0.01 s make 0.54 s, the last whole step before the duration of 0.5417 s.
    for (int frame = 1; frame <= 54; ++frame)
    {
        Darken(grid);
        grid.Advance(0.01f);
        const auto [column, row] = LitCell(grid);
        ASSERT_EQ(row, 4);
        EXPECT_GE(column, last);
        // A step moves the head 23 x 0.01 / 0.5417 = 0.42 columns, so it may stay in a column or
        // enter the next but cannot skip one.
        EXPECT_LE(column, last + 1);
        last = column;
    }
    // 0.54 s of 0.5417: 23 x 0.997 is still 22.
    EXPECT_EQ(last, 22);
    Darken(grid);
    // The 55th step takes the total to 0.55 s, past the duration.
    grid.Advance(0.01f);
    EXPECT_EQ(LitCell(grid).first, 23);
    // A held note rests there, lighting the far cell every frame.
    Darken(grid);
    grid.Advance(0.01f);
    EXPECT_EQ(LitCell(grid).first, 23);
    // From a dark cell one advance leaves 0.05 x 0.95 = 0.0475: the light the head adds is already
    // faded once within the same call.
    EXPECT_NEAR(grid.GetCell(23, 4), 0.05f * 0.95f, 1e-7f);
}

TEST_F(VisualizerRecords, CellsFadeByAFactorOfPointNineFiveAnAdvance)
{
    VisualizerGrid grid;
    // Cells are stored row by row, so index 3 x 24 + 7 is column 7, row 3.
    grid.Cells[3 * 24 + 7] = 1.0f;
    // The time step is zero on purpose: the fade goes by the number of calls and not by elapsed
    // time.
    grid.Advance(0.0f);
    EXPECT_FLOAT_EQ(grid.GetCell(7, 3), 0.95f);
    // Starts at 1 because one advance has already run. The 100 together leave 0.95^100 = 0.00592.
    for (int i = 1; i < 100; ++i)
        grid.Advance(0.0f);
    EXPECT_NEAR(grid.GetCell(7, 3), 0.0059205f, 1e-6f);
}

TEST_F(VisualizerRecords, ANoteTimeOfZeroOrLessGivesShortNotesThatStayOnTheGrid)
{
    // NaN is tried as well because it fails every ordered comparison, so a plain test for "zero or
    // less" would let it through.
    for (float noteTime : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(testing::Message() << "note time " << noteTime);
        VisualizerGrid grid;
        // Has to be set before AddNote, since the note carries its own duration as soon as it is
        // in the lane.
        grid.NoteTime = noteTime;
        grid.AddNote(30);
        const auto& lane = grid.Sides[1].Lanes[6];
        ASSERT_EQ(lane.size(), 1u);
        // Also fails for a NaN duration, because any comparison with NaN is false.
        EXPECT_GE(lane.front().Duration, 0.001f);
        grid.Advance(1.0f / 60.0f);
        for (float cell : grid.Cells)
        {
            ASSERT_TRUE(std::isfinite(cell));
            ASSERT_GE(cell, 0.0f);
            ASSERT_LE(cell, 1.0f);
        }
        EXPECT_TRUE(std::isfinite(lane.front().Head.x));
        // The head is through at once: side 1's lane 6 ends in row 0.
        EXPECT_EQ(LitCell(grid), std::make_pair(6, 0));
        // While held, the note would rest on the grid. Once released, its tail crosses within a
        // single frame and the lane empties.
        grid.ReleaseNote(30);
        grid.Advance(1.0f / 60.0f);
        EXPECT_TRUE(lane.empty());
    }
    // A note made by hand without a duration does no harm either.
    VisualizerGrid grid;
    // Puts a note straight into the lane with a duration of 0, past the lower limit that AddNote
    // applies, so Advance itself has to cope with it.
    grid.Sides[0].Lanes[2].emplace_front(0.0f);
    grid.Advance(0.5f);
    EXPECT_EQ(LitCell(grid), std::make_pair(23, 2));
}

TEST_F(VisualizerRecords, TheSquareFollowsTheGivenPlaceAndScale)
{
    VisualizerGrid grid;
    ExpectNear(grid.Corner0, Vector3(-50, 0, 50));
    ExpectNear(grid.Corner1, Vector3(50, 0, 50));
    ExpectNear(grid.Corner2, Vector3(-50, 0, -50));
    ExpectNear(grid.Corner3, Vector3(50, 0, -50));
    // Only the x of the scale sets the square: 10 gives a half side of 5 along z too, although z
    // is scaled by 1. The last argument is the time step, zero here so that nothing but the layout
    // changes.
    grid.UpdateGeometry(Vector3(0, 0, 0), Vector3(10, 1, 1), Vector3(0, 0, 1), Vector3(1, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(grid.HalfSize, 5.0f);
    ExpectNear(grid.Corner0, Vector3(-5, 0, 5));
    ExpectNear(grid.Corner3, Vector3(5, 0, -5));
    // The sides are laid out again: side 2 starts at Corner3 and crosses toward -x.
    ExpectNear(grid.Sides[2].Origin, Vector3(5, 0, -5));
    // The axis spans the whole crossing and is not a unit vector, so a fraction of the travel time
    // multiplies it directly.
    ExpectNear(grid.Sides[2].TravelAxis, Vector3(-10, 0, 0));
}

// ---- the spring grid ----

TEST_F(VisualizerRecords, AFreshSpringGridPlacesItsCellsOnTheDefaultSquare)
{
    // UpdateGeometry is never called here; the constructor alone must leave corners and axes
    // usable.
    const GameVisualizerGrid grid;
    ExpectNear(grid.GetCellPosition(Vector2(0, 0)), Vector3(-50, 0, 50));
    ExpectNear(grid.GetCellPosition(Vector2(23, 0)), Vector3(-50 + 23 * k_Cell, 0, 50));
    ExpectNear(grid.GetCellPosition(Vector2(0, 23)), Vector3(-50, 0, 50 - 23 * k_Cell));
    // Both axes run the full side, and a cell lies at Corner0 plus column / 24 of ColumnAxis plus
    // row / 24 of RowAxis.
    ExpectNear(grid.RowAxis, Vector3(0, 0, -100));
    ExpectNear(grid.ColumnAxis, Vector3(100, 0, 0));
    // Coordinates are truncated toward zero; those off the grid extrapolate.
    ExpectNear(grid.GetCellPosition(Vector2(2.9f, 5.9f)), Vector3(-50 + 2 * k_Cell, 0, 50 - 5 * k_Cell));
    // Rounding down would give column -1 here; truncation gives column 0.
    ExpectNear(grid.GetCellPosition(Vector2(-0.5f, 0)), Vector3(-50, 0, 50));
    // Column 30 is 30 x 4.1667 = 125 units from the left edge, and row -6 lies 25 units beyond the
    // edge at z = 50.
    ExpectNear(grid.GetCellPosition(Vector2(30, -6)), Vector3(-50 + 125, 0, 75), 1e-3f);
}

TEST_F(VisualizerRecords, TheSpringSquareFollowsTheGivenPlaceAndScale)
{
    GameVisualizerGrid grid;
    grid.UpdateGeometry(Vector3(3, -2, 7), Vector3(40, 1, 1), Vector3(0, 0, 1), Vector3(1, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(grid.HalfSize, 20.0f);
    ExpectNear(grid.Corner0, Vector3(-17, -2, 27));
    ExpectNear(grid.Corner3, Vector3(23, -2, -13));
    ExpectNear(grid.RowAxis, Vector3(0, 0, -40));
    ExpectNear(grid.ColumnAxis, Vector3(40, 0, 0));
    // Cell 12 is 12 / 24 = half of each axis from Corner0, which is exactly the given place.
    ExpectNear(grid.GetCellPosition(Vector2(12, 12)), Vector3(3, -2, 7));
}

TEST_F(VisualizerRecords, AnImpulseFallsOffWithTheSquaredDistanceAndStopsAtItsRadius)
{
    GameVisualizerGrid grid;
    // A radius of zero must leave even the centre cell alone, where the falloff would otherwise
    // divide zero by zero.
    grid.AddImpulse(12, 12, 300.0f, 0.0f);
    for (const GameVisualizerCell& cell : grid.Cells)
        ASSERT_EQ(cell.Force, 0.0f);

    // One cell apart exactly: the neighbour lies on the radius and gets nothing.
    const float spacing = grid.GetCellPosition(Vector2(13, 12)).x - grid.GetCellPosition(Vector2(12, 12)).x;
    grid.AddImpulse(12, 12, 300.0f, spacing);
    EXPECT_FLOAT_EQ(grid.GetCell(12, 12).Force, 300.0f);
    EXPECT_EQ(grid.GetCell(13, 12).Force, 0.0f);
    EXPECT_EQ(grid.GetCell(14, 12).Force, 0.0f);

    // Two cells of radius: a neighbour gets 1 - 1/4 of the push, a diagonal 1 - 2/4.
    GameVisualizerGrid wide;
    // The share is 1 - d² / r², with d and r in cells here. Cell (14, 13) has d² = 4 + 1 = 5
    // against r² = 4, so it lies outside.
    wide.AddImpulse(12, 12, 300.0f, 2.0f * k_Cell);
    EXPECT_FLOAT_EQ(wide.GetCell(12, 12).Force, 300.0f);
    EXPECT_NEAR(wide.GetCell(13, 12).Force, 225.0f, 0.01f);
    EXPECT_NEAR(wide.GetCell(12, 11).Force, 225.0f, 0.01f);
    EXPECT_NEAR(wide.GetCell(11, 13).Force, 150.0f, 0.01f);
    EXPECT_EQ(wide.GetCell(14, 13).Force, 0.0f);
    // A centre off the grid touches only the cells within reach.
    GameVisualizerGrid edge;
    // Cell (0, 0) is one cell from the centre and gets 1 - 1 / 2.25 of 300, about 166.7. Cell (1,
    // 0) is two cells away, beyond the radius of 1.5.
    edge.AddImpulse(-1, 0, 300.0f, 1.5f * k_Cell);
    EXPECT_NEAR(edge.GetCell(0, 0).Force, 300.0f * (1.0f - 1.0f / 2.25f), 0.01f);
    EXPECT_EQ(edge.GetCell(1, 0).Force, 0.0f);
}

TEST_F(VisualizerRecords, SpringStepsIntegrateSemiImplicitly)
{
    // No spring and no damping: the push becomes a constant velocity.
    GameVisualizerGrid free;
    free.SpringConst = 0.0f;
    free.GetCell(4, 4).AddForce(5.0f);
    // Twice the mass halves the acceleration, so this cell covers half the distance of its
    // neighbour under the same push.
    free.GetCell(5, 4).Mass = 2.0f;
    free.GetCell(5, 4).AddForce(5.0f);
    const float displacements[] = {0.05f, 0.1f, 0.15f};
    for (float expected : displacements)
    {
        free.Step(0.1f);
        // Force 5 on mass 1 for 0.1 s gives 0.5. It stays there in later steps because each step
        // clears the force it has used.
        EXPECT_NEAR(free.GetCell(4, 4).Velocity, 0.5f, 1e-6f);
        EXPECT_NEAR(free.GetCell(4, 4).Displacement, expected, 1e-6f);
        EXPECT_NEAR(free.GetCell(5, 4).Displacement, expected * 0.5f, 1e-6f);
        EXPECT_EQ(free.GetCell(4, 4).Force, 0.0f);
    }

    // Spring constant 1: the second step pulls back by the first displacement.
    GameVisualizerGrid spring;
    spring.GetCell(4, 4).AddForce(5.0f);
    spring.Step(0.1f);
    spring.Step(0.1f);
    // Step one gives velocity 0.5 and displacement 0.05. Step two first takes 0.05 x 0.1 off the
    // velocity, leaving 0.495, and then moves by the new velocity: 0.05 + 0.0495 = 0.0995. Moving
    // by the old velocity would give 0.1.
    EXPECT_NEAR(spring.GetCell(4, 4).Velocity, 0.495f, 1e-6f);
    EXPECT_NEAR(spring.GetCell(4, 4).Displacement, 0.0995f, 1e-6f);

    // Damping brings a pushed cell to rest; without it the swing goes on.
    GameVisualizerGrid damped;
    damped.DampingFactor = 2.0f;
    damped.GetCell(4, 4).AddForce(100.0f);
    // This grid still swings from the steps above; the push adds to that motion.
    spring.GetCell(4, 4).AddForce(100.0f);
    for (int i = 0; i < 2000; ++i)
    {
        damped.Step(1.0f / 60.0f);
        spring.Step(1.0f / 60.0f);
    }
    EXPECT_LT(std::fabs(damped.GetCell(4, 4).Displacement), 1e-3f);
    float largest = 0.0f;
    // 400 frames are 6.7 s, longer than one full swing of 2 pi = 6.28 s for mass 1 and spring
    // constant 1, so the peak falls inside the window wherever the swing stands at its start.
    for (int i = 0; i < 400; ++i)
    {
        spring.Step(1.0f / 60.0f);
        largest = std::max(largest, std::fabs(spring.GetCell(4, 4).Displacement));
    }
    EXPECT_GT(largest, 1.0f);
}

TEST_F(VisualizerRecords, AHeightTweenBringsEveryCellToItsTargetWithinAFrameOfItsEndTime)
{
    // The delays are drawn at random; a fixed seed makes the counts of unmoved cells repeatable.
    Random::Seed(7);
    GameVisualizerGrid grid;
    const Vector3 place(0, 0, 0), scale(100, 1, 100), forward(0, 0, 1), right(1, 0, 0);
    grid.StartHeightTween(0.0f, 1.5f, 2.0f);
    for (const GameVisualizerCell& cell : grid.Cells)
    {
        ASSERT_GE(cell.TweenDelay, 0.0f);
        ASSERT_LE(cell.TweenDelay, 1.5f);
        // A later start is paid for with a shorter move, so all cells are due at the same end
        // time.
        ASSERT_FLOAT_EQ(cell.TweenDuration + cell.TweenDelay, 2.0f);
    }
    int frame = 0;
    for (; frame < 60; ++frame)
        grid.UpdateGeometry(place, scale, forward, right, 1.0f / 60.0f);
    // After one second the cells whose delay is longer have not moved.
    int unmoved = 0;
    // Comparing with exactly 50 works because a cell still in its delay keeps its starting height
    // untouched.
    for (const GameVisualizerCell& cell : grid.Cells)
        unmoved += cell.Height == 50.0f ? 1 : 0;
    EXPECT_GT(unmoved, 50);
    EXPECT_LT(unmoved, 576 - 50);
    // The counter runs on from 60, so 122 frames have passed in total: two more than the 2 s need,
    // as the summed sixtieths may fall slightly short.
    for (; frame < 122; ++frame)
        grid.UpdateGeometry(place, scale, forward, right, 1.0f / 60.0f);
    for (const GameVisualizerCell& cell : grid.Cells)
        ASSERT_EQ(cell.Height, 0.0f);

    // Without delays every cell moves in the first frame: 50 -> 50 + (10 - 50) x (1/60) / 1.
    grid.StartHeightTween(10.0f, 0.0f, 1.0f);
    // Read after the first tween has ended, so it is 0 here and the first frame must bring the
    // cell to 10 / 60 = 0.167.
    const float before = grid.GetCell(3, 3).Height;
    grid.UpdateGeometry(place, scale, forward, right, 1.0f / 60.0f);
    EXPECT_NEAR(grid.GetCell(3, 3).Height, before + (10.0f - before) / 60.0f, 1e-5f);
}

TEST_F(VisualizerRecords, ASecondTweenStartsEveryCellAfreshFromWhereItStands)
{
    GameVisualizerGrid grid;
    const Vector3 place(0, 0, 0), scale(100, 1, 100), forward(0, 0, 1), right(1, 0, 0);
    grid.StartHeightTween(0.0f, 0.0f, 2.0f);
    // Half a second of a 2 s tween, a quarter of the way from 50 to 0, so the cell stands near
    // 37.5.
    for (int i = 0; i < 30; ++i)
        grid.UpdateGeometry(place, scale, forward, right, 1.0f / 60.0f);
    const float halfway = grid.GetCell(8, 2).Height;
    ASSERT_GT(halfway, 0.0f);
    ASSERT_LT(halfway, 50.0f);
    grid.StartHeightTween(50.0f, 0.0f, 0.5f);
    EXPECT_EQ(grid.GetCell(8, 2).TweenElapsed, 0.0f);
    grid.UpdateGeometry(place, scale, forward, right, 0.1f);
    // 0.1 s of 0.5 s is a fifth of the way, from about 37.5 to about 40. Time left over from the
    // first tween would carry the cell further.
    EXPECT_NEAR(grid.GetCell(8, 2).Height, halfway + (50.0f - halfway) * 0.2f, 1e-4f);
}

TEST_F(VisualizerRecords, ATweenWithoutTimeArrivesAtOnce)
{
    const Vector3 place(0, 0, 0), scale(100, 1, 100), forward(0, 0, 1), right(1, 0, 0);
    struct Case
    {
        float target, maxDelay, endTime;
    };
    // The cases are an end time of zero, a negative one, and a longest delay that exceeds the end
    // time, which leaves late cells no time to move in.
    for (const Case& c : {Case{0, 0, 0}, Case{10, 0, -1}, Case{20, 1.5f, 0.5f}})
    {
        SCOPED_TRACE(testing::Message() << "end time " << c.endTime);
        GameVisualizerGrid grid;
        grid.StartHeightTween(c.target, c.maxDelay, c.endTime);
        // 100 frames are 1.67 s, longer than the largest delay of 1.5 s, so the late cells of the
        // third case have had their turn too.
        for (int i = 0; i < 100; ++i)
            grid.UpdateGeometry(place, scale, forward, right, 1.0f / 60.0f);
        for (const GameVisualizerCell& cell : grid.Cells)
            ASSERT_NEAR(cell.Height, c.target, 1e-4f);
    }
}

TEST_F(VisualizerRecords, ACellsHeightAddsItsDisplacementAndIsZeroOffTheGrid)
{
    GameVisualizerGrid grid;
    grid.GetCell(3, 4).Displacement = 2.5f;
    EXPECT_FLOAT_EQ(grid.GetCellHeight(3, 4), 52.5f);
    EXPECT_FLOAT_EQ(grid.GetCellHeight(23, 23), 50.0f);
    // One position beyond each of the four edges; 24 is the first index past the end.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{24, 0}, std::pair{0, 24}, std::pair{5, -3}})
        EXPECT_EQ(grid.GetCellHeight(x, y), 0.0f) << x << ", " << y;
}

// ---- the components in files ----

TEST_F(VisualizerRecords, TheTypesRegisterTheirSizeBaseAndSourceFile)
{
    struct Case
    {
        const char* name;
        std::size_t size;
        const char* base;
        // Null for the two grid types, which must carry no FileAttr; a null base likewise means
        // that no base is registered.
        const char* file;
    };
    for (const Case& c : {Case{"CVisualizer", sizeof(CVisualizer), "Component", "C_Visualizer"},
                          Case{"CVisualizerBlock", sizeof(CVisualizerBlock), "Component", "C_VisualizerBlock"},
                          Case{"CGameVisualizer", sizeof(CGameVisualizer), "Component", "C_GameVisualizer"},
                          Case{"VisualizerGrid", sizeof(VisualizerGrid), nullptr, nullptr},
                          Case{"GameVisualizerGrid", sizeof(GameVisualizerGrid), nullptr, nullptr}})
    {
        SCOPED_TRACE(c.name);
        // The cast yields an invalid handle if the name is registered as something other than a
        // class, and the assertion below catches that.
        const Handle<Class> type = Reflection::GetType(c.name).DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        EXPECT_EQ(type->GetSize(), c.size);
        const auto& bases = type->i_GetBaseEntries();
        if (c.base == nullptr)
        {
            EXPECT_TRUE(bases.empty());
        }
        else
        {
            ASSERT_EQ(bases.size(), 1u);
            EXPECT_EQ(bases[0].Base->GetName(), c.base);
        }
        EXPECT_TRUE(type->GetDestructor().IsValid());
        EXPECT_EQ(type->GetConstructors().size(), 2u);
        const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
        ASSERT_EQ(file.IsValid(), c.file != nullptr);
        if (c.file != nullptr)
        {
            // Looks for the tail of the path only, with the backslash that the stored path uses,
            // so the folder in front of it does not matter.
            EXPECT_NE(file->GetFile().find(std::string("Game\\") + c.file), std::string::npos);
        }
    }
}

TEST_F(VisualizerRecords, ANoteVisualizerSavesItsSettingsAndOnlyTheNoteTimeOfItsGrid)
{
    // The values set here differ from the constructed ones. Otherwise a field that was never saved
    // or loaded could still pass the comparisons below.
    CVisualizer saved;
    saved.GridData.NoteTime = 0.25f;
    saved.GridData.Cells[4] = 0.5f;
    saved.GridData.AddNote(3);
    saved.DebugDraw = true;
    saved.BlockHeightScale = 3;
    saved.BlockTweenSpeed = 4;
    saved.BlockXZScale = 5;
    saved.BlockYScale = 6;
    saved.PlayerYOffset = -7;
    saved.Alive = false;
    saved.Radius = 8;
    saved.CameraOffset = Vector3(1, 2, 3);
    saved.TrenchCameraHeightMod = 9;
    saved.StationaryCameraHeightMod = 10;
    saved.CylindricalMappingSpeed = 11;
    saved.RequestedMappingMode = 2;
    saved.MappingMode = 0;
    saved.WaveFrequency = 3;
    saved.BlockIds[7] = UniqueId::Generate();

    const Object file = ToObject(RefVariant(saved));
    // The mapping modes, WaveFrequency and BlockIds were changed above as well, and their absence
    // from this exact list shows that they are not stored.
    EXPECT_EQ(SavedNames(file),
              (std::vector<std::string>{"Enabled", "GridData", "DebugDraw", "BlockHeightScale", "BlockTweenSpeed",
                                        "BlockXZScale", "BlockYScale", "PlayerYOffset", "Alive", "Radius",
                                        "CameraOffset", "TrenchCameraHeightMod", "StationaryCameraHeightMod",
                                        "CylindricalMappingSpeed"}));
    const Object* grid = Child(file, "GridData");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(SavedNames(*grid), std::vector<std::string>{"NoteTime"});

    // A freshly constructed target, so whatever the file does not hold keeps its constructed value
    // and can be checked at the end.
    CVisualizer loaded;
    ASSERT_TRUE(FromObject(file, RefVariant(loaded)));
    EXPECT_EQ(loaded.GridData.NoteTime, 0.25f);
    EXPECT_TRUE(loaded.DebugDraw);
    EXPECT_EQ(loaded.BlockHeightScale, 3.0f);
    EXPECT_EQ(loaded.BlockTweenSpeed, 4.0f);
    EXPECT_EQ(loaded.BlockXZScale, 5.0f);
    EXPECT_EQ(loaded.BlockYScale, 6.0f);
    EXPECT_EQ(loaded.PlayerYOffset, -7.0f);
    EXPECT_FALSE(loaded.Alive);
    EXPECT_EQ(loaded.Radius, 8.0f);
    EXPECT_EQ(loaded.CameraOffset, Vector3(1, 2, 3));
    EXPECT_EQ(loaded.TrenchCameraHeightMod, 9.0f);
    EXPECT_EQ(loaded.StationaryCameraHeightMod, 10.0f);
    EXPECT_EQ(loaded.CylindricalMappingSpeed, 11.0f);
    // Run-time state stays as constructed.
    EXPECT_EQ(loaded.GridData.Cells[4], 0.0f);
    EXPECT_EQ(NoteCount(loaded.GridData), 0u);
    EXPECT_EQ(loaded.RequestedMappingMode, 1);
    EXPECT_EQ(loaded.MappingMode, 1);
    EXPECT_EQ(loaded.WaveFrequency, 1.0f);
    EXPECT_TRUE(loaded.BlockIds[7] == UniqueId());
}

TEST_F(VisualizerRecords, ASpringVisualizerSavesItsSettingsAndTheTwoSpringValuesOfItsGrid)
{
    CGameVisualizer saved;
    saved.GridData.SpringConst = 3;
    saved.GridData.DampingFactor = 0.5f;
    // Changed only to show that it is left out: the loaded grid has the constructed height of 50
    // again.
    saved.GridData.GetCell(1, 1).Height = 7;
    saved.DebugDraw = true;
    saved.BlockHeightScale = 2;
    saved.BlockTweenSpeed = 3;
    saved.BlockXZScale = 4.16f;
    saved.BlockYScale = 5;
    const Object file = ToObject(RefVariant(saved));
    EXPECT_EQ(SavedNames(file), (std::vector<std::string>{"Enabled", "GridData", "DebugDraw", "BlockHeightScale",
                                                          "BlockTweenSpeed", "BlockXZScale", "BlockYScale"}));
    const Object* grid = Child(file, "GridData");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(SavedNames(*grid), (std::vector<std::string>{"SpringConst", "DampingFactor"}));

    CGameVisualizer loaded;
    ASSERT_TRUE(FromObject(file, RefVariant(loaded)));
    EXPECT_EQ(loaded.GridData.SpringConst, 3.0f);
    EXPECT_EQ(loaded.GridData.DampingFactor, 0.5f);
    EXPECT_EQ(loaded.GridData.GetCell(1, 1).Height, 50.0f);
    EXPECT_TRUE(loaded.DebugDraw);
    EXPECT_EQ(loaded.BlockHeightScale, 2.0f);
    EXPECT_EQ(loaded.BlockTweenSpeed, 3.0f);
    EXPECT_EQ(loaded.BlockXZScale, 4.16f);
    EXPECT_EQ(loaded.BlockYScale, 5.0f);

    // A block stores nothing but the flag every component has.
    CVisualizerBlock block;
    EXPECT_EQ(SavedNames(ToObject(RefVariant(block))), std::vector<std::string>{"Enabled"});
}

TEST_F(VisualizerRecords, CopiesCarryTheRunTimeStateAsWell)
{
    CVisualizer note;
    // Pitch 50 = 2 x 24 + 2, which is side 2, lane 2.
    note.GridData.AddNote(50);
    note.GridData.Cells[100] = 0.75f;
    note.MappingMode = 2;
    // 575 is the last of the 24 x 24 ids, so a copy that stopped short would be noticed.
    note.BlockIds[575] = UniqueId::Generate();
    const CVisualizer noteCopy(note);
    EXPECT_EQ(noteCopy.GridData.Sides[2].Lanes[2].size(), 1u);
    EXPECT_EQ(noteCopy.GridData.Cells[100], 0.75f);
    EXPECT_EQ(noteCopy.MappingMode, 2);
    EXPECT_TRUE(noteCopy.BlockIds[575] == note.BlockIds[575]);

    CGameVisualizer spring;
    spring.GridData.GetCell(2, 3).Velocity = 4;
    // Does not match the default square, so a copy that laid out its corners anew would show a
    // different value.
    spring.GridData.Corner0 = Vector3(1, 2, 3);
    spring.BlockIds[10] = UniqueId::Generate();
    const CGameVisualizer springCopy(spring);
    EXPECT_EQ(springCopy.GridData.GetCell(2, 3).Velocity, 4.0f);
    EXPECT_EQ(springCopy.GridData.Corner0, Vector3(1, 2, 3));
    EXPECT_TRUE(springCopy.BlockIds[10] == spring.BlockIds[10]);

    CVisualizerBlock block;
    block.VisualizerId = UniqueId::Generate();
    block.Column = 4;
    block.Row = 9;
    block.HeightOffset = 1.5f;
    block.LastPosition = Vector3(1, 1, 1);
    block.LastScale = Vector3(2, 2, 2);
    const CVisualizerBlock blockCopy(block);
    EXPECT_TRUE(blockCopy.VisualizerId == block.VisualizerId);
    EXPECT_EQ(blockCopy.Column, 4);
    EXPECT_EQ(blockCopy.Row, 9);
    EXPECT_EQ(blockCopy.HeightOffset, 1.5f);
    EXPECT_EQ(blockCopy.LastPosition, Vector3(1, 1, 1));
    EXPECT_EQ(blockCopy.LastScale, Vector3(2, 2, 2));
}
}
}
