#include "ZRV_Engine/PreProcess.h"

namespace ZRV_CORE
{
// Drawn by a later stage of the renderer; the frame sequence already runs it.
void PreProcess::Render()
{
}
}
