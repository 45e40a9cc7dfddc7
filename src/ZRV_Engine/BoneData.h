/*
 * Pairs a bone's name with a parent index that starts at -1.
 */
#pragma once

#include <string>

namespace ZRV_Engine
{
struct BoneData
{
    std::string Name;
    int Parent = -1;
};
}
