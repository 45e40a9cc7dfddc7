#include "ZRV_Engine/BoneAnimation.h"

#include "ZRV_Engine/ZrvFileReader.h"
#include "ZRV_Math/Rotation.h"

#include <cmath>
#include <istream>
#include <string>

namespace ZRV_CORE
{
bool BoneAnimation::LoadKeyFrames(ZrvFileReader& file)
{
    int64_t keyCount = 0;
    if (!file.ReadHeaderLine(keyCount))
        return false;
    if (!file.Fits(keyCount, sizeof(KeyFrame)))
        return file.FailCount("key", keyCount);
    if (keyCount == 0)
        return file.Fail("a track has no keys");
    std::vector<KeyFrame> keys(static_cast<size_t>(keyCount));
    if (!file.ReadBytes(keys.data(), keys.size() * sizeof(KeyFrame)))
        return false;
    file.Skip(1);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const KeyFrame& key = keys[i];
        const float values[8] = {key.Time,          key.Translation.x, key.Translation.y, key.Translation.z,
                                 key.Rotation.w,    key.Rotation.x,    key.Rotation.y,    key.Rotation.z};
        for (float value : values)
            if (!std::isfinite(value))
                return file.Fail("key " + std::to_string(i) + " holds a value that is not a finite number");
        // Interpolation looks for the pair of keys around a time: they must come in time order.
        if (i > 0 && key.Time < keys[i - 1].Time)
            return file.Fail("key " + std::to_string(i) + " comes before the key ahead of it in time");
    }
    m_Keys = std::move(keys);
    return true;
}

bool BoneAnimation::LoadKeyFrames(std::istream& stream)
{
    // The header line decides how many bytes belong to the block, so it is read
    // first; the block is then checked by the same reader as whole files.
    std::string block;
    char c = 0;
    while (stream.get(c))
    {
        block.push_back(c);
        if (c == '\n')
            break;
    }
    if (c != '\n')
        return false;
    ZrvFileReader header;
    header.OpenBytes(block.data(), block.size());
    int64_t keyCount = 0;
    if (!header.ReadHeaderLine(keyCount) || keyCount < 0)
        return false;
    // A count the rest of the stream cannot hold is refused before anything is allocated.
    const std::streampos here = stream.tellg();
    if (here == std::streampos(-1) || !stream.seekg(0, std::ios::end))
        return false;
    const uint64_t remaining = uint64_t(stream.tellg() - here);
    stream.seekg(here);
    if (uint64_t(keyCount) > remaining / sizeof(KeyFrame))
        return false;
    const size_t keyBytes = size_t(keyCount) * sizeof(KeyFrame);
    const size_t start = block.size();
    block.resize(start + keyBytes);
    stream.read(block.data() + start, std::streamsize(keyBytes));
    if (size_t(stream.gcount()) != keyBytes)
        return false;
    // The separator after the keys may be missing at the end of the stream.
    if (stream.get(c))
        block.push_back(c);
    else
        stream.clear(stream.rdstate() & ~(std::ios::failbit | std::ios::eofbit));
    ZrvFileReader file;
    file.OpenBytes(block.data(), block.size());
    return LoadKeyFrames(file);
}

void BoneAnimation::Interpolate(float time, Matrix4& out) const
{
    if (m_Keys.empty())
        return;
    const KeyFrame& first = m_Keys.front();
    const KeyFrame& last = m_Keys.back();
    if (time <= first.Time)
    {
        out = Matrix4::Translate(first.Translation) * ZRV_Math::ToMatrix4(first.Rotation);
        return;
    }
    if (time >= last.Time)
    {
        out = Matrix4::Translate(last.Translation) * ZRV_Math::ToMatrix4(last.Rotation);
        return;
    }
    for (size_t i = 0; i + 1 < m_Keys.size(); ++i)
    {
        const KeyFrame& a = m_Keys[i];
        const KeyFrame& b = m_Keys[i + 1];
        if (a.Time <= time && time <= b.Time)
        {
            // Two keys at one time: the later one holds from that time on.
            const float s = b.Time > a.Time ? (time - a.Time) / (b.Time - a.Time) : 1.0f;
            const Vector3 translation = ZRV_Math::Lerp(a.Translation, b.Translation, s);
            const ZRV_Math::Quaternion rotation = ZRV_Math::Slerp(a.Rotation, b.Rotation, s);
            out = Matrix4::Translate(translation) * ZRV_Math::ToMatrix4(rotation);
            return;
        }
    }
}

float BoneAnimation::GetStartTime() const
{
    return m_Keys.empty() ? 0.0f : m_Keys.front().Time;
}

float BoneAnimation::GetEndTime() const
{
    return m_Keys.empty() ? 0.0f : m_Keys.back().Time;
}
}
