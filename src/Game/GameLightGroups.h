#pragma once

namespace Vireo
{
// The light groups a visualizer light can belong to.
enum GameLightGroups : unsigned int
{
    g_Global = 0,
    g_SpiderBot = 1,
    g_Sentry = 2,
    g_Player = 3,
};
}
