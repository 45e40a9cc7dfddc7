/*
 * Moves notes across a square from its four edges and keeps the glow they leave on a 24 x 24 grid
 * of cells. A pitch selects a side and a lane; AddNote starts a note there, ReleaseNote lets its
 * tail go, and Advance moves both ends, lights the cells under the heads and fades the grid.
 * Advance takes its axes from the corners that UpdateGeometry lays. UpdateGeometry calls Advance
 * itself, so calling both in one frame steps the notes twice.
 */
#include "Game/VisualizerGrid.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Game/VisualizerSquare.h"
#include "Rendering/Rendering.h"
#include "ZRV_Math/Vector4.h"

using Vireo::VisualizerGrid;

VIREO_REGISTER_TYPE(VisualizerGrid, "VisualizerGrid")
{
    AddValueLifetime();
    AddProperty("NoteTime", &VisualizerGrid::NoteTime);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// The lane of a pitch, or null outside 0..95.
std::deque<VisualizerNote>* LaneOf(std::array<VisualizerGridSide, 4>& sides, std::int8_t pitch)
{
    if (pitch < 0 || pitch >= VisualizerGrid::k_Pitches)
        return nullptr;
    // Pitch 50 is side 50 / 24 = 2 and lane 50 % 24 = 2.
    return &sides[pitch / VisualizerGrid::k_Size].Lanes[pitch % VisualizerGrid::k_Size];
}

// Row-major index of the cell a note's head lights: step d (0..23) along lane m of a side.
// Every side keeps the one image: columns along Corner1 - Corner0, rows along Corner2 - Corner0.
int LitCell(int side, int lane, int d)
{
    // Sides differ in where they start: on side 1, lane 3 at step 0 is row 23, column 3, index 23
    // * 24 + 3 = 555, and its steps run toward row 0.
    constexpr int last = VisualizerGrid::k_Size - 1;
    int row = 0;
    int column = 0;
    switch (side)
    {
    case 0: row = lane; column = d; break;
    case 1: row = last - d; column = lane; break;
    case 2: row = last - lane; column = last - d; break;
    default: row = d; column = last - lane; break;
    }
    return row * VisualizerGrid::k_Size + column;
}
}

void VisualizerGrid::AddNote(std::int8_t pitch)
{
    // The duration is fixed when the note starts; a later change of NoteTime affects only notes
    // added after it.
    if (std::deque<VisualizerNote>* lane = LaneOf(Sides, pitch))
        lane->emplace_front(i_NoteDuration(NoteTime));
}

void VisualizerGrid::ReleaseNote(std::int8_t pitch)
{
    std::deque<VisualizerNote>* lane = LaneOf(Sides, pitch);
    // The front is the lane's newest note, as AddNote inserts there. Releasing it twice changes
    // nothing, and an empty lane or a pitch out of range is ignored.
    if (lane && !lane->empty())
        lane->front().Held = false;
}

void VisualizerGrid::UpdateGeometry(const Vector3& position, const Vector3& scale, const Vector3& forward,
                                    const Vector3& right, float dt)
{
    Center = position;
    HalfSize = scale.x * 0.5f;
    // The corners have to be laid before Advance, or the notes would move along the previous
    // square.
    LaySquare(Center, HalfSize, forward, right, Corner0, Corner1, Corner2, Corner3);
    Advance(dt);
}

void VisualizerGrid::Advance(float dt)
{
    // The four sides go round the square; each side's notes cross to the opposite edge.
    Sides[0].Origin = Corner0;
    Sides[0].LaneAxis = Corner2 - Corner0;
    Sides[0].TravelAxis = Corner1 - Corner0;
    Sides[1].Origin = Corner2;
    Sides[1].LaneAxis = Corner3 - Corner2;
    Sides[1].TravelAxis = Corner0 - Corner2;
    Sides[2].Origin = Corner3;
    Sides[2].LaneAxis = Corner1 - Corner3;
    // In a square this equals Corner2 - Corner3, so the notes of this side start at Corner3 and
    // cross toward Corner2.
    Sides[2].TravelAxis = Corner0 - Corner1;
    Sides[3].Origin = Corner1;
    Sides[3].LaneAxis = Corner0 - Corner1;
    Sides[3].TravelAxis = Corner3 - Corner1;

    for (int s = 0; s < 4; ++s)
    {
        VisualizerGridSide& side = Sides[s];
        for (int m = 0; m < k_Size; ++m)
        {
            std::deque<VisualizerNote>& lane = side.Lanes[m];
            if (lane.empty())
                continue;
            const Vector3 start = side.Origin + side.LaneAxis * (float(m) * k_Step);
            const Vector3 path = side.TravelAxis;
            bool finished = false;
            for (VisualizerNote& note : lane)
            {
                // Notes of an older file or a hand-made record may carry no duration.
                const float duration = i_NoteDuration(note.Duration);
                // Capped at the duration, so the head waits on the opposite edge instead of
                // running past it.
                note.HeadTime = std::min(note.HeadTime + dt, duration);
                note.Head = start + path * (note.HeadTime / duration);
                if (!note.Held)
                {
                    // Tail time stands still while the note is held, so the note stretches from
                    // its edge and the tail sets out only on release.
                    note.TailTime = std::min(note.TailTime + dt, duration);
                    note.Tail = start + path * (note.TailTime / duration);
                }
                else
                {
                    note.Tail = start;
                }
                // Both ends must have crossed: a note whose head has arrived stays until it is
                // released and its tail has followed.
                if (note.HeadTime >= duration && note.TailTime >= duration)
                    finished = true;
                // Halfway gives int(11.5) = 11; step 23 is reached only when the head arrives.
                const int d = std::clamp(int(23.0f * note.HeadTime / duration), 0, k_Size - 1);
                float& cell = Cells[LitCell(s, m, d)];
                // Several heads on one cell add up, but the glow stops at 1.
                cell = std::min(cell + k_NoteGlow, 1.0f);
            }
            // The oldest goes, even when a newer note is the one that finished.
            if (finished)
                lane.pop_back();
        }
    }

    // Fading follows the lighting and is a factor per call, not scaled by dt: a cell just raised
    // to 1 ends the call at k_Fade.
    for (float& cell : Cells)
        cell *= k_Fade;
}

// Draws the corners and note ends as the last update left them and moves nothing.
void VisualizerGrid::DrawDebug() const
{
    DrawSquare(Corner0, Corner1, Corner2, Corner3);
    for (const VisualizerGridSide& side : Sides)
        for (const std::deque<VisualizerNote>& lane : side.Lanes)
            for (const VisualizerNote& note : lane)
                Rendering::DrawLine(note.Head, note.Tail, ZRV_Math::Vector4::one, 0);
}
}
