#pragma once

#include "ZRV_Engine/RenderModelTexture.h"

namespace ZRV_Engine
{
// Its class alone selects the chromatic drawing of the screen-space pass.
class RenderModelChromeaticTexture : public RenderModelTexture
{
};
}
