#pragma once

#include "ZRV_Engine/KeyFrame.h"
#include "ZRV_Engine/MathTypes.h"

#include <iosfwd>
#include <vector>

namespace ZRV_CORE
{
class ZrvFileReader;

// The key-frame track of one bone.
class BoneAnimation
{
public:
    // One track block at the reader's position; false (track unchanged) when it is malformed.
    bool LoadKeyFrames(ZrvFileReader& file);
    // The same from an open binary stream, which is left after the block's
    // separator byte; false (track unchanged) when it is malformed or cut short.
    bool LoadKeyFrames(std::istream& stream);
    // The local transform Translate(t) x Rotation at `time`, clamped to the first
    // and last key; `out` is left as it is when no segment holds the time (NaN)
    // or the track has no keys.
    void Interpolate(float time, Matrix4& out) const;
    // Times of the first and last key (0 for a track without keys).
    float GetStartTime() const;
    float GetEndTime() const;
    const std::vector<KeyFrame>& GetKeys() const { return m_Keys; }

private:
    std::vector<KeyFrame> m_Keys;
};
}
