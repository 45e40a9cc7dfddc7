#pragma once

// The sentry: a floating round core under a cap, with a curved shield plate
// on an arm that swings from below the core to its front, its skeleton, its
// five clips and the shard its shield attack sheds.
//   models/Sentry.zrv                               skinned; keys "Sentry" (core, cap, arm) and "Shield" (the plate)
//   skeletons/Sentry_Skeleton.zrv                   Root, Core, Cap, ShieldArm
//   animations/Anim_Sentry_AwakenExtended.zrv       1.5 s, the core rises and the cap opens
//   animations/Anim_Sentry_Idle.zrv                 2 s, the core bobs
//   animations/Anim_Sentry_ProximityAttack.zrv      1.5 s, the core sinks, winds up and rears
//   animations/Anim_Sentry_Shield.zrv               0.8 s, the arm swings the plate up in front
//   animations/Anim_Sentry_TakeDamage.zrv           0.5 s, the core jolts back
//   models/Mesh_ShieldAttackDebris.zrv              a thin glowing shard (key "ShieldAttackDebris")

#include "BuiltInAssets.h"
#include "Rig.h"

namespace Vireo::AssetGenerator
{
constexpr float k_SentryAwakenSeconds = 1.5f;
constexpr float k_SentryIdleSeconds = 2.0f;
constexpr float k_SentryProximitySeconds = 1.5f;
constexpr float k_SentryShieldSeconds = 0.8f;
constexpr float k_SentryTakeDamageSeconds = 0.5f;

std::vector<Bone> SentryBones();
SkinnedModel SentryModel();
StaticModel ShieldAttackDebrisModel();

// The eight files above with their content.
std::vector<GeneratedFile> SentryFiles();
}
