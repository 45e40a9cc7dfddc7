#pragma once

// The spider bot: a flattened round body on eight two-part legs spread
// evenly around it, its skeleton and its four clips.
//   models/SpiderBot.zrv                 the skinned mesh (material key "SpiderBot")
//   skeletons/SpiderBot_Skeleton.zrv     Root, Body, then Leg<i>Upper and Leg<i>Lower for i = 0..7
//   animations/Anim_SpiderBot_Test.zrv   2 s, the body breathes up and down
//   animations/Anim_SpiderBot_Awaken.zrv 1 s, the legs unfold from under the body
//   animations/Anim_SpiderBot_Run.zrv    0.5 s, the legs step in two alternating groups
//   animations/Anim_SpiderBot_Attack.zrv 0.35 s, the legs rear up and slam down

#include "BuiltInAssets.h"
#include "Rig.h"

namespace Vireo::AssetGenerator
{
constexpr size_t k_SpiderBotLegs = 8;
constexpr float k_SpiderBotTestSeconds = 2.0f;
constexpr float k_SpiderBotAwakenSeconds = 1.0f;
constexpr float k_SpiderBotRunSeconds = 0.5f;
constexpr float k_SpiderBotAttackSeconds = 0.35f;

// Bind pose with offsets filled in; bone 1 is the body, bones 2 + 2i and
// 3 + 2i the upper and lower part of leg i.
std::vector<Bone> SpiderBotBones();
SkinnedModel SpiderBotModel();
std::vector<Track> SpiderBotTestClip();
std::vector<Track> SpiderBotAwakenClip();
std::vector<Track> SpiderBotRunClip();
std::vector<Track> SpiderBotAttackClip();

// The six files above with their content.
std::vector<GeneratedFile> SpiderBotFiles();
}
