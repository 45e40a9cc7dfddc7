#pragma once

#include <array>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Game/GameVisualizerCell.h"
#include "Reflection/Class.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// The spring grid: 24 x 24 independent springs on a square in the plane of
// the owner's transform. Cell (x, y) stands at Corner0 + ColumnAxis * x / 24
// + RowAxis * y / 24. Only SpringConst and DampingFactor are stored in files.
struct GameVisualizerGrid
{
    static constexpr int k_Size = 24;
    static constexpr int k_CellCount = k_Size * k_Size;
    // 1/24 in single precision, used for every fraction of a side.
    static constexpr float k_Step = 1.0f / 24.0f;

    GameVisualizerGrid() = default;
    GameVisualizerGrid(const GameVisualizerGrid&) = default;
    GameVisualizerGrid& operator=(const GameVisualizerGrid&) = default;
    virtual ~GameVisualizerGrid() = default;

    virtual Handle<Class> GetType() const { return KindOf<GameVisualizerGrid>(); }

    // Lays the square around position (side = scale.x) along forward and right,
    // and runs every cell's height tween for dt seconds.
    void UpdateGeometry(const ZRV_Math::Vector3& position, const ZRV_Math::Vector3& scale,
                        const ZRV_Math::Vector3& forward, const ZRV_Math::Vector3& right, float dt);
    // World position of the cell, coordinates truncated toward zero; off-grid
    // coordinates extrapolate along the axes.
    ZRV_Math::Vector3 GetCellPosition(const ZRV_Math::Vector2& cell) const;
    // Height plus displacement of the cell; 0 off the grid.
    float GetCellHeight(int x, int y) const;
    // Pushes every cell closer than radius (world units) to cell (x, y), by
    // magnitude * (1 - d^2 / radius^2).
    void AddImpulse(int x, int y, float magnitude, float radius);
    // One spring step of dt seconds for every cell.
    void Step(float dt);
    // Every cell heads for targetHeight after a random delay below maxDelay,
    // all arriving endTime seconds from now.
    void StartHeightTween(float targetHeight, float maxDelay, float endTime);
    // The square's outline as debug lines.
    void DrawOutline() const;

    GameVisualizerCell& GetCell(int x, int y) { return Cells[y * k_Size + x]; }
    const GameVisualizerCell& GetCell(int x, int y) const { return Cells[y * k_Size + x]; }
    static bool IsOnGrid(int x, int y) { return x >= 0 && x < k_Size && y >= 0 && y < k_Size; }

    // The point of whole-number cell coordinates (x, y).
    ZRV_Math::Vector3 i_CellPoint(float x, float y) const;

    // Row-major: index y * 24 + x.
    std::array<GameVisualizerCell, k_CellCount> Cells;
    float HalfSize = 50.0f;
    float SpringConst = 1.0f;
    float DampingFactor = 0.0f;
    ZRV_Math::Vector3 Center;
    ZRV_Math::Vector3 Corner0{-50.0f, 0.0f, 50.0f};
    ZRV_Math::Vector3 Corner1{50.0f, 0.0f, 50.0f};
    ZRV_Math::Vector3 Corner2{-50.0f, 0.0f, -50.0f};
    ZRV_Math::Vector3 Corner3{50.0f, 0.0f, -50.0f};
    // Corner2 - Corner0: the row index runs along it.
    ZRV_Math::Vector3 RowAxis{0.0f, 0.0f, -100.0f};
    // Corner1 - Corner0: the column index runs along it.
    ZRV_Math::Vector3 ColumnAxis{100.0f, 0.0f, 0.0f};
};
}
