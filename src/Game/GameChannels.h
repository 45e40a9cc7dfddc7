#pragma once

namespace Vireo
{
// The type of the game's event channel masks. It names no values: senders and
// readers write the masks (1, 2, 8, 0x2000, all bits) as plain numbers.
enum GameChannels : int
{
};
}
