#pragma once

#include "ZRV_Engine/BoneAnimation.h"
#include "ZRV_Engine/MathTypes.h"

#include <vector>

namespace ZRV_CORE
{
// One key-frame track per bone; track i drives bone i of whatever skeleton plays it.
class AnimationClip
{
public:
    // Reads an animation file; false (printing one line naming the file) when
    // it cannot be opened or is malformed; the clip is then unchanged.
    bool LoadBoneAnimation(const char* filePath);
    // The same reader over a file held in memory; `name` only appears in messages.
    bool LoadBoneAnimationFromMemory(const void* data, size_t size, const char* name);
    void Destroy() { m_Tracks = {}; }

    // Local transform of track i into element i, for every track the vector holds.
    void Interpolate(float time, std::vector<Matrix4>& outLocals) const;
    // The same for tracks 0 to count - 1 only.
    void Interpolate(float time, int count, std::vector<Matrix4>& outLocals) const;
    // The span of track 0 (0 for a clip without tracks).
    float GetStartTime() const;
    float GetEndTime() const;
    unsigned GetTrackCount() const { return unsigned(m_Tracks.size()); }
    const std::vector<BoneAnimation>& GetTracks() const { return m_Tracks; }

private:
    std::vector<BoneAnimation> m_Tracks;
};
}
