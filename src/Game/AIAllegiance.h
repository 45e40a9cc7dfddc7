#pragma once

namespace Vireo
{
// The side a unit is on.
enum AIAllegiance : int
{
    aia_Neutral = 0,
    aia_Friendly = 1,
    aia_Enemy = 2,
};
}
