#include "ZRV_Engine/GlowProcess.h"

namespace ZRV_CORE
{
// Drawn by a later stage of the renderer; the frame sequence already runs it.
void GlowProcess::Render()
{
}
}
