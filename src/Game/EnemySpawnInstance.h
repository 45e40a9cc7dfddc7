#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "Core/Core_Handle.h"
#include "Core/Core_TypeOf.h"
#include "Reflection/Class.h"

namespace Vireo
{
// One enemy of a wave beat: the archetype, the spring-grid cell it appears on
// and how it is turned. Every write of a cell coordinate clamps it to 0..23.
struct EnemySpawnInstance final
{
    static constexpr std::int32_t k_LastCell = 23;

    virtual Handle<Class> GetType() const { return KindOf<EnemySpawnInstance>(); }

    static std::int32_t ClampCell(std::int32_t value) { return std::clamp(value, 0, k_LastCell); }
    void SetGridX(std::int32_t x) { GridX = ClampCell(x); }
    void SetGridY(std::int32_t y) { GridY = ClampCell(y); }
    std::int32_t GetGridX() const { return GridX; }
    std::int32_t GetGridY() const { return GridY; }

    // Name of the archetype resource instantiated.
    std::string Archetype;
    // Yaw about +Y (radians), kept when neither facing flag applies.
    float Rotation = 0.0f;
    // Turned towards the nearest player; wins over FaceCenter.
    bool FacePlayer = false;
    // Turned towards the centre of the grid.
    bool FaceCenter = false;
    // Column and row of the spawn cell, 0..23.
    std::int32_t GridX = 0;
    std::int32_t GridY = 0;
};
}
