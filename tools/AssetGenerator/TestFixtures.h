#pragma once

// Small files for the readers' tests, written under "<root>/fixtures/":
//   TwoBoneChain_Skeleton.zrv   bone 1 child of bone 0, offsets zero
//   TwoBoneChain_Animation.zrv  two tracks, bone 1 turning 90 degrees about z
//   TwoBoneChain_Model.zrv      skinned quad, lower half on bone 0, upper on 1
//   FiveBone_Skeleton.zrv, ThreeTrack_Animation.zrv   a track/bone mismatch
//   SubsetCountMismatch.zrv     static, 2 materials, "Subsets= 7"
//   HeaderNoSpace.zrv           static, "Vertices=36" (the reader skips the
//                               byte after '=' and reads 6)
//   Truncated_Model.zrv, Truncated_Skeleton.zrv, Truncated_Animation.zrv
//   UnknownType.zrv             first byte '2'
//   Truncated.DDS               a 4x4 RGBA8 texture missing its last row
//   TestTone.wav                0.5 s of a 440 Hz tone with a noise burst at its start
//   TestPiece.mid               two tracks of notes, a tempo change at tick 384 and
//                               the texts "Start" (marker) and "Faster" (cue)

#include "BuiltInAssets.h"

namespace Vireo::AssetGenerator
{
std::vector<Bone> TwoBoneChainSkeleton();
std::vector<Track> TwoBoneChainAnimation();
SkinnedModel TwoBoneChainModel();
struct SoundDescription;
struct MidiPiece;
SoundDescription TestTone();
MidiPiece TestPiece();

std::vector<GeneratedFile> TestFixtures();
}
