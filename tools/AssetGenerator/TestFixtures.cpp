/*
 * Produces small valid and deliberately broken asset files as byte strings. Skeletons, animations,
 * models, a sound and a MIDI piece are built in memory and passed through the generator's own
 * writers. Damage is done in one of two ways: bad values go in before writing where the writer
 * lets them through, while wrong headers, missing tails and broken ordering are patched into the
 * finished bytes. The patches rely on the exact layout the writers emit, so a change of format
 * must be followed here.
 */
#include "TestFixtures.h"

#include "DdsWriter.h"
#include "MidiWriter.h"
#include "Shapes.h"
#include "SoundWriter.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Vireo::AssetGenerator
{
namespace
{
// Takes any writer of the form (value, bytes, error) that returns a bool. A refused value throws,
// so even the malformed fixtures written through here must be ones the writer accepts.
template <class Writer, class Value>
std::string Bytes(Writer writer, const Value& value)
{
    std::string bytes, error;
    if (!writer(value, bytes, error))
        throw std::logic_error("fixture: " + error);
    return bytes;
}

// Drops bytes from the end only, so the counts in the headers still promise the full content.
// Dropping more than there is gives an empty string.
std::string Cut(std::string bytes, size_t drop)
{
    bytes.resize(bytes.size() > drop ? bytes.size() - drop : 0);
    return bytes;
}

// Replaces the first "Label= " with `replacement` (header quirks).
std::string ReplaceHeader(std::string bytes, const std::string& header, const std::string& replacement)
{
    // The header must match to the last character, count and line end included. Throwing on a miss
    // keeps an undamaged file from passing as a broken one when the writer's output changes.
    size_t at = bytes.find(header);
    if (at == std::string::npos)
        throw std::logic_error("fixture: no header " + header);
    return bytes.replace(at, header.size(), replacement);
}

std::vector<Bone> Chain(size_t count)
{
    std::vector<Bone> bones(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Bone 0 gets parent -1, the root; each later bone hangs from the one before it and sits
        // one unit above it.
        bones[i].parent = static_cast<int32_t>(i) - 1;
        bones[i].name = "Bone" + std::to_string(i);
        bones[i].localTranslation = {0, i == 0 ? 0.0f : 1.0f, 0};
    }
    return bones;
}

std::vector<Track> Tracks(size_t count)
{
    std::vector<Track> tracks(count);
    // Two equal keys, at 0 and 1 s, hold each bone still at the place Chain gives it. Rotations
    // are stored w first, so {1, 0, 0, 0} is no turn.
    for (size_t i = 0; i < count; ++i)
        tracks[i] = {{0.0f, {0, i == 0 ? 0.0f : 1.0f, 0}, {1, 0, 0, 0}},
                     {1.0f, {0, i == 0 ? 0.0f : 1.0f, 0}, {1, 0, 0, 0}}};
    return tracks;
}
}

std::vector<Bone> TwoBoneChainSkeleton() { return Chain(2); }

std::vector<Track> TwoBoneChainAnimation()
{
    // The cosine and sine of 45 degrees, half the angle as quaternions need: the middle key is a
    // turn of 90 degrees about z at 1 s. The last key, {0, 0, 0, 1}, is 180 degrees at 2 s.
    const float half = std::sqrt(0.5f);
    return {
        {{0.0f, {0, 0, 0}, {1, 0, 0, 0}}, {2.0f, {0, 0, 0}, {1, 0, 0, 0}}},
        {{0.0f, {0, 1, 0}, {1, 0, 0, 0}}, {1.0f, {0, 1, 0}, {half, 0, 0, half}}, {2.0f, {0, 1, 0}, {0, 0, 0, 1}}},
    };
}

SkinnedModel TwoBoneChainModel()
{
    StaticModel quad = MakeCube(1.0f, DefaultMaterial("Chain"));
    SkinnedModel model;
    model.materials = quad.materials;
    model.subsets = quad.subsets;
    for (const StaticVertex& v : quad.vertices)
    {
        SkinnedVertex skinned;
        skinned.base = v;
        // Full weight on a single bone makes each vertex follow it rigidly; a height of exactly 0
        // would count as the lower half.
        skinned.bones = {v.position[1] > 0 ? 1u : 0u, 0, 0, 0};
        skinned.weights = {1, 0, 0, 0};
        model.vertices.push_back(skinned);
    }
    return model;
}

SoundDescription TestTone()
{
    SoundDescription sound;
    SoundLayer tone;
    tone.duration = 0.5;
    tone.amplitude = 0.5;
    tone.envelope = {0.01, 0.05, 0.7, 0.1};
    SoundLayer burst;
    burst.waveform = Waveform::Noise;
    burst.duration = 0.05;
    burst.amplitude = 0.3;
    burst.lowPass = 2000.0;
    burst.envelope = {0.0, 0.05, 0.0, 0.0};
    sound.layers = {tone, burst};
    return sound;
}

MidiPiece TestPiece()
{
    MidiPiece piece;
    piece.ticksPerQuarter = 96;
    // A quarter takes 0.5 s up to tick 384 and 0.25 s after it. The 576 ticks therefore last 4 *
    // 0.5 + 2 * 0.25 = 2.5 s, where a reader ignoring the change would get 3 s.
    piece.tempos = {{0, 500000}, {384, 250000}};
    piece.texts = {{0, "Start", false}, {384, "Faster", true}};
    MidiTrack lead;
    lead.programs = {{0, 0, 0}};
    lead.controls = {{0, 0, 7, 100}};
    lead.notes = {{0, 96, 0, 60, 100}, {96, 96, 0, 64, 100}, {192, 96, 0, 67, 100}, {384, 192, 0, 72, 90}};
    MidiTrack bass;
    bass.programs = {{0, 1, 33}};
    bass.notes = {{0, 384, 1, 36, 110}, {384, 192, 1, 43, 110}};
    piece.tracks = {lead, bass};
    piece.endTick = 576;
    return piece;
}

std::vector<GeneratedFile> TestFixtures()
{
    StaticModel twoMaterials = MakeCube(1.0f, DefaultMaterial("First"));
    twoMaterials.materials.push_back(DefaultMaterial("Second"));
    // Splits the cube into two equal ranges, 0 to 17 and 18 to 35, one for each material.
    twoMaterials.subsets = {{0, 0, 18}, {1, 18, 18}};
    const std::string twoMaterialBytes = Bytes(WriteStaticModel, twoMaterials);
    const std::string chainModel = Bytes(WriteSkinnedModel, TwoBoneChainModel());

    std::string truncatedDds, error;
    // A row is 4 texels of 4 bytes, so the 16 bytes cut off below are exactly the last one.
    if (!WriteDds(SolidImage(4, 4, 0xFF0000FFu), {}, truncatedDds, error))
        throw std::logic_error("fixture: " + error);

    std::string unknownType = twoMaterialBytes;
    unknownType[0] = '2';

    // Malformed in their values rather than their layout.
    StaticModel nonFinite = MakeCube(1.0f, DefaultMaterial("NonFinite"));
    nonFinite.vertices[5].position[1] = INFINITY;
    StaticModel badIndex = MakeCube(1.0f, DefaultMaterial("BadIndex"));
    // One past the last vertex, the smallest index that is out of range.
    badIndex.indices[7] = uint32_t(badIndex.vertices.size());
    Material escaping = DefaultMaterial("Escaping");
    escaping.diffuseMap = "?../../../../../etc/passwd";
    escaping.normalMap = "?/etc/passwd";
    escaping.emissiveMap = "..\\..\\..\\..\\etc\\hostname";
    // The writer keeps parents before their bones and keys in time order: these are patched in.
    std::string cyclic = Bytes(WriteSkeleton, Chain(3));
    const int32_t lastBone = 2;
    // The root's parent is the first field after the first line. Set to 2, it closes the ring 0,
    // 2, 1, 0. The copy goes through memcpy because the field need not be aligned.
    std::memcpy(&cyclic[cyclic.find('\n') + 1], &lastBone, sizeof lastBone);
    std::vector<Bone> nonFiniteBone = Chain(2);
    nonFiniteBone[1].offsetTranslation[2] = NAN;
    std::string unordered = Bytes(WriteAnimation, Tracks(2));
    const float early = -0.5f;
    // The last "Keys= 2" header belongs to track 1. Its 8 characters and one whole KeyFrame are
    // skipped to reach the second key's time, which then lies at -0.5, before the first key's 0.
    std::memcpy(&unordered[unordered.rfind("Keys= 2\n") + 8 + sizeof(KeyFrame)], &early, sizeof early);
    std::vector<Track> nonFiniteKey = Tracks(2);
    nonFiniteKey[1][1].time = INFINITY;
    std::vector<Track> noKeys = Tracks(2);
    noKeys[1].clear();

    // The five-bone skeleton and the three-track animation are each well formed; only using them
    // together gives the mismatch.
    return {
        {"fixtures/TwoBoneChain_Skeleton.zrv", Bytes(WriteSkeleton, TwoBoneChainSkeleton())},
        {"fixtures/TwoBoneChain_Animation.zrv", Bytes(WriteAnimation, TwoBoneChainAnimation())},
        {"fixtures/TwoBoneChain_Model.zrv", chainModel},
        {"fixtures/FiveBone_Skeleton.zrv", Bytes(WriteSkeleton, Chain(5))},
        {"fixtures/ThreeTrack_Animation.zrv", Bytes(WriteAnimation, Tracks(3))},
        {"fixtures/SubsetCountMismatch.zrv", ReplaceHeader(twoMaterialBytes, "Subsets= 2\n", "Subsets= 7\n")},
        {"fixtures/HeaderNoSpace.zrv", ReplaceHeader(twoMaterialBytes, "Vertices= 36\n", "Vertices=36\n")},
        {"fixtures/Truncated_Model.zrv", Cut(twoMaterialBytes, 4 * 4 + 1 + 40)},
        {"fixtures/Truncated_Skeleton.zrv", Cut(Bytes(WriteSkeleton, Chain(2)), 100)},
        {"fixtures/Truncated_Animation.zrv", Cut(Bytes(WriteAnimation, Tracks(2)), 20)},
        {"fixtures/UnknownType.zrv", unknownType},
        {"fixtures/Truncated.DDS", Cut(truncatedDds, 16)},
        {"fixtures/TestTone.wav", WriteSound(TestTone())},
        {"fixtures/TestPiece.mid", Bytes(WriteMidi, TestPiece())},
        {"fixtures/NonFinite_Model.zrv", Bytes(WriteStaticModel, nonFinite)},
        {"fixtures/BadIndex_Model.zrv", Bytes(WriteStaticModel, badIndex)},
        {"fixtures/EscapingTexture_Model.zrv", Bytes(WriteStaticModel, MakeCube(1.0f, escaping))},
        {"fixtures/Cyclic_Skeleton.zrv", cyclic},
        {"fixtures/NonFinite_Skeleton.zrv", Bytes(WriteSkeleton, nonFiniteBone)},
        {"fixtures/Unordered_Animation.zrv", unordered},
        {"fixtures/NonFinite_Animation.zrv", Bytes(WriteAnimation, nonFiniteKey)},
        {"fixtures/NoKeys_Animation.zrv", Bytes(WriteAnimation, noKeys)},
    };
}
}
