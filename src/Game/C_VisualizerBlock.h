#pragma once

#include "Core/Core_Component.h"
#include "Util/UniqueId.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// A cube of either visualizer: the visualizer it belongs to, the cell it
// stands on and where its tween of the current frame starts. Nothing is stored in files.
class CVisualizerBlock : public Component
{
public:
    CVisualizerBlock() = default;
    CVisualizerBlock(const CVisualizerBlock& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CVisualizerBlock>(); }

    // All zero until the cube is built.
    UniqueId VisualizerId;
    int Column = 0;
    int Row = 0;
    // Subtracted from the cube's height.
    float HeightOffset = 0.0f;
    ZRV_Math::Vector3 LastPosition;
    ZRV_Math::Vector3 LastScale;
};
}
