/*
 * Result codes of the resource manager's calls; only failure is negative.
 */
#pragma once

namespace ZRV_Engine
{
enum ResourceResult : int
{
    ResourceOk = 0,
    ResourceAlreadyRegistered = 1,
    ResourceError = -1,
};
}
