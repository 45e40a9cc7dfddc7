/*
 * Indexes the depth slot array; the last enumerator gives its length.
 */
#pragma once

namespace ZRV_CORE
{
enum DepthTextureEnum
{
    NoDepth = 0,
    SceneDepth = 1,
    ShadowDepth = 2,
    DepthTextureCount = 3,
};
}
