#pragma once

// The player: a humanoid one unit tall around its origin (feet at y = -0.5,
// the top of the head at +0.5, facing +z), its skeleton, its seven clips and
// the flat ring hung on a locked target.
//   models/Player.zrv                     the skinned mesh (material key "Player")
//   skeletons/Player_Skeleton.zrv         Root, Hips, Spine, Head, then upper and lower arm and leg bones
//   animations/Anim_Player_Idle.zrv       2 s, breathing
//   animations/Anim_Player_Walk.zrv       1 s, one stride of each leg
//   animations/Anim_Player_Run.zrv        1 s, a longer, bouncing stride
//   animations/Anim_Player_Dive.zrv       0.8 s, a forward roll of the body
//   animations/Anim_Player_Draw.zrv       0.75 s, the throwing arm swings back and holds
//   animations/Anim_Player_Recall.zrv     0.5 s, the arm reaches forward to catch
//   animations/Anim_Player_Ascend.zrv     2 s, arms rise and the body lifts
//   models/TargetLockRing.zrv             a dashed ring of radius 1 in the xy plane (material key "TargetLock")

#include "BuiltInAssets.h"
#include "Rig.h"

namespace Vireo::AssetGenerator
{
enum PlayerBone : uint32_t
{
    pb_Root,
    pb_Hips,
    pb_Spine,
    pb_Head,
    pb_UpperArmLeft,
    pb_LowerArmLeft,
    pb_UpperArmRight,
    pb_LowerArmRight,
    pb_UpperLegLeft,
    pb_LowerLegLeft,
    pb_UpperLegRight,
    pb_LowerLegRight,
    pb_Count,
};

struct PlayerClip
{
    const char* name; // resource name, also the file's name
    float seconds;
};

constexpr PlayerClip k_PlayerClips[] = {
    {"Anim_Player_Idle", 2.0f}, {"Anim_Player_Walk", 1.0f},   {"Anim_Player_Run", 1.0f},
    {"Anim_Player_Dive", 0.8f}, {"Anim_Player_Draw", 0.75f}, {"Anim_Player_Recall", 0.5f},
    {"Anim_Player_Ascend", 2.0f},
};

// Bind pose with offsets filled in.
std::vector<Bone> PlayerBones();
SkinnedModel PlayerModel();
// The clip of k_PlayerClips[index]; throws std::out_of_range past the list.
std::vector<Track> PlayerClipTracks(size_t index);
StaticModel TargetLockRing();

// The files above with their content.
std::vector<GeneratedFile> PlayerFiles();
}
