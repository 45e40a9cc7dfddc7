#include "ZRV_Engine/RenderSavings.h"

namespace ZRV_Engine
{
namespace
{
// One flag for the whole process, read anew at each query.
bool s_Enabled = true;
}

bool RenderSavings::IsEnabled()
{
    return s_Enabled;
}

void RenderSavings::SetEnabled(bool enabled)
{
    s_Enabled = enabled;
}
}
