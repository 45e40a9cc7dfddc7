/*
 * Loads the key-frame tracks of a clip and samples them into a caller's matrices.
 * LoadBoneAnimation is the in-memory loader called with no buffer, so both run the same checks.
 * Sampling hands each track its own output element, while the start and end times come from the
 * first track alone.
 */
#include "ZRV_Engine/AnimationClip.h"

#include "ZRV_Engine/ZrvFileReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ZRV_CORE
{
bool AnimationClip::LoadBoneAnimation(const char* filePath)
{
    return LoadBoneAnimationFromMemory(nullptr, 0, filePath);
}

bool AnimationClip::LoadBoneAnimationFromMemory(const void* data, size_t size, const char* filePath)
{
    ZrvFileReader file;
    auto failed = [&]() { return file.Refuse("Animation", filePath); };
    if (!file.Begin(filePath, data, size))
        return failed();
    int64_t trackCount = 0;
    if (!file.ReadHeaderLine(trackCount))
        return failed();
    // Every track takes at least its header's line feed.
    if (!file.Fits(trackCount, 1))
        return file.FailCount("track", trackCount), failed();
    // Tracks are parsed into this local vector and moved into m_Tracks at the end, so a failure at
    // the fifth of 20 tracks leaves the old clip whole.
    std::vector<BoneAnimation> tracks(static_cast<size_t>(trackCount));
    for (BoneAnimation& track : tracks)
        if (!track.LoadKeyFrames(file))
            return failed();
    m_Tracks = std::move(tracks);
    return true;
}

void AnimationClip::Interpolate(float time, std::vector<Matrix4>& outLocals) const
{
    Interpolate(time, int(std::min<size_t>(m_Tracks.size(), size_t(INT32_MAX))), outLocals);
}

void AnimationClip::Interpolate(float time, int count, std::vector<Matrix4>& outLocals) const
{
    // Tested before the cast below, where -1 would turn into a huge size_t.
    if (count < 1)
        return;
    // The smallest size protects both vectors: count 80 with 30 tracks and 25 outputs writes 25
    // matrices.
    const size_t n = std::min({size_t(count), m_Tracks.size(), outLocals.size()});
    for (size_t i = 0; i < n; ++i)
        m_Tracks[i].Interpolate(time, outLocals[i]);
}

float AnimationClip::GetStartTime() const
{
    return m_Tracks.empty() ? 0.0f : m_Tracks.front().GetStartTime();
}

float AnimationClip::GetEndTime() const
{
    return m_Tracks.empty() ? 0.0f : m_Tracks.front().GetEndTime();
}
}
