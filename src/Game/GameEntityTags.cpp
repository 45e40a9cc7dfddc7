/*
 * Registers the entity tag enumeration for reflection. A constant table pairs each name with its
 * value, and the registration walks it once, adding one enum constant per row after the integral
 * type and the attributes are set. A tag without a row can still be used in code but gets no
 * registered name here.
 */
#include "Game/GameEntityTags.h"

#include "Core/Core_Registration.h"
#include "Game/EntityTagsAttr.h"

namespace
{
using namespace Vireo;

// One row of the table: the name to register and the constant it stands for.
struct TagName
{
    // Kept as a pointer; the rows use string literals, which live as long as the program.
    const char* Name;
    GameEntityTags Value;
};

// Registration order, which the editor lists; it is not the order of the values.
constexpr TagName k_TagNames[] = {
    {"tag_SentryShieldAttackDebris", tag_SentryShieldAttackDebris},
    {"tag_SentryShieldAttack", tag_SentryShieldAttack},
    {"tag_SentryShield", tag_SentryShield},
    {"tag_TurretBase", tag_TurretBase},
    {"tag_Projectile", tag_Projectile},
    {"tag_Environment", tag_Environment},
    {"tag_Damageable", tag_Damageable},
    {"tag_OrbSlot", tag_OrbSlot},
    {"tag_Orb", tag_Orb},
    {"tag_DoorOpener", tag_DoorOpener},
    {"tag_Torch", tag_Torch},
    {"tag_PlayerPodLight", tag_PlayerPodLight},
    {"tag_PlayerDeathPlane", tag_PlayerDeathPlane},
    {"tag_OrbWalls", tag_OrbWalls},
    {"tag_Beacon", tag_Beacon},
    {"tag_Monolith", tag_Monolith},
    {"tag_BeaconSprite", tag_BeaconSprite},
    {"tag_DamageNormal", tag_DamageNormal},
    {"tag_GodRayPos", tag_GodRayPos},
    {"tag_VisualizerLight", tag_VisualizerLight},
    {"tag_VisualizerEdgeLight", tag_VisualizerEdgeLight},
    {"tag_VisualizerMain", tag_VisualizerMain},
    {"tag_Targetable", tag_Targetable},
    {"tag_Player", tag_Player},
    {"tag_OrbTrail", tag_OrbTrail},
    {"tag_OrbTarget", tag_OrbTarget},
    {"tag_Attractable", tag_Attractable},
    {"tag_ArenaObject", tag_ArenaObject},
    {"tag_ArenaTransitionOrigin", tag_ArenaTransitionOrigin},
    {"tag_ArenaVortex", tag_ArenaVortex},
    {"tag_ArenaLightCore", tag_ArenaLightCore},
    {"tag_GameplayVisualizer", tag_GameplayVisualizer},
    {"tag_SpiderBot", tag_SpiderBot},
    {"tag_Titlescreen", tag_Titlescreen},
    {"tag_TitlescreenPrompt", tag_TitlescreenPrompt},
    {"tag_VisualizerInGame", tag_VisualizerInGame},
    {"tag_Credit", tag_Credit},
    {"tag_CamTrackNode", tag_CamTrackNode},
    {"tag_Exp", tag_Exp},
};
}

VIREO_REGISTER_TYPE(Vireo::GameEntityTags, "GameEntityTags")
{
    AddValueLifetime();
    SetIntegralType<unsigned int>();
    // Without this mark the editor could not tell that these constants are tag names.
    AddAttribute<Vireo::EntityTagsAttr>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\GameEntityTags", true);
    // A new tag needs only a row in the table, and its place there decides where it is listed. The
    // name is typed by hand beside the constant, so renaming one means changing both.
    for (const TagName& tag : k_TagNames)
        AddEnumConstant(tag.Name, tag.Value);
}
