#pragma once

#include <array>
#include <deque>

#include "Game/VisualizerNote.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// One edge of the note grid's square and the notes entering from it: lane m
// starts at Origin + LaneAxis * m / 24 and ends TravelAxis further on.
struct VisualizerGridSide
{
    static constexpr int k_Lanes = 24;

    ZRV_Math::Vector3 Origin;
    ZRV_Math::Vector3 LaneAxis;
    ZRV_Math::Vector3 TravelAxis;
    // Newest note first, oldest last.
    std::array<std::deque<VisualizerNote>, k_Lanes> Lanes;
};
}
