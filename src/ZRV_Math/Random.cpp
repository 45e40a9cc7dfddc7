#include "ZRV_Math/Random.h"

#include <cstdlib>

namespace ZRV_Math
{
int RandomInt()
{
    // glibc's rand() reaches 2^31-1; keep the low 15 bits so every caller sees 0..32767.
    return std::rand() & k_RandomMax;
}
}
