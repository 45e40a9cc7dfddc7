// Movement keys (or the left stick) for walking the player a chosen way on the
// ground: the game moves him along the camera's flattened view (W, stick up)
// and its level right (D, stick right).
#pragma once

#include "Util/Key.h"
#include "ZRV_Math/Vector3.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Vireo::Test
{
inline ZRV_Math::Vector3 Flat(const ZRV_Math::Vector3& v)
{
    return ZRV_Math::Vector3(v.x, 0.0f, v.z);
}

// The one or two movement keys whose camera-relative direction lies nearest to
// the flat direction wanted; forward is the camera's flattened view.
inline std::vector<Key> KeysToward(const ZRV_Math::Vector3& forward, const ZRV_Math::Vector3& wanted)
{
    const ZRV_Math::Vector3 ahead = forward.Normalized();
    // The screen's right: the forward turned a quarter to the right about the up axis.
    const ZRV_Math::Vector3 right(-ahead.z, 0.0f, ahead.x);
    const float along = wanted.Dot(ahead);
    const float across = wanted.Dot(right);
    const float length = std::sqrt(along * along + across * across);
    std::vector<Key> keys;
    // Within 67.5 degrees of an axis its key is held, so diagonals take two.
    const float threshold = length * 0.3826834f;
    if (along > threshold)
        keys.push_back(key_W);
    if (along < -threshold)
        keys.push_back(key_S);
    if (across > threshold)
        keys.push_back(key_D);
    if (across < -threshold)
        keys.push_back(key_A);
    return keys;
}

// The left stick's two axes (x right, y up) pushed fully towards the flat
// direction wanted, on the same camera basis as the keys.
inline std::pair<float, float> StickToward(const ZRV_Math::Vector3& forward, const ZRV_Math::Vector3& wanted)
{
    const ZRV_Math::Vector3 ahead = Flat(forward).Normalized();
    const ZRV_Math::Vector3 right(-ahead.z, 0.0f, ahead.x);
    const ZRV_Math::Vector3 towards = Flat(wanted).Normalized();
    return {towards.Dot(right), towards.Dot(ahead)};
}
}
