// What the sentry's types record in the type store, the shipped sentry and its
// clips, and which entities may carry tag 0 (the shield attack shrinks every one).

#include "SentryYard.h"

#include "Core/Core_FileAttr.h"
#include "Core/Core_TypeInfoHash.h"
#include "Core/Resources/Core_Animation.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_UnitTag.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/NamedField.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace Vireo::Test
{
namespace
{
namespace fs = std::filesystem;

// One row of the registration table. The properties are listed in the order the type registers
// them, since the lists are compared element by element.
struct TypeCase
{
    const char* name;
    const char* file;
    std::vector<std::string> properties;
    int updateOrder; // -1 for a component
};

// Keeps only the named fields that also have a member property, in the order the type lists them.
// A field without one is left out.
std::vector<std::string> PropertiesOf(const Class& type)
{
    std::vector<std::string> names;
    for (const Handle<NamedField>& field : type.GetNamedFields())
        if (type.GetMemberProperty(field->GetName()).IsValid())
            names.push_back(field->GetName());
    return names;
}

// Adds nothing to SentryYard; it only gives these tests a suite name of their own.
class SentryContent : public SentryYard
{
};

// Checks each type through reflection alone, by its name. The orders also fix the flow within a
// frame: the state system at 10 runs before the attacks at 11 and the clips and sounds at 12, so
// these can act on a new state in the frame it begins.
TEST_F(SentryContent, TypesRegisterTheirSourcePropertiesAndOrder)
{
    const char* const root = "..\\..\\..\\..\\src\\Game\\";
    const std::vector<TypeCase> cases{
        {"CSentry", "C_Sentry",
         {"AttackMovementConfig", "ShieldMovementConfig", "TargetConfig", "ProximityChance", "ProximityRange",
          "ProximityGravityStrength", "ProximityCooldownTimerMax"},
         -1},
        {"CVortex", "C_Vortex", {"Strength", "ForceMax", "Radius", "Orbit", "OrbitStrength"}, -1},
        {"CSentryShield", "C_SentryShield", {}, -1},
        {"CSentryAttackShieldDebris", "C_SentryAttackShieldDebris", {}, -1},
        {"CSentryAttackShieldHitbox", "C_SentryAttackShieldHitbox", {}, -1},
        {"SVortex", "S_Vortex", {"DebugDraw"}, 100},
        {"SSentryHealth", "S_SentryHealth", {}, 8},
        {"SSentryState", "S_SentryState", {}, 10},
        {"SSentryProximityAttack", "S_SentryProximityAttack", {}, 11},
        {"SSentryAttackShield", "S_SentryAttackShield", {}, 11},
        {"SSentryAnimation", "S_SentryAnimation", {}, 12},
        {"SSentrySound", "S_SentrySound", {}, 12},
    };
    for (const TypeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Handle<Class> type = Reflection::GetType(c.name).DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        std::vector<std::string> properties = PropertiesOf(*type);
        // The table leaves "Enabled" out, so it is dropped here before the comparison; a type
        // without it is not affected.
        std::erase(properties, "Enabled");
        EXPECT_EQ(c.properties, properties);
        const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
        ASSERT_TRUE(file.IsValid());
        EXPECT_EQ(std::string(root) + c.file, file->GetFile());
        // Components carry -1 and have no system to look up. For the others the static cast relies
        // on the row naming a system type, as it checks nothing itself.
        if (c.updateOrder >= 0)
        {
            const System* system = static_cast<System*>(Core::GetSystem(*type).GetObject());
            ASSERT_NE(nullptr, system);
            EXPECT_EQ(c.updateOrder, int(system->GetUpdateOrder()));
        }
    }
}

// Only reading the unit tag lets the state system run ahead of targeting in its group.
TEST_F(SentryContent, TheStateSystemOnlyReadsTheUnits)
{
    const Handle<Class> type = Reflection::GetType("SSentryState").DynamicCast<Class>();
    const System* system = static_cast<System*>(Core::GetSystem(*type).GetObject());
    const System::ComponentTypeMap& types = system->GetComponentTypes();
    // Copied into a map from type hash to the read-only flag, so that single types can be looked
    // up.
    const std::map<std::uint32_t, bool> flags(types.begin(), types.end());
    // This has to be fatal: at() throws when the component is not in the map. True means the
    // system only reads the component, false that it writes it, as it does with CSentry.
    ASSERT_TRUE(flags.count(TypeInfoHash<CUnitTag>()));
    EXPECT_TRUE(flags.at(TypeInfoHash<CUnitTag>()));
    EXPECT_FALSE(flags.at(TypeInfoHash<CSentry>()));
}

// Looks at the archetype itself, before any sentry is made from it, so the values are the shipped
// ones and not those a running system has changed.
TEST_F(SentryContent, TheShippedSentryCarriesItsSettingsModelAndClips)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("Sentry");
    EXPECT_TRUE(archetype->GetTags().HasTag(50));
    EXPECT_FALSE(archetype->GetTags().HasTag(0));
    const Handle<CSentry> sentry = GameComponent<CSentry>(archetype, "CSentry");
    ASSERT_TRUE(sentry.IsValid());
    EXPECT_FLOAT_EQ(0.98f, sentry->ProximityChance);
    EXPECT_FLOAT_EQ(30.0f, sentry->ProximityRange);
    EXPECT_FLOAT_EQ(1.0f, sentry->ProximityCooldownTimerMax);
    EXPECT_EQ(UniqueId(0xFF), sentry->ShieldId);
    const Handle<CVortex> vortex = GameComponent<CVortex>(archetype, "CVortex");
    ASSERT_TRUE(vortex.IsValid());
    // At rest the vortex does not pull. The proximity attack raises strength and radius when it
    // starts.
    EXPECT_FLOAT_EQ(0.0f, vortex->Strength);
    EXPECT_FLOAT_EQ(10.0f, vortex->Radius);
    // The sentry belongs to the enemy side and looks for friendly units, so other sentries are not
    // among its targets.
    EXPECT_EQ(aia_Friendly, GameComponent<CAITargeting>(archetype, "CAITargeting")->TargetAllegiance);
    EXPECT_EQ(aia_Enemy, GameComponent<CUnitTag>(archetype, "CUnitTag")->Allegiance);
    EXPECT_FLOAT_EQ(0.0f, archetype->GetComponent<CRigidBody>()->GravityScale);
    EXPECT_EQ(rbt_Dynamic, archetype->GetComponent<CRigidBody>()->GetRigidBodyType());
    EXPECT_FLOAT_EQ(0.0f, archetype->GetComponent<CPointLight>()->GetIntensity());
    for (const char* name : {"CMidiController", "CSoundEmitter", "CCapsuleCollider", "CStateMachineManager",
                             "CAIMovement", "CHealth", "CDeathObject", "COrbSlot", "CDamageOnRelease",
                             "CAnimationObserver"})
        EXPECT_TRUE(archetype->GetComponent(name).IsValid()) << name;

    const Handle<CModel> model = archetype->GetComponent<CModel>();
    ASSERT_TRUE(model->GetModel().IsValid());
    // The glow is written to the material under the key "Shield". The mesh has to offer that key
    // and the material has to be a Phong one, otherwise only the point light would glow.
    const std::vector<std::string> keys = model->GetModel()->GetMaterialKeys();
    EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), "Shield"));
    EXPECT_TRUE(model->GetMaterial("Shield").DynamicCast<PhongMaterial>().IsValid());

    const Handle<CAnimationController> animation = archetype->GetComponent<CAnimationController>();
    EXPECT_TRUE(animation->GetSkeleton().IsValid());
    const std::pair<const char*, float> clips[] = {{"Anim_Sentry_AwakenExtended", 1.5f},
                                                   {"Anim_Sentry_Idle", 2.0f},
                                                   {"Anim_Sentry_ProximityAttack", 1.5f},
                                                   {"Anim_Sentry_Shield", 0.8f},
                                                   {"Anim_Sentry_TakeDamage", 0.5f}};
    for (const auto& [name, seconds] : clips)
    {
        SCOPED_TRACE(name);
        const Handle<Animation> clip = animation->GetAnimation(name);
        ASSERT_TRUE(clip.IsValid());
        // The length is measured from the clip's own start, so a clip that does not begin at 0 is
        // still measured correctly.
        EXPECT_NEAR(seconds, clip->GetEndPosition() - clip->GetStartPosition(), 1e-4f);
    }
    const Handle<Model> debris = Resources::Get<Model>("Mesh_ShieldAttackDebris");
    ASSERT_TRUE(debris.IsValid());
    // A valid handle alone would not show that the shard has any geometry to draw.
    EXPECT_GT(debris->GetPolyCount(), 0u);
}

// Every number in each "Tags" list of a file.
std::vector<int> TagsIn(const std::string& text)
{
    std::vector<int> tags;
    // Matches only where a bracketed list follows the key directly. In {"Tags": {"Tags": [0, 36]}}
    // the outer key is followed by a brace and is passed over, so the numbers are not read twice.
    static const std::regex list("\"Tags\"\\s*:\\s*\\[([^\\]]*)\\]");
    static const std::regex number("-?[0-9]+");
    for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it)
    {
        // The inner iterator keeps pointing into this string, so it needs a named copy that lives
        // through the loop.
        const std::string inside = (*it)[1];
        for (std::sregex_iterator n(inside.begin(), inside.end(), number); n != end; ++n)
            tags.push_back(std::stoi(n->str()));
    }
    return tags;
}

// Tag 0 is what the shrinking goes by, so another entity carrying it would shrink and vanish as
// well. The shipped files are searched first, then a running scene.
TEST_F(SentryContent, OnlyShieldDebrisCarriesTagZero)
{
    // The reader of the lists finds what it should.
    EXPECT_EQ((std::vector<int>{0, 36}), TagsIn("{\"Tags\": {\"Tags\": [ 0, 36 ]}}"));

    std::size_t files = 0;
    for (const char* folder : {"resources/archetypes", "resources/scenes"})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::vector<int> tags = TagsIn(text.str());
            EXPECT_EQ(tags.end(), std::find(tags.begin(), tags.end(), 0)) << entry.path();
            // Counted so that empty folders cannot let the search pass without having read
            // anything.
            ++files;
        }
    EXPECT_GE(files, 10u);

    // In play, the only tag-0 entities are the pieces a shield attack sheds.
    HandTargeting();
    MakePair();
    Settle();
    Request(sns_ShieldCharge);
    game.RunFrame();
    triggers = {"Shield_Hit"};
    // The marker takes the sentry into the hold, and the frames left over shed one piece each. Six
    // frames are too few for a piece to shrink away before it is counted.
    game.RunFrames(6);
    std::size_t pieces = 0;
    EntityTags debrisTag;
    debrisTag.AddTag(0);
    for (const Handle<Entity>& entity : Gameplay()->GetEntitiesWithTags(debrisTag))
    {
        EXPECT_EQ("SentryAttackShieldDebris", entity->GetName());
        ++pieces;
    }
    // Without this, a shield attack that shed nothing would pass, since the loop above would check
    // no entity.
    EXPECT_GT(pieces, 0u);
}
}
}
