#pragma once

namespace Vireo
{
// The game's event numbers that triggers can wait for. The game's other
// numbers (13-32 and the MIDI note numbers) are written as plain numbers.
enum GameEvents : unsigned int
{
    ge_TorchActivated = 12,
};
}
