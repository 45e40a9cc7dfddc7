#include "EnemyMusic.h"

#include <algorithm>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Beat = k_EnemyMusicTicksPerQuarter;
constexpr uint32_t k_Bar = k_EnemyMusicTicksPerBar;
constexpr uint32_t k_Eighth = k_Beat / 2;
constexpr uint32_t k_Sixteenth = k_Beat / 4;
constexpr uint32_t k_ThirtySecond = k_Beat / 8;

MidiPiece Piece(uint32_t bars)
{
    MidiPiece piece;
    piece.ticksPerQuarter = uint16_t(k_Beat);
    piece.tempos.push_back({0, 500000});
    piece.tracks.emplace_back();
    piece.endTick = bars * k_Bar;
    return piece;
}

void Control(MidiPiece& piece, uint32_t tick, uint8_t controller, int value)
{
    piece.tracks[0].controls.push_back({tick, 0, controller, uint8_t(std::clamp(value, 0, 127))});
}

std::string Midi(const MidiPiece& piece)
{
    std::string bytes, error;
    if (!WriteMidi(piece, bytes, error))
        throw std::logic_error("enemy music: " + error);
    return bytes;
}
}

MidiPiece SentryPulsePiece()
{
    MidiPiece piece = Piece(1);
    for (uint32_t beat = 0; beat < 4; ++beat)
        for (uint32_t step = 0; step < 4; ++step)
            Control(piece, beat * k_Beat + step * k_Sixteenth, 1, 127 - 16 * int(step));
    return piece;
}

MidiPiece MasterTurretPiece()
{
    constexpr uint32_t k_Bars = 16;
    MidiPiece piece = Piece(k_Bars);
    const uint32_t beats = k_Bars * 4;

    // Glow: full on each beat, falling by 16 each thirty-second.
    for (uint32_t beat = 0; beat < beats; ++beat)
        for (uint32_t step = 0; step < 8; ++step)
            Control(piece, beat * k_Beat + step * k_ThirtySecond, 1, 127 - 16 * int(step));

    // Light and bob: 2 more each eighth over bars 1-8, then full on each beat
    // and half on its off-beat.
    for (uint32_t step = 0; step < 8 * k_Bar / k_Eighth; ++step)
        Control(piece, step * k_Eighth, 2, 2 * int(step));
    for (uint32_t beat = 32; beat < beats; ++beat)
    {
        Control(piece, beat * k_Beat, 2, 127);
        Control(piece, beat * k_Beat + k_Eighth, 2, 64);
    }

    // Flare: up by 16 each eighth to full in the middle of every second bar, then back down.
    for (uint32_t period = 0; period < k_Bars / 2; ++period)
        for (uint32_t step = 0; step < 16; ++step)
            Control(piece, period * 2 * k_Bar + step * k_Eighth, 4, step <= 8 ? 16 * int(step) : 16 * int(16 - step));

    // Focus: on the player until bar 13, then 127 / 16 more each beat toward the turret.
    Control(piece, 0, 5, 0);
    for (uint32_t step = 1; step <= 16; ++step)
        Control(piece, 12 * k_Bar + step * k_Beat, 5, int((127 * step + 8) / 16));

    piece.texts.push_back({uint32_t(k_MasterTurretFireSeconds * 2.0f * k_Beat), "Fire", false});
    return piece;
}

std::vector<GeneratedFile> EnemyMusicFiles()
{
    return {
        {"sounds/music/SentryPulse.mid", Midi(SentryPulsePiece())},
        {"sounds/music/MasterTurret.mid", Midi(MasterTurretPiece())},
    };
}
}
