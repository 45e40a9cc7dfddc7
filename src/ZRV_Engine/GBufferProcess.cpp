#include "ZRV_Engine/GBufferProcess.h"

namespace ZRV_CORE
{
// Drawn by a later stage of the renderer; the frame sequence already runs it.
void GBufferProcess::Render()
{
}
}
