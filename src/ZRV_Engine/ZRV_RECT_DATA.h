#pragma once

#include "ZRV_Engine/ZRV_CLIPCMD.h"

namespace ZRV_Engine
{
struct ZRV_RECT_DATA
{
    const ZRV_CLIPCMD* Commands = nullptr; // the caller's array
    unsigned CommandCount = 0;
};
}
