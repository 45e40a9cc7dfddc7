/*
 * Makes the title screen's pictures and its looping music. The pictures start fully clear and get
 * their words twice, first as a shifted shadow and then as the face on top, so that order matters.
 * The music is computed from two small tables, a chord for each bar and a tune in two-bar phrases,
 * laid out on a grid of ticks. TitleScreenFiles turns both into file bytes and throws if the MIDI
 * writer fails.
 */
#include "TitleScreenAssets.h"

#include "GameAssets.h"
#include "TextDrawing.h"

#include <array>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
constexpr uint32_t k_Quarter = 480;
constexpr uint32_t k_Bar = 4 * k_Quarter;
// A multiple of the four chords, so the loop returns from the last chord to the first. At 0.625 s
// a quarter the piece lasts 16 * 4 * 0.625 = 40 s.
constexpr uint32_t k_Bars = 16;
constexpr uint32_t k_End = k_Bars * k_Bar;
constexpr uint32_t k_Sixteenth = k_Quarter / 4;
// 96 beats a minute.
constexpr uint32_t k_MicrosecondsPerQuarter = 625000;

constexpr uint32_t k_Clear = 0x00000000u;
constexpr uint32_t k_White = 0xFFFFFFFFu;
// Black at alpha 0x99, 60 percent; the bytes run alpha, blue, green, red from the top.
constexpr uint32_t k_Shadow = 0x99000000u;
constexpr uint32_t k_Warm = 0xFFD8EAF8u;
constexpr uint32_t k_Amber = 0xFF30A0F0u;

// Line top that puts a line of this size in the middle of a picture's height.
int CentredTop(uint32_t height, uint32_t pixelSize)
{
    // Roboto's line box is about 1.17 em and its capitals sit in its upper part.
    return int(height / 2) - int(pixelSize * 0.62f);
}

Image Logo()
{
    constexpr uint32_t k_Width = 1024, k_Height = 256, k_Size = 150;
    Image image = SolidImage(k_Width, k_Height, k_Clear);
    const int top = CentredTop(k_Height, k_Size);
    DrawText(image, "BRIGHTVALE", k_Width / 2 + 5, top + 5, {k_Size, k_Shadow, TextAlign::Centre});
    DrawText(image, "BRIGHTVALE", k_Width / 2, top, {k_Size, k_Warm, TextAlign::Centre});
    // The rule's top, measured from the line top: 35 + 153 = 188, so its six rows end at 193, well
    // inside the 256.
    const int line = top + int(k_Size * 1.02f);
    const int half = int(MeasureText("BRIGHTVALE", k_Size) * 0.5f);
    for (int y = line; y < line + 6; ++y)
        for (int x = int(k_Width / 2) - half; x < int(k_Width / 2) + half; ++x)
        {
            // Written straight over the texels, with none of the clipping DrawText does: the word
            // must measure no more than the picture's 1024 pixels, or the loop would leave its
            // row.
            uint8_t* texel = &image.rgba[(size_t(y) * k_Width + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c)
                texel[c] = uint8_t(k_Amber >> (8 * c));
        }
    return image;
}

// One chord of the four-bar progression: D minor, B flat, F, C.
struct Chord
{
    // MIDI note numbers. The bass is the chord's root, as the second bass note of a bar is taken 7
    // semitones above it: 38 (D) gives 45 (A).
    uint8_t bass;
    std::array<uint8_t, 3> pad;
    std::array<uint8_t, 4> harp;
};
constexpr std::array<Chord, 4> k_Progression{{
    {38, {57, 62, 65}, {62, 65, 69, 74}},
    {34, {58, 62, 65}, {58, 62, 65, 70}},
    {41, {57, 60, 65}, {60, 65, 69, 72}},
    {36, {55, 60, 64}, {60, 64, 67, 72}},
}};

// The flute's tune, two bars a phrase: start and length in quarters, pitch.
struct Tone
{
    // Start counts from the beginning of the phrase, and start plus length must not pass 8
    // quarters, or the tone would run into the next phrase.
    uint8_t start, length, key;
};
const std::array<std::array<Tone, 4>, 4> k_Tune{{
    {{{0, 2, 74}, {2, 1, 72}, {3, 1, 69}, {4, 4, 70}}},
    {{{0, 2, 69}, {2, 1, 67}, {3, 1, 65}, {4, 3, 67}}},
    {{{0, 3, 77}, {3, 1, 76}, {4, 2, 74}, {6, 2, 72}}},
    {{{0, 2, 74}, {2, 2, 72}, {4, 2, 69}, {6, 1, 67}}},
}};
}

Image TitlePrompt(const char* words)
{
    constexpr uint32_t k_Width = 512, k_Height = 128, k_Size = 64;
    Image image = SolidImage(k_Width, k_Height, k_Clear);
    const int top = CentredTop(k_Height, k_Size);
    DrawText(image, words, k_Width / 2 + 3, top + 3, {k_Size, k_Shadow, TextAlign::Centre});
    DrawText(image, words, k_Width / 2, top, {k_Size, k_White, TextAlign::Centre});
    return image;
}

MidiPiece TitleThemePiece()
{
    MidiPiece piece;
    piece.ticksPerQuarter = uint16_t(k_Quarter);
    piece.tempos = {{0, k_MicrosecondsPerQuarter}};
    // MIDI stores the lower number as a power of two, so 4 and 2 mean 4/4.
    piece.timeSignatures = {{0, 4, 2, 24, 8}};
    MidiTrack pad, harp, bass, flute;
    pad.programs.push_back({0, 0, 89});   // warm pad
    harp.programs.push_back({0, 1, 46});  // harp
    bass.programs.push_back({0, 2, 32});  // acoustic bass
    flute.programs.push_back({0, 3, 73}); // flute
    for (uint32_t bar = 0; bar < k_Bars; ++bar)
    {
        const Chord& chord = k_Progression[bar % k_Progression.size()];
        const uint32_t start = bar * k_Bar;
        // Everything is released a sixteenth before its bar ends, so nothing hangs over the loop.
        for (const uint8_t key : chord.pad)
            pad.notes.push_back({start, k_Bar - k_Sixteenth, 0, key, 60});
        // Eight eighths going up and back: for D minor 62, 65, 69, 65, twice. Notes 1 and 5 are
        // louder, marking the half bars. Each sounds for 240 - 60 = 180 ticks, which separates
        // repeated pitches.
        for (uint32_t step = 0; step < 8; ++step)
            harp.notes.push_back({start + step * (k_Quarter / 2), k_Quarter / 2 - k_Sixteenth / 2, 1,
                                  chord.harp[step % 4 == 3 ? 1 : step % 4], uint8_t(step % 4 == 0 ? 84 : 64)});
        bass.notes.push_back({start, 2 * k_Quarter - k_Sixteenth, 2, chord.bass, 90});
        bass.notes.push_back({start + 2 * k_Quarter, 2 * k_Quarter - k_Sixteenth, 2, uint8_t(chord.bass + 7), 80});
        // The tune enters in the fifth bar, two bars a phrase.
        if (bar >= 4 && bar % 2 == 0)
        {
            // Twelve bars hold six phrases, so after all four have played, bars 13 to 16 repeat
            // the first two.
            for (const Tone& tone : k_Tune[((bar - 4) / 2) % k_Tune.size()])
                flute.notes.push_back({start + tone.start * k_Quarter, tone.length * k_Quarter - k_Sixteenth, 3,
                                       tone.key, 78});
        }
    }
    // The tracks are copied here, so they must be complete by now.
    piece.tracks = {pad, harp, bass, flute};
    // Set to the full 30720 ticks, past the last release, so the loop keeps its bar length.
    piece.endTick = k_End;
    return piece;
}

std::vector<GeneratedFile> TitleScreenFiles()
{
    std::string theme, error;
    if (!WriteMidi(TitleThemePiece(), theme, error))
        throw std::logic_error("title theme: " + error);
    return {
        {"textures/Titlescreen_Prompt_Controller.dds", GameTextureDds(TitlePrompt("Press Start"))},
        {"textures/Titlescreen_Prompt_Keyboard.dds", GameTextureDds(TitlePrompt("Press Space"))},
        {"textures/Titlescreen_Logo.dds", GameTextureDds(Logo())},
        {"sounds/music/TitleTheme.mid", theme},
    };
}
}
