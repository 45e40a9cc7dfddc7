#include "ZRV_Engine/AnimationClip.h"
#include "ZRV_Engine/BoneAnimation.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Animation files, then one pose read from what loaded; the same bytes also go
// through the stream reader of single tracks until it refuses one.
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
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    ZRV_CORE::BoneAnimation track;
    for (int i = 0; i < 64 && track.LoadKeyFrames(stream); ++i)
    {
        ZRV_Math::Matrix4 local;
        track.Interpolate(0.5f, local);
    }
    return 0;
}
