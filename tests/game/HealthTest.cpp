// Health: the damage rule with its cooldowns and switch, the property setters,
// and the death a unit dies in the frame its health reaches zero: six
// experience drops, the lit remains with their sound, the event and the removal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Audio/Core_EmitterTrigger.h"
#include "Core/Audio/Core_SSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_VariantCast.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_DeathObject.h"
#include "Game/C_DeathObjectTag.h"
#include "Game/C_Exp.h"
#include "Game/C_Health.h"
#include "Game/C_UnitTag.h"
#include "Game/GameEntityTags.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Tests health on two levels. The table-driven tests call CHealth directly, with no frames
// involved, while DeathTest spawns units into a running game and follows their death through it.
// The usual course is to spawn, run a frame, kill between frames, run the death frame and then one
// more, since the event and the sound only show up in the frame after the death. The game, the
// probe and the list of recorded deaths come from the CombatTest base. Units are kept by id,
// because their entities are gone after the death frame.
constexpr float k_Pi = 3.14159265f;

// One row of the damage table: the state before, the hits, and the health and cooldown expected
// afterwards.
struct DamageCase
{
    // Becomes part of the test's name, so it must be unique within the table and consist of
    // letters, digits or underscores.
    const char* Name;
    float Health;
    float Cooldown;
    bool Damageable;
    // Damage type with a cooldown entry (1 s); -1 for none.
    int CooldownType;
    // Applied in this order with no time passing between them, so a cooldown started by one hit
    // still blocks the next.
    std::vector<float> Hits;
    float ExpectedHealth;
    float ExpectedCooldown;
};

class HealthDamageTest : public ::testing::TestWithParam<DamageCase>
{
};

// Writes the fields directly instead of using the setters, so their clamping has no part in the
// result.
TEST_P(HealthDamageTest, AppliesTheDamageRule)
{
    const DamageCase& c = GetParam();
    CHealth health;
    health.Health = c.Health;
    health.DamageCooldown = c.Cooldown;
    health.Damageable = c.Damageable;
    // Without this check the -1 would be cast to a huge unsigned type and leave an entry behind.
    if (c.CooldownType >= 0)
        health.SetDamageCooldown(static_cast<std::uint32_t>(c.CooldownType));
    for (const float hit : c.Hits)
        health.ApplyDamage(hit);
    EXPECT_FLOAT_EQ(c.ExpectedHealth, health.Health);
    EXPECT_FLOAT_EQ(c.ExpectedCooldown, health.DamageCooldown);
}

// ApplyDamage without a type counts as type 0. With an entry for type 0 the first hit takes 100 to
// 90 and starts the 1 s cooldown, so the 20 is ignored. An entry for type 8 blocks nothing, and
// both hits land: 70. A refused hit starts no cooldown, as the shielded row shows: it has a type 0
// entry, yet its cooldown stays 0. Damage is bounded below by zero but has no upper bound, so -20
// gives 120.
INSTANTIATE_TEST_SUITE_P(
    Hits, HealthDamageTest,
    ::testing::Values(DamageCase{"CoolingDownIgnoresTheHit", 100.0f, 0.5f, true, -1, {30.0f}, 100.0f, 0.5f},
                      DamageCase{"ShieldedIgnoresTheHit", 100.0f, 0.0f, false, 0, {30.0f}, 100.0f, 0.0f},
                      DamageCase{"NoEntriesTakesEveryHit", 100.0f, 0.0f, true, -1, {10.0f, 20.0f, 5.0f}, 65.0f, 0.0f},
                      DamageCase{"TypeZeroEntryTakesOnlyTheFirst", 100.0f, 0.0f, true, 0, {10.0f, 20.0f}, 90.0f, 1.0f},
                      DamageCase{"OtherTypeEntryChangesNothing", 100.0f, 0.0f, true, 8, {10.0f, 20.0f}, 70.0f, 0.0f},
                      DamageCase{"OverkillStopsAtZero", 100.0f, 0.0f, true, -1, {150.0f}, 0.0f, 0.0f},
                      DamageCase{"NegativeDamageHealsPastTheMaximum", 100.0f, 0.0f, true, -1, {-20.0f}, 120.0f, 0.0f}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

// One row of the setter table; SetMaximum chooses which of the two setters receives Value.
struct SetterCase
{
    const char* Name;
    float StartHealth;
    bool SetMaximum;
    float Value;
    float ExpectedMaximum;
    float ExpectedHealth;
};

class HealthSetterTest : public ::testing::TestWithParam<SetterCase>
{
};

// The maximum is not set beforehand, so rows that set only the current health are measured against
// the default of 100.
TEST_P(HealthSetterTest, ClampsAndRefills)
{
    const SetterCase& c = GetParam();
    CHealth health;
    health.Health = c.StartHealth;
    if (c.SetMaximum)
        health.SetMaxHealth(c.Value);
    else
        health.SetCurrentHealth(c.Value);
    EXPECT_FLOAT_EQ(c.ExpectedMaximum, health.MaxHealth);
    EXPECT_FLOAT_EQ(c.ExpectedHealth, health.Health);
    // IsDead must agree with the health in both directions, so the rows that stay alive check it
    // as well.
    EXPECT_EQ(c.ExpectedHealth <= 0.0f, health.IsDead());
}

// The setters differ in how they treat the other value. A new maximum refills: 40 of 100 becomes
// 200 of 200, and -5 is cut to 0, which takes the health with it. A new current health leaves the
// maximum alone and is held between 0 and it: 150 becomes 100, and -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(Setters, HealthSetterTest,
                         ::testing::Values(SetterCase{"NegativeMaximumIsZeroAndKills", 100.0f, true, -5.0f, 0.0f, 0.0f},
                                           SetterCase{"MaximumRefills", 40.0f, true, 200.0f, 200.0f, 200.0f},
                                           SetterCase{"HealthAboveMaximumClamps", 40.0f, false, 150.0f, 100.0f, 100.0f},
                                           SetterCase{"NegativeHealthIsZero", 40.0f, false, -1.0f, 100.0f, 0.0f},
                                           SetterCase{"HealthWithinIsKept", 40.0f, false, 55.0f, 100.0f, 55.0f}),
                         [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.Name); });

// 0.25 less 0.125 leaves 0.125, which still blocks damage. The next step of 0.5 is longer than
// what is left and must end at exactly 0, not at -0.375.
TEST(HealthCooldown, CountsDownToZeroAndNoFurther)
{
    CHealth health;
    health.DamageCooldown = 0.25f;
    health.UpdateDamageCooldown(0.125f);
    EXPECT_FLOAT_EQ(0.125f, health.DamageCooldown);
    EXPECT_FALSE(health.CanTakeDamage());
    health.UpdateDamageCooldown(0.5f);
    EXPECT_EQ(0.0f, health.DamageCooldown);
    EXPECT_TRUE(health.CanTakeDamage());
}

// Describes the unit to spawn. The defaults give a unit that leaves drops and lit remains, so a
// test changes only what it is about.
struct UnitOptions
{
    Vector3 Position{3.0f, 1.0f, -2.0f};
    std::vector<unsigned> Tags{tag_SpiderBot};
    bool Model = true;
    bool Remains = true;
    bool Light = true;
    Vector3 LightColor{0.25f, 0.5f, 1.0f};
};

// Adds to the combat fixture a way to build units, to kill them and to read their drops at the
// right moment.
class DeathTest : public CombatTest
{
protected:
    // Builds the unit from the options and returns its id. Model and remains settings are left off
    // altogether when switched off, which is how the tests reach the cases where a component is
    // missing.
    UniqueId SpawnUnit(const UnitOptions& options, const std::string& name = "Unit")
    {
        Archetype unit;
        unit.AddComponent<CTransform>()->SetPosition(options.Position);
        unit.AddComponent<CHealth>();
        if (options.Model)
        {
            const Handle<CModel> model = unit.AddComponent<CModel>();
            model->SetModel(Resources::Get<Model>("default_sphere"));
            model->GenerateDefaultMaterialKeys();
        }
        if (options.Remains)
        {
            const Handle<CDeathObject> remains = unit.AddComponent<CDeathObject>();
            remains->LightEnabled = options.Light;
            remains->LightColor = options.LightColor;
        }
        for (const unsigned tag : options.Tags)
            unit.GetTags().AddTag(tag);
        return Spawn(name, unit);
    }

    // Kills the unit between frames; SHealth carries the death out in the next frame.
    void Kill(const UniqueId& id)
    {
        const Handle<Entity> unit = Get(id);
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(unit.IsValid());
        // Writes the field itself, so neither a cooldown nor the Damageable switch can prevent the
        // death.
        unit->GetComponent<CHealth>()->Health = 0.0f;
    }

    // Holds copies of the values, because the entity moves on once physics has run.
    struct Drop
    {
        Vector3 Position;
        Vector3 Velocity;
        float GravityScale;
    };

    // The drops as the death frame left them, read before physics moved them.
    std::vector<Drop> WatchDrops(unsigned deathFrame)
    {
        // Only one frame is run below, so the frame passed in must be the next one, GetFrame() +
        // 1; with another number the result is empty.
        std::vector<Drop> drops;
        probe = [this, deathFrame, &drops](unsigned frame) {
            if (frame != deathFrame)
                return;
            for (const Handle<Entity>& drop : Named("ExpObj"))
            {
                const Handle<CRigidBody> body = drop->GetComponent<CRigidBody>();
                drops.push_back({drop->GetComponent<CTransform>()->GetPosition(), body->GetLinearVelocity(),
                                 body->GravityScale});
            }
        };
        game->RunFrame();
        // The probe refers to the local list, so it must be cleared before the function returns.
        probe = nullptr;
        return drops;
    }
};

// Follows a single death from start to end: the death frame with drops, remains and removal, then
// the next frame with event and sound.
TEST_F(DeathTest, AUnitDiesWithSixDropsLitRemainsItsSoundAndTheEventNextFrame)
{
    UnitOptions options;
    const UniqueId id = SpawnUnit(options);
    game->RunFrame();
    Kill(id);
    // The argument is worked out before the frame runs, so it names the same frame that GetFrame
    // returns on the next line.
    const std::vector<Drop> drops = WatchDrops(game->GetFrame() + 1);
    const unsigned deathFrame = game->GetFrame();

    ASSERT_EQ(6u, drops.size());
    std::set<int> headings;
    for (const Drop& drop : drops)
    {
        EXPECT_EQ(options.Position, drop.Position);
        EXPECT_EQ(1.0f, drop.GravityScale);
        const float horizontal = std::sqrt(drop.Velocity.x * drop.Velocity.x + drop.Velocity.z * drop.Velocity.z);
        // Speed factor k from 1.00 to 2.98: horizontal 5k, upward (3 + 0.05 r) k with r 0..9.
        EXPECT_GE(horizontal, 5.0f - 1e-4f);
        EXPECT_LE(horizontal, 14.9f + 1e-4f);
        // Recovers the random factor from the horizontal speed so the upward speed can be checked
        // against it. For a horizontal speed of 10, k is 2 and the upward speed must lie between 6
        // and 6.9.
        const float k = horizontal / 5.0f;
        EXPECT_GE(drop.Velocity.y, 3.0f * k - 1e-3f);
        EXPECT_LE(drop.Velocity.y, 3.45f * k + 1e-3f);
        // atan2 yields -180 to 180 degrees, so negative headings are turned by 360: -120 becomes
        // 240. Values just below zero are rounding noise of heading 0 and are left to round to 0.
        const float degrees = std::atan2(drop.Velocity.z, drop.Velocity.x) * 180.0f / k_Pi;
        headings.insert(static_cast<int>(std::lround((degrees < -1.0f ? degrees + 360.0f : degrees))) % 360);
    }
    // Six drops and six different headings in the set mean that each heading is used exactly once,
    // 60 degrees apart.
    EXPECT_EQ((std::set<int>{0, 60, 120, 180, 240, 300}), headings);
    for (const Handle<Entity>& drop : Named("ExpObj"))
    {
        EXPECT_TRUE(drop->GetTags().HasTag(tag_Exp));
        EXPECT_TRUE(drop->GetComponent<CExp>().IsValid());
    }

    EXPECT_FALSE(Get(id).IsValid()) << "removed at the end of the death frame";
    const std::vector<Handle<Entity>> remains = Named("DeathObject");
    ASSERT_EQ(1u, remains.size());
    const Handle<Entity>& debris = remains[0];
    std::vector<std::string> types;
    for (const Handle<Component>& component : debris->GetComponents())
        types.push_back(component->GetType()->GetName());
    // Sorted so that the comparison does not depend on the order in which the components were
    // added.
    std::sort(types.begin(), types.end());
    EXPECT_EQ((std::vector<std::string>{"CDeathObject", "CDeathObjectTag", "CModel", "CPointLight", "CSoundEmitter",
                                        "CTransform"}),
              types);
    // The remains do not take over the unit's tags, so code that looks for tag_SpiderBot does not
    // find them.
    EXPECT_TRUE(debris->GetTags().GetTags().empty());
    EXPECT_EQ(options.Position, debris->GetComponent<CTransform>()->GetPosition());
    EXPECT_EQ(Resources::Get<Model>("default_sphere"), debris->GetComponent<CModel>()->GetModel());
    const Handle<CPointLight> light = debris->GetComponent<CPointLight>();
    // Only the colour is compared here, since the remains' own system changes the light; radius
    // and intensity are covered by the next test.
    EXPECT_EQ(options.LightColor, light->Color);

    // The next frame: the event, and the death sound posted on the remains' game object.
    game->RunFrame();
    ASSERT_EQ(1u, deaths.size());
    EXPECT_EQ(deathFrame + 1, deaths[0].Frame);
    EXPECT_EQ(options.Position, deaths[0].Record.Position);
    // The unit no longer exists at this point, so the record has to carry the tags itself.
    EXPECT_TRUE(deaths[0].Record.EntityTags.HasTag(tag_SpiderBot));
    const SSoundEmitter* emitters = VariantCast<SSoundEmitter>(Core::GetSystem(*KindOf<SSoundEmitter>()));
    ASSERT_NE(nullptr, emitters);
    // The emitter system maps entity ids to sound objects. The lookup shows which object belongs
    // to the remains, so that the post can be tied to them and not just to any source.
    const auto gameObject = emitters->GameObjectIds.find(debris->GetId());
    ASSERT_NE(emitters->GameObjectIds.end(), gameObject);
    unsigned deathSounds = 0;
    // Goes through the posts of the whole run, so a sound posted too early or twice would be
    // counted as well.
    for (const auto& post : game->GetSound().GetPosts())
    {
        if (post.Call.EventId != 0xD2A123E9u)
            continue;
        ++deathSounds;
        EXPECT_EQ(gameObject->second, post.Call.GameObject);
    }
    EXPECT_EQ(1u, deathSounds);
}

TEST_F(DeathTest, TheFirstLightOfTheRemainsIsTheUnitLightAndOnlyWhenEnabled)
{
    UnitOptions lit;
    // Both remains carry the name DeathObject, so the position is what tells them apart later.
    lit.Position = Vector3(-5.0f, 0.0f, 0.0f);
    UnitOptions dark;
    dark.Position = Vector3(5.0f, 0.0f, 0.0f);
    dark.Light = false;
    const UniqueId litId = SpawnUnit(lit, "Lit");
    const UniqueId darkId = SpawnUnit(dark, "Dark");
    game->RunFrame();
    Kill(litId);
    Kill(darkId);
    // Read in the death frame, before the remains' own system first changes the light.
    std::vector<std::pair<Vector3, Handle<CPointLight>>> lights;
    probe = [&](unsigned) {
        for (const Handle<Entity>& debris : Named("DeathObject"))
            lights.emplace_back(debris->GetComponent<CTransform>()->GetPosition(),
                                debris->GetComponent<CPointLight>());
    };
    game->RunFrame();
    probe = nullptr;
    ASSERT_EQ(2u, lights.size());
    for (const auto& [position, light] : lights)
    {
        if (position == dark.Position)
        {
            // With the light switched off the component is absent altogether, not merely dark.
            EXPECT_FALSE(light.IsValid());
            continue;
        }
        ASSERT_TRUE(light.IsValid());
        EXPECT_EQ(1.0f, light->Radius);
        EXPECT_EQ(1.0f, light->Intensity);
        EXPECT_EQ(lit.LightColor, light->Color);
    }
}

// The missing drops are not caused by the missing remains settings: the next test shows that a
// unit without those still leaves its six.
TEST_F(DeathTest, ThePlayerDropsNothingButLeavesTheEventWithItsTag)
{
    UnitOptions player;
    player.Tags = {tag_Player};
    player.Remains = false;
    const UniqueId id = SpawnUnit(player, "Player");
    game->RunFrame();
    Kill(id);
    EXPECT_TRUE(WatchDrops(game->GetFrame() + 1).empty());
    EXPECT_TRUE(Named("DeathObject").empty());
    EXPECT_FALSE(Get(id).IsValid());
    game->RunFrame();
    ASSERT_EQ(1u, deaths.size());
    EXPECT_TRUE(deaths[0].Record.EntityTags.HasTag(tag_Player));
}

// Either part missing is enough to prevent remains: one unit has a model but no settings, the
// other settings but no model. Drops and event do not depend on them.
TEST_F(DeathTest, AUnitWithoutRemainsSettingsOrModelLeavesNoRemains)
{
    UnitOptions noSettings;
    noSettings.Remains = false;
    UnitOptions noModel;
    noModel.Model = false;
    noModel.Position = Vector3(-3.0f, 1.0f, 2.0f);
    const UniqueId first = SpawnUnit(noSettings);
    const UniqueId second = SpawnUnit(noModel);
    game->RunFrame();
    Kill(first);
    Kill(second);
    // Two units die in the same frame with six drops each.
    EXPECT_EQ(12u, WatchDrops(game->GetFrame() + 1).size());
    EXPECT_TRUE(Named("DeathObject").empty());
    game->RunFrame();
    EXPECT_EQ(2u, deaths.size());
}

TEST_F(DeathTest, AParentedUnitDropsAtItsOwnPositionAndReportsItsWorldPosition)
{
    Archetype parent;
    parent.AddComponent<CTransform>()->SetPosition(Vector3(10.0f, 0.0f, 20.0f));
    const UniqueId parentId = Spawn("Parent", parent);
    UnitOptions options;
    options.Position = Vector3(1.0f, 2.0f, 3.0f);
    const UniqueId id = SpawnUnit(options);
    // The unit keeps (1, 2, 3) as its local position under a parent at (10, 0, 20). The drops
    // appear at the local value, while the event reports the sum, (11, 2, 23).
    Get(id)->GetComponent<CTransform>()->SetParent(Get(parentId)->GetComponent<CTransform>());
    game->RunFrame();
    Kill(id);
    const std::vector<Drop> drops = WatchDrops(game->GetFrame() + 1);
    ASSERT_EQ(6u, drops.size());
    for (const Drop& drop : drops)
        EXPECT_EQ(options.Position, drop.Position);
    game->RunFrame();
    ASSERT_EQ(1u, deaths.size());
    EXPECT_EQ(Vector3(11.0f, 2.0f, 23.0f), deaths[0].Record.Position);
}

TEST_F(DeathTest, DamageFromAnEarlierGroupKillsInTheSameFrameAndCooldownsCountForTheLiving)
{
    UnitOptions options;
    options.Remains = false;
    const UniqueId living = SpawnUnit(options, "Living");
    const UniqueId dying = SpawnUnit(options, "Dying");
    game->RunFrame();
    // Three frames' worth of cooldown: one frame leaves 2/64, and the four frames after that run
    // past the end, where it must stop at exactly 0.
    Get(living)->GetComponent<CHealth>()->DamageCooldown = 3.0f / 64.0f;
    // Goes through the damage rule instead of writing the field; 150 against 100 health ends at 0,
    // and the next frame removes the unit.
    Get(dying)->GetComponent<CHealth>()->ApplyDamage(150.0f);
    game->RunFrame();
    EXPECT_FALSE(Get(dying).IsValid());
    const Handle<CHealth> health = Get(living)->GetComponent<CHealth>();
    EXPECT_FLOAT_EQ(2.0f / 64.0f, health->DamageCooldown);
    game->RunFrames(4);
    EXPECT_EQ(0.0f, health->DamageCooldown);
    EXPECT_FLOAT_EQ(100.0f, health->Health);
}

TEST_F(DeathTest, ADropTemplateWithoutItsBodyDropsNothingAndTheDeathGoesOn)
{
    const Handle<Archetype> exp = Resources::Get<Archetype>("Exp");
    ASSERT_TRUE(exp.IsValid());
    // Changes the loaded template itself, since the drops of the coming death are made from it.
    ASSERT_TRUE(exp->RemoveComponent(*KindOf<CRigidBody>()));
    UnitOptions options;
    const UniqueId id = SpawnUnit(options);
    game->RunFrame();
    Kill(id);
    EXPECT_TRUE(WatchDrops(game->GetFrame() + 1).empty());
    EXPECT_FALSE(Get(id).IsValid());
    // The failed drops must not stop the rest of the death: removal, remains and event still take
    // place.
    EXPECT_EQ(1u, Named("DeathObject").size());
    game->RunFrame();
    EXPECT_EQ(1u, deaths.size());
}

// Reads the template as loaded, without running a frame or spawning a drop.
TEST_F(DeathTest, TheShippedExperienceDropIsAGreenLitSphereThatFalls)
{
    const Handle<Archetype> exp = Resources::Get<Archetype>("Exp");
    ASSERT_TRUE(exp.IsValid());
    EXPECT_TRUE(exp->GetTags().HasTag(tag_Exp));
    EXPECT_EQ(Vector3(0.4f, 0.4f, 0.4f), exp->GetComponent<CTransform>()->GetScale());
    ASSERT_TRUE(exp->GetComponent<CRigidBody>().IsValid());
    EXPECT_EQ(rbt_Dynamic, exp->GetComponent<CRigidBody>()->GetRigidBodyType());
    const Handle<CSphereCollider> sphere = exp->GetComponent<CSphereCollider>();
    ASSERT_TRUE(sphere.IsValid());
    EXPECT_EQ(1u, sphere->LayersIn);
    EXPECT_TRUE(exp->GetComponent<CExp>().IsValid());
    const Handle<CModel> model = exp->GetComponent<CModel>();
    ASSERT_TRUE(model.IsValid());
    EXPECT_EQ(Resources::Get<Model>("default_sphere"), model->GetModel());
    ASSERT_EQ(1u, model->GetMaterials().size());
    const Handle<PhongMaterial> material = model->GetMaterials()[0].Material.DynamicCast<PhongMaterial>();
    ASSERT_TRUE(material.IsValid());
    EXPECT_GT(material->GetEmissiveIntensity(), 0.0f);
    const Vector3 emissive = material->GetEmissive();
    // Green means here that the emissive y component exceeds both x and z; the exact shade is left
    // open.
    EXPECT_GT(emissive.y, emissive.x);
    EXPECT_GT(emissive.y, emissive.z);
}
}
}

namespace Vireo::Test
{
namespace
{
// SetMaxHealth refills the health, so loading must not let it override the stored value: a maximum
// of 50 applied after a health of 30 would leave 50 instead of 30.
TEST_F(DeathTest, AStoredHealthBelowItsStoredMaximumSurvivesLoading)
{
    const Handle<Archetype> unit = Resources::Load<Archetype>(GameHarness::FixturePath("HurtUnit.archetype"),
                                                              "HurtUnit", true, UniqueId::Generate());
    ASSERT_TRUE(unit.IsValid());
    const Handle<CHealth> health = unit->GetComponent<CHealth>();
    ASSERT_TRUE(health.IsValid());
    EXPECT_EQ(50.0f, health->MaxHealth);
    EXPECT_EQ(30.0f, health->Health);
    EXPECT_EQ(0.0f, health->DamageCooldown);
    EXPECT_TRUE(health->Damageable);
    EXPECT_TRUE(health->DamageCooldowns.empty());
    EXPECT_EQ(aia_Enemy, unit->GetComponent<CUnitTag>()->Allegiance);
}

TEST_F(DeathTest, TheShippedPlayerIsAFriendlyUnitWithFullHealth)
{
    const Handle<Archetype> player =
        Resources::Load<Archetype>("Player.archetype", "Player", false, UniqueId::Generate());
    ASSERT_TRUE(player.IsValid());
    const Handle<CUnitTag> side = player->GetComponent<CUnitTag>();
    ASSERT_TRUE(side.IsValid());
    EXPECT_EQ(aia_Friendly, side->Allegiance);
    const Handle<CHealth> health = player->GetComponent<CHealth>();
    ASSERT_TRUE(health.IsValid());
    // Checked together with the health below, because full health only means something against the
    // maximum.
    EXPECT_EQ(100.0f, health->MaxHealth);
    EXPECT_EQ(100.0f, health->Health);
}
}
}

namespace Vireo::Test
{
namespace
{
// Measures the sound's length from the outside, from the frame of the post to the frame in which
// the emitter receives the end trigger.
TEST_F(DeathTest, TheDeathSoundIsShippedAndEndsAfterSixTenthsOfASecond)
{
    UnitOptions options;
    const UniqueId id = SpawnUnit(options);
    game->RunFrame();
    Kill(id);
    game->RunFrame();
    const std::vector<Handle<Entity>> remains = Named("DeathObject");
    ASSERT_EQ(1u, remains.size());
    const Handle<CSoundEmitter> emitter = remains[0]->GetComponent<CSoundEmitter>();
    // Posted in the frame after the death; its end comes back as a trigger.
    const unsigned posted = game->GetFrame() + 1;
    // Zero means not ended yet, which is unambiguous because frames count from 1. It also makes
    // the probe keep only the first matching trigger.
    unsigned ended = 0;
    probe = [&](unsigned frame) {
        for (const EmitterTrigger& trigger : emitter->GetTriggers())
        {
            if (trigger.CallbackType == 1 && trigger.Id == 0xD2A123E9u && ended == 0)
                ended = frame;
        }
    };
    // Sixty frames are about 0.94 s, well beyond the latest end accepted below.
    game->RunFrames(60);
    // Any message from the sound side fails the test with its own text, so a missing event is
    // named instead of showing up only as an absent trigger.
    for (const auto& message : game->GetSound().GetMessages())
        ADD_FAILURE() << message.Text;
    ASSERT_NE(0u, ended);
    // 0.6 s is 38.4 frames of 1/64 s; the trigger reaches the game a frame or two later.
    const double seconds = (ended - posted) * k_FrameTime;
    // The two bounds accept a distance of 38 to 41 frames: 38/64 is 0.594 s and 41/64 is 0.641 s,
    // against limits of 0.584 and 0.647.
    EXPECT_GE(seconds, 0.6 - k_FrameTime);
    EXPECT_LE(seconds, 0.6 + 3 * k_FrameTime);
}
}
}
