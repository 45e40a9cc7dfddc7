#include "ZRV_Engine/BoneAnimation.h"

#include "ZRV_Engine/ZrvFileReader.h"
#include "ZRV_Math/Rotation.h"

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
    std::vector<KeyFrame> keys(static_cast<size_t>(keyCount));
    if (!keys.empty() && !file.ReadBytes(keys.data(), keys.size() * sizeof(KeyFrame)))
        return false;
    file.Skip(1);
    m_Keys = std::move(keys);
    return true;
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
            const float s = (time - a.Time) / (b.Time - a.Time);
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
