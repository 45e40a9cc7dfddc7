#pragma once

namespace ZRV_Engine
{
// A particle texture by name; the caller keeps the text alive.
struct Material2D
{
    const char* TextureName = nullptr;
    float Factor = 1.0f;
};
}
