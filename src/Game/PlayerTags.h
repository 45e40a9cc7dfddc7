#pragma once

namespace Vireo
{
// Tag numbers of the player's own markers; far above the GameEntityTags range,
// in the same number space.
enum PlayerTags : unsigned int
{
    pt_TargetLockOn = 1000,
};
}
