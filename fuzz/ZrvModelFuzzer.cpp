#include "ZRV_Engine/AnimationMesh.h"
#include "ZRV_Engine/Model3DMesh.h"

#include <cstdint>

// Static and skinned model files; the renderer picks the class from the first byte.
// Refused inputs print one line each (-close_fd_mask=2 silences them).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZRV_CORE::Model3DMesh staticMesh;
    staticMesh.LoadModelFromMemory(data, size, "fuzz.zrv");
    ZRV_CORE::AnimationMesh skinnedMesh;
    skinnedMesh.LoadModelFromMemory(data, size, "fuzz.zrv");
    return 0;
}
