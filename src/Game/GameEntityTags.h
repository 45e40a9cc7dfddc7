/*
 * Fixes the number behind each entity tag name. The values run without a gap from 0 to 36 and then
 * jump to 50 and 100. Renaming an entry leaves stored tags intact, while renumbering one would
 * make saved data point at a different tag.
 */
#pragma once

namespace Vireo
{
// The game's entity tag numbers (EntityTags holds numbers, not bits). Stored
// files hold the numbers; the names are for the editor.
enum GameEntityTags : unsigned int
{
    tag_SentryShieldAttackDebris = 0,
    tag_SentryShieldAttack = 1,
    tag_SentryShield = 2,
    tag_TurretBase = 3,
    tag_Projectile = 4,
    tag_Environment = 5,
    tag_Damageable = 6,
    tag_OrbSlot = 7,
    tag_Orb = 8,
    tag_DoorOpener = 9,
    tag_Torch = 10,
    tag_PlayerPodLight = 11,
    tag_PlayerDeathPlane = 12,
    tag_OrbWalls = 13,
    tag_DamageNormal = 14,
    tag_Beacon = 15,
    tag_Monolith = 16,
    tag_BeaconSprite = 17,
    tag_GodRayPos = 18,
    tag_VisualizerLight = 19,
    tag_VisualizerEdgeLight = 20,
    tag_VisualizerMain = 21,
    tag_OrbTrail = 22,
    tag_OrbTarget = 23,
    tag_Attractable = 24,
    tag_ArenaObject = 25,
    tag_ArenaTransitionOrigin = 26,
    tag_ArenaVortex = 27,
    tag_ArenaLightCore = 28,
    tag_GameplayVisualizer = 29,
    tag_SpiderBot = 30,
    tag_Titlescreen = 31,
    tag_TitlescreenPrompt = 32,
    tag_VisualizerInGame = 33,
    tag_CamTrackNode = 34,
    tag_Credit = 35,
    tag_Exp = 36,
    // Numbers 37 to 49 are unassigned in this enum, as are those between 50 and 100.
    tag_Targetable = 50,
    tag_Player = 100,
};
}
