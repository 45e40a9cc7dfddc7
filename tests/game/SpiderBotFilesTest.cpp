// What the spider bot's types record in the type store, how its settings come
// from and go to files, and its shipped content in the running game.

#include "RegisteredProperties.h"
#include "SpiderBotFixture.h"

#include "Core/Core_FileAttr.h"
#include "Core/Core_TypeInfoHash.h"
#include "Game/C_GameCamera.h"
#include "Game/C_Health.h"
#include "Game/C_SpiderBot.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/NamedField.h"
#include "Reflection/SerializableAttr.h"
#include "Util/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace Vireo;
using Vireo::Test::GameHarness;
using Vireo::Test::SpiderBotFixture;

namespace
{
// Checks the data the spider bot is built from, and only in the last case drives frames to watch
// its behaviour. The fixture starts the game, loads a scene and requires the shipped archetype
// before each case, so types, systems and resources can be looked up by name straight away. The
// registration and saving cases go through the type store, the content cases compare loaded
// archetypes with literal values, and the last case replaces the fixture's frame probe with its
// own.
struct TypeCase
{
    const char* name;
    const char* file;
    // Expected names in registration order, without the base's "Enabled". An empty list demands
    // that the type registers nothing of its own.
    std::vector<std::string> properties;
};

// Adds nothing to the fixture; it gives these cases a suite name of their own.
class SpiderBotContent : public SpiderBotFixture
{
};

TEST_F(SpiderBotContent, TypesRegisterTheirSourceAndPropertiesInOrder)
{
    const std::vector<TypeCase> cases{
        {"CSpiderBot",
         "..\\..\\..\\..\\src\\Game\\C_SpiderBot",
         {"ExplodeRadius", "ExplodeDamage", "ExplodeKnockbackForce", "CreateBabies", "NumberOfBabies",
          "AwakenMovementConfig", "StrafeMovementConfig", "DiveMovementConfig", "TargetConfig"}},
        {"CSpiderBotExplosion", "..\\..\\..\\..\\src\\Game\\C_SpiderBotExplosion", {}},
        {"SSpiderBotState",
         "..\\..\\..\\..\\src\\Game\\S_SpiderBotState",
         {"DiveAttackFrequencyWindow", "DiveAttackTimerWindow", "StrafeDistanceWindow", "ExplodeTimerWindow",
          "RetreatOffsetWindow", "RetreatTimerWindow"}},
        {"SSpiderBotAttack",
         "..\\..\\..\\..\\src\\Game\\S_SpiderBotAttack",
         {"ExplosionRadius", "ExplosionDamage", "ExplosionTimer"}},
        {"SSpiderBotAnimation", "..\\..\\..\\..\\src\\Game\\S_SpiderBotAnimation", {}},
        {"SSpiderBotSound", "..\\..\\..\\..\\src\\Game\\S_SpiderBotSound", {}},
        {"SSpiderBotHealth", "..\\..\\..\\..\\src\\Game\\S_SpiderBotHealth", {}},
    };
    for (const TypeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Handle<Class> type = ClassNamed(c.name);
        ASSERT_TRUE(type.IsValid());
        // Held as a copy so that "Enabled" can be removed from it; for a type without that name
        // the erase does nothing.
        std::vector<std::string> properties = Vireo::Test::RegisteredProperties(*type);
        // Systems also carry the base's "Enabled".
        std::erase(properties, "Enabled");
        EXPECT_EQ(properties, c.properties);
        const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
        ASSERT_TRUE(file.IsValid());
        EXPECT_EQ(file->GetFile(), c.file);
    }
}

TEST_F(SpiderBotContent, TheHealthSystemWritesTheBotsHealthAndTheGameCameras)
{
    // Read-only flags by component: only the written ones place it among its group.
    const std::map<std::uint32_t, bool> expected{{TypeInfoHash<CTransform>(), true},
                                                 {TypeInfoHash<CSpiderBot>(), true},
                                                 {TypeInfoHash<CHealth>(), false},
                                                 {TypeInfoHash<CGameCamera>(), false}};
    const System* health = SystemNamed<System>("SSpiderBotHealth");
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(11u, health->GetUpdateOrder());
    const System::ComponentTypeMap& types = health->GetComponentTypes();
    // Copied into an ordered map so that the comparison doesn't depend on how the system stores
    // its types. Equality also rejects a fifth component, not just a wrong flag.
    const std::map<std::uint32_t, bool> flags(types.begin(), types.end());
    EXPECT_EQ(flags, expected);
}

TEST_F(SpiderBotContent, TheElectionWindowsAreNotSavedWithTheScene)
{
    const Handle<Class> type = ClassNamed("SSpiderBotState");
    for (const char* name : {"DiveAttackFrequencyWindow", "DiveAttackTimerWindow", "StrafeDistanceWindow",
                             "ExplodeTimerWindow", "RetreatOffsetWindow", "RetreatTimerWindow"})
    {
        SCOPED_TRACE(name);
        // Declared inside the loop so that a name with no match leaves an invalid handle instead
        // of the previous name's field.
        Handle<NamedField> field;
        for (const Handle<NamedField>& f : type->GetNamedFields())
            if (f->GetName() == name)
                field = f;
        ASSERT_TRUE(field.IsValid());
        // The attribute has to be present and switched off; a field with no attribute at all fails
        // as well.
        const Handle<SerializableAttr> attribute = field->GetAttribute<SerializableAttr>();
        ASSERT_TRUE(attribute.IsValid());
        EXPECT_FALSE(attribute->IsSerializable());
    }
    // The attack's settings are saved; the state system's windows are not.
    Object scene(ot_Composition);
    ASSERT_TRUE(Core::SaveScene(scene));
    const auto systems = scene.FindChild(CStrRef("Systems"));
    ASSERT_NE(systems, scene.ChildrenEnd());
    const Object& all = systems->GetValue();
    const auto attack = all.FindChild(CStrRef("SSpiderBotAttack"));
    // Finding a saved setting here proves that system properties do reach the scene, which gives
    // the absence check below its meaning.
    ASSERT_NE(attack, all.ChildrenEnd());
    EXPECT_NE(attack->GetValue().FindChild(CStrRef("ExplosionRadius")), attack->GetValue().ChildrenEnd());
    const auto state = all.FindChild(CStrRef("SSpiderBotState"));
    // A state system with no entry at all also counts as not saved, so its absence is no failure.
    if (state != all.ChildrenEnd())
    {
        EXPECT_EQ(state->GetValue().FindChild(CStrRef("DiveAttackFrequencyWindow")), state->GetValue().ChildrenEnd());
    }
}

TEST_F(SpiderBotContent, TheShippedBotCarriesItsTagsSettingsAndClips)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("SpiderBot");
    EXPECT_TRUE(archetype->GetTags().HasTag(30));
    EXPECT_TRUE(archetype->GetTags().HasTag(50));
    EXPECT_FALSE(archetype->GetTags().HasTag(0));
    EXPECT_FALSE(archetype->GetTags().HasTag(14));
    const Handle<CSpiderBot> bot = archetype->GetComponent<CSpiderBot>();
    ASSERT_TRUE(bot.IsValid());
    EXPECT_EQ(bot->DiveMovementConfig.MinimumTargetDistance, 2.0f);
    EXPECT_EQ(bot->StrafeMovementConfig.MinimumTargetDistance, 5.0f);
    EXPECT_FALSE(bot->CreateBabies);
    EXPECT_EQ(bot->NumberOfBabies, 3);
    EXPECT_EQ(archetype->GetComponent<CHealth>()->MaxHealth, 30.0f);
    // Equal to MaxHealth, so a new bot starts at full health.
    EXPECT_EQ(archetype->GetComponent<CHealth>()->Health, 30.0f);
    EXPECT_EQ(archetype->GetComponent<CRigidBody>()->GravityScale, 0.0f);
    EXPECT_EQ(archetype->GetComponent<CAITargeting>()->TargetAllegiance, aia_Friendly);
    const Handle<CAnimationController> animation = archetype->GetComponent<CAnimationController>();
    ASSERT_TRUE(animation.IsValid());
    EXPECT_TRUE(animation->GetSkeleton().IsValid());
    for (const char* clip : {"Anim_SpiderBot_Test", "Anim_SpiderBot_Awaken", "Anim_SpiderBot_Run", "Anim_SpiderBot_Attack"})
        EXPECT_TRUE(animation->GetAnimation(clip).IsValid()) << clip;
    const Handle<CModel> model = archetype->GetComponent<CModel>();
    ASSERT_TRUE(model.IsValid());
    EXPECT_TRUE(model->GetModel().IsValid());
    EXPECT_TRUE(model->GetMaterial("SpiderBot").IsValid());
}

TEST_F(SpiderBotContent, AWronglyTypedValueKeepsItsDefault)
{
    const Handle<Archetype> archetype = Resources::Load<Archetype>(
        "resources\\fixtures\\game\\WronglyTypedSpiderBot.archetype", "WronglyTypedSpiderBot", true,
        UniqueId::Generate());
    ASSERT_TRUE(archetype.IsValid());
    const Handle<CSpiderBot> bot = archetype->GetComponent<CSpiderBot>();
    ASSERT_TRUE(bot.IsValid());
    EXPECT_EQ(bot->NumberOfBabies, 3);
    // The shipped bot has false here, so this value can't have come from its archetype.
    EXPECT_TRUE(bot->CreateBabies);
    EXPECT_EQ(bot->ExplodeRadius, 7.5f);
    EXPECT_EQ(bot->StrafeMovementConfig.MovementSpeed, 20.0f);
}

TEST_F(SpiderBotContent, WithoutAnAwakeningClipTheBotIsAwakeForAtMostTwoFrames)
{
    // With targeting stopped, the target written by hand below stays as set for the rest of the
    // run.
    Disable("SAITargeting");
    const UniqueId bot = MakeBot({0, 1, 0});
    // Must happen before the bot wakes, and is asserted because with the clip still there the test
    // would time an ordinary awakening.
    ASSERT_TRUE(Of<CAnimationController>(bot)->RemoveAnimation("Anim_SpiderBot_Awaken"));
    // The bot joins the systems at the end of the first frame, so its machine is running by the
    // second.
    game.RunFrames(2);
    const Handle<CAITargeting> targeting = Of<CAITargeting>(bot);
    targeting->TargetAcquired = true;
    targeting->Target.Position = ZRV_Math::Vector3(10, 1, 0);
    // Kept in step with the positions: from (0, 1, 0) to (10, 1, 0) is 10, squared 100.
    targeting->Target.DistanceSquared = 100.0f;
    // Zero means not seen yet, which no probed frame can be mistaken for since two frames have
    // already run.
    unsigned awake = 0, strafeBegan = 0;
    bool clipAtAwake = true;
    // Captures this test's locals by reference, so it may only run while they live; TearDown
    // removes it before another frame is run.
    game.SetProbe([&](unsigned frame) {
        const StateMachine* machine = Machine(bot);
        if (awake == 0 && machine->GetStateBegin() == sbs_Awaken)
        {
            awake = frame;
            const Handle<CAnimationController> animation = Of<CAnimationController>(bot);
            // Sampled in the frame Awaken begins, because Strafe soon starts a clip of its own.
            // Any one sign of a clip makes it true.
            clipAtAwake = animation->GetCurrentAnimation().IsValid() || animation->Playing ||
                          animation->GetLoopEndPosition() != 0.0f;
        }
        // Keeps the first Strafe frame; later ones leave the value alone.
        strafeBegan = strafeBegan == 0 && machine->GetStateBegin() == sbs_Strafe ? frame : strafeBegan;
    });
    game.RunFrames(6);
    // Both must be set before the unsigned subtraction below. Awaken at frame 4 and Strafe at 5
    // give 1, whereas a Strafe before Awaken would wrap to a huge number and fail the upper bound.
    ASSERT_NE(awake, 0u);
    ASSERT_NE(strafeBegan, 0u);
    EXPECT_LE(strafeBegan - awake, 2u);
    EXPECT_GE(strafeBegan - awake, 1u);
    // Starting the missing clip left no clip, stopped, at 0.
    EXPECT_FALSE(clipAtAwake);
}
}
