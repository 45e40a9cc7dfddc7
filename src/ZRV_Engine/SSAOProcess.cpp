#include "ZRV_Engine/SSAOProcess.h"

namespace ZRV_CORE
{
// Drawn by a later stage of the renderer; the frame sequence already runs it.
void SSAOProcess::Render()
{
}
}
