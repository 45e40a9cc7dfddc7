#pragma once

#include "ZRV_Engine/RenderModelTexture.h"

namespace ZRV_Engine
{
// Its class alone selects the displacement drawing of the screen-space pass.
class RenderModelDisplacementTexture : public RenderModelTexture
{
};
}
