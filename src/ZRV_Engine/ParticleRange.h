#pragma once

namespace ZRV_Engine
{
// Type 1 draws each particle's value between Start and End; any other value uses Start.
template <class T>
struct ParticleRange
{
    int Type = 0;
    T Start{};
    T End{};
};
}
