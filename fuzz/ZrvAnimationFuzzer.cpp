#include "ZRV_Engine/AnimationClip.h"

#include <cstdint>
#include <vector>

// Animation files, then one pose read from what loaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZRV_CORE::AnimationClip clip;
    if (clip.LoadBoneAnimationFromMemory(data, size, "fuzz.zrv"))
    {
        std::vector<ZRV_Math::Matrix4> locals(4);
        clip.Interpolate(0.5f, locals);
        clip.GetStartTime();
        clip.GetEndTime();
    }
    return 0;
}
