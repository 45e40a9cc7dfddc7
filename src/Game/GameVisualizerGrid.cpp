/*
 * Moves a grid of spring cells whose base heights can also tween. UpdateGeometry lays the square,
 * derives the two axes that cell positions are built from and advances the tweens, while
 * AddImpulse gathers forces that Step turns into motion. Springs and tweens write separate fields,
 * and GetCellHeight adds the two results. Impulse distances rely on the corners from the latest
 * UpdateGeometry.
 */
#include "Game/GameVisualizerGrid.h"

#include <algorithm>
#include <cmath>

#include "Core/Core_Registration.h"
#include "Game/VisualizerSquare.h"
#include "Util/Random.h"

using Vireo::GameVisualizerGrid;

VIREO_REGISTER_TYPE(GameVisualizerGrid, "GameVisualizerGrid")
{
    AddValueLifetime();
    AddProperty("SpringConst", &GameVisualizerGrid::SpringConst);
    AddProperty("DampingFactor", &GameVisualizerGrid::DampingFactor);
}

namespace Vireo
{
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;

void GameVisualizerGrid::UpdateGeometry(const Vector3& position, const Vector3& scale, const Vector3& forward,
                                        const Vector3& right, float dt)
{
    Center = position;
    HalfSize = scale.x * 0.5f;
    LaySquare(Center, HalfSize, forward, right, Corner0, Corner1, Corner2, Corner3);
    RowAxis = Corner2 - Corner0;
    ColumnAxis = Corner1 - Corner0;

    for (GameVisualizerCell& cell : Cells)
    {
        cell.TweenDelay -= dt;
        if (cell.TweenDelay > 0.0f)
            continue;
        // A tween without time arrives at once.
        if (cell.TweenDuration <= 0.0f)
        {
            cell.Height = cell.TargetHeight;
            continue;
        }
        // The frame in which the delay runs out counts in full.
        const float t = std::min(cell.TweenElapsed + dt, cell.TweenDuration);
        cell.TweenElapsed = t;
        // The fraction applies to the gap still left, so the height runs ahead of a linear tween:
        // from 0 to 90 with duration 3 and dt 1 it passes 30, 70 and 90. At full duration the
        // factor is 1 and the target is met.
        cell.Height += (cell.TargetHeight - cell.Height) * (t / cell.TweenDuration);
    }
}

Vector3 GameVisualizerGrid::GetCellPosition(const Vector2& cell) const
{
    // Truncated in float: coordinates far off the grid extrapolate without an integer overflow.
    return i_CellPoint(std::trunc(cell.x), std::trunc(cell.y));
}

Vector3 GameVisualizerGrid::i_CellPoint(float x, float y) const
{
    // With a side of 100, column 12 lies about 50 units along ColumnAxis, and column 23 stops one
    // step short of the far edge.
    return Corner0 + ColumnAxis * (x * k_Step) + RowAxis * (y * k_Step);
}

float GameVisualizerGrid::GetCellHeight(int x, int y) const
{
    if (!IsOnGrid(x, y))
        return 0.0f;
    const GameVisualizerCell& cell = GetCell(x, y);
    return cell.Height + cell.Displacement;
}

void GameVisualizerGrid::AddImpulse(int x, int y, float magnitude, float radius)
{
    const Vector3 centre = i_CellPoint(float(x), float(y));
    const float radiusSq = radius * radius;
    for (int row = 0; row < k_Size; ++row)
        for (int column = 0; column < k_Size; ++column)
        {
            const float distanceSq = (i_CellPoint(float(column), float(row)) - centre).LengthSq();
            // At half the radius a cell gets 0.75 of the magnitude. The strict comparison also
            // keeps a zero radius from reaching the division.
            if (radiusSq > distanceSq)
                GetCell(column, row).AddForce((1.0f - distanceSq / radiusSq) * magnitude);
        }
}

void GameVisualizerGrid::Step(float dt)
{
    // Adds the spring and damping pull to the gathered impulses; Integrate then clears the sum, so
    // an impulse acts for one step.
    for (GameVisualizerCell& cell : Cells)
        cell.Force = cell.Force - SpringConst * cell.Displacement - DampingFactor * cell.Velocity;
    for (GameVisualizerCell& cell : Cells)
        cell.Integrate(dt);
}

void GameVisualizerGrid::StartHeightTween(float targetHeight, float maxDelay, float endTime)
{
    for (GameVisualizerCell& cell : Cells)
    {
        cell.TargetHeight = targetHeight;
        cell.TweenDelay = Random::Float(0.0f, maxDelay);
        cell.TweenElapsed = 0.0f;
        // Late starters get less time: endTime 3 with delay 1 leaves 2 seconds. A result of zero
        // or less makes UpdateGeometry jump to the target once the delay is over.
        cell.TweenDuration = endTime - cell.TweenDelay;
    }
}

void GameVisualizerGrid::DrawOutline() const
{
    DrawSquare(Corner0, Corner1, Corner2, Corner3);
}
}
