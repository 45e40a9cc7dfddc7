#pragma once

namespace ZRV_Engine
{
// Whether the renderer skips work whose result cannot change the frame
// (passes over nothing in view, pixels outside a light, unchanged shadow
// depth). On by default; tests and the benchmark turn it off to compare the
// frames and the cost with and without it.
class RenderSavings
{
public:
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
};
}
