#pragma once

#include <array>
#include <cstdint>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Game/VisualizerGridSide.h"
#include "Reflection/Class.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The note grid: 24 x 24 cell intensities on a square, lit by notes that run
// across it from its four edges (pitch / 24 picks the edge, pitch % 24 the
// lane; pitches outside 0..95 are ignored). Only NoteTime is stored in files;
// the geometry comes from the owner's transform each frame, the rest from the music.
struct VisualizerGrid
{
    static constexpr int k_Size = 24;
    static constexpr int k_CellCount = k_Size * k_Size;
    static constexpr int k_Pitches = 4 * k_Size;
    // 1/24 in single precision, used for every fraction of a side.
    static constexpr float k_Step = 1.0f / 24.0f;
    // Each cell's share from a note's head per frame, and the fade per frame.
    static constexpr float k_NoteGlow = 0.05f;
    static constexpr float k_Fade = 0.95f;
    // Shortest note (seconds): the note times divide by it.
    static constexpr float k_ShortestNote = 0.001f;

    VisualizerGrid() = default;
    VisualizerGrid(const VisualizerGrid&) = default;
    VisualizerGrid& operator=(const VisualizerGrid&) = default;
    virtual ~VisualizerGrid() = default;

    virtual Handle<Class> GetType() const { return KindOf<VisualizerGrid>(); }

    // A held note at the front of the pitch's lane, lasting NoteTime (at least k_ShortestNote).
    void AddNote(std::int8_t pitch);
    // Lets go of the newest note of the pitch's lane; nothing when the lane is empty.
    void ReleaseNote(std::int8_t pitch);
    // Lays the square around position (side = scale.x) along forward and right, then advances by dt seconds.
    void UpdateGeometry(const ZRV_Math::Vector3& position, const ZRV_Math::Vector3& scale,
                        const ZRV_Math::Vector3& forward, const ZRV_Math::Vector3& right, float dt);
    // Moves the notes by dt seconds, lights the cells under their heads,
    // drops at most one finished note per lane and fades every cell.
    void Advance(float dt);
    // The outline and every note as debug lines.
    void DrawDebug() const;
    // Intensity of the cell (0..1); column and row in 0..23.
    float GetCell(int column, int row) const { return Cells[row * k_Size + column]; }

    // The seconds a note of that time takes: at least k_ShortestNote, also for a time that is no number.
    static float i_NoteDuration(float seconds) { return seconds >= k_ShortestNote ? seconds : k_ShortestNote; }

    // Row-major: index row * 24 + column.
    std::array<float, k_CellCount> Cells{};
    std::array<VisualizerGridSide, 4> Sides;
    float HalfSize = 50.0f;
    // Seconds a new note takes to cross the square.
    float NoteTime = 13.0f / 24.0f;
    ZRV_Math::Vector3 Center;
    // Corner of cell (0, 0); columns run toward Corner1, rows toward Corner2.
    ZRV_Math::Vector3 Corner0{-50.0f, 0.0f, 50.0f};
    ZRV_Math::Vector3 Corner1{50.0f, 0.0f, 50.0f};
    ZRV_Math::Vector3 Corner2{-50.0f, 0.0f, -50.0f};
    ZRV_Math::Vector3 Corner3{50.0f, 0.0f, -50.0f};
};
}
