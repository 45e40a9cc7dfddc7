// What the vocabulary's registrations record, read back from the type store
// and compared with the tables of the stored names.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Core/Core_FileAttr.h"
#include "Core/Core_Registration.h"
#include "Core/Core_TriggerEventAttr.h"
#include "Game/AIAllegiance.h"
#include "Game/AIMovementConfig.h"
#include "Game/AIRandomWindow.h"
#include "Game/AITargetConfig.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_AIMovement.h"
#include "Game/C_DeathObject.h"
#include "Game/C_Exp.h"
#include "Game/C_ExperiencePoint.h"
#include "Game/C_GameManager.h"
#include "Game/C_TimedDeath.h"
#include "Game/C_TransitionOrb.h"
#include "Game/DeathEvent.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "Game/EntityTagsAttr.h"
#include "Game/ExplosionEvent.h"
#include "Game/GameChannels.h"
#include "Game/GameEntityTags.h"
#include "Game/GameEvents.h"
#include "Game/GameLightGroups.h"
#include "Game/PlayerSpawnEvent.h"
#include "Game/PlayerTags.h"
#include "Game/S_TimedDeath.h"
#include "Game/StringEvent.h"
#include "Game/TorchEvent.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/Constructor.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Reflection.h"
#include "../core/RegistrationProbe.h"

namespace Vireo::Test
{
namespace
{
using Members = std::vector<std::pair<std::string, std::string>>;

// One row of expected values for a registered class.
// RecordsSizeBaseConstructorsPropertiesAndSourceFile looks the class up by Name and compares the
// rest with what the type store holds.
struct ClassCase
{
    // Serves as the lookup key, as the expected argument type of the copy constructor and as the
    // test's name suffix, so it must match the registered name exactly.
    const char* Name;
    // Filled with sizeof, so a change to the class's members needs no edit here.
    std::size_t Size;
    // Registered name of the one base; empty for none.
    const char* Base;
    // Argument count of each constructor in order (the default one counts 0).
    std::vector<std::size_t> Constructors;
    // Registered properties in order: name, registered type name.
    Members Properties;
    // The stored source path; null for none.
    const char* File;
};

// Names the case in test listings.
inline void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.Name; }

class VocabularyClassTest : public ::testing::TestWithParam<ClassCase>
{
protected:
    // Only the type store is read, so reflection is initialized without starting Core. Each suite
    // and each plain test does this for itself and can therefore be run alone through a filter.
    static void SetUpTestSuite() { Reflection::Initialize(); }
};

TEST_P(VocabularyClassTest, RecordsSizeBaseConstructorsPropertiesAndSourceFile)
{
    const ClassCase& c = GetParam();
    // The cast gives an invalid handle when the name belongs to something other than a class, so
    // the assertion below catches a wrong kind of type as well as a missing one.
    const Handle<Class> type = Reflection::GetType(c.Name).DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid()) << c.Name;
    EXPECT_EQ(c.Size, type->GetSize());

    const auto& bases = type->i_GetBaseEntries();
    // No base is written as an empty string, not as null, because this line reads the first
    // character.
    if (c.Base[0] == '\0')
    {
        EXPECT_TRUE(bases.empty());
    }
    else
    {
        // A fatal check, since the lines after it index the first entry.
        ASSERT_EQ(1u, bases.size());
        EXPECT_EQ(std::string(c.Base), bases[0].Base->GetName());
        // The base part lies at the very start of the object, so the address of the object is also
        // that of its base.
        EXPECT_EQ(0, bases[0].Offset);
    }

    // Compares the argument counts in registration order: {0, 1} is a default constructor followed
    // by one that takes a single argument.
    EXPECT_EQ(c.Constructors, ConstructorArities(*type));
    for (const auto& constructor : type->GetConstructors())
    {
        // A constructor with one argument has to be the copy constructor, so its argument type
        // must carry the class's own name. A converting constructor, say from float, would fail
        // here.
        if (constructor->GetArgumentTypes().size() == 1 && !constructor->IsDefault())
        {
            EXPECT_EQ(std::string(c.Name), constructor->GetArgumentTypes()[0]->GetName());
        }
    }
    EXPECT_TRUE(type->GetDestructor().IsValid());

    Members properties;
    // Walks the named fields to get the order and looks each one up again by name to get its data
    // type. Fields that are not member properties are passed over.
    for (const Handle<NamedField>& field : type->GetNamedFields())
    {
        const Handle<MemberProperty> property = type->GetMemberProperty(field->GetName());
        if (property.IsValid())
            properties.emplace_back(field->GetName(), property->GetDataType()->GetName());
    }
    // The whole lists are compared, so a missing, extra, renamed, retyped or reordered property
    // fails.
    EXPECT_EQ(c.Properties, properties);

    const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
    // The source path also decides the attribute count: a class without one must have no
    // attributes at all, and a class with one must have the FileAttr and nothing else.
    if (c.File == nullptr)
    {
        EXPECT_FALSE(file.IsValid());
        EXPECT_TRUE(type->GetAttributes().empty());
    }
    else
    {
        ASSERT_TRUE(file.IsValid());
        EXPECT_EQ(std::string(c.File), file->GetFile());
        EXPECT_EQ(1u, type->GetAttributes().size());
    }
}

// Event records derive from Event and list only the properties they add; members they inherit,
// such as Id and Channels, do not appear in their rows. None of them stores a source path. The
// lambda at the end turns Name into the test's suffix, which GoogleTest limits to letters, digits
// and underscores and requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    EventRecords, VocabularyClassTest,
    ::testing::Values(
        ClassCase{"StringEvent", sizeof(StringEvent), "Event", {0, 1}, {{"StringID", "string"}}, nullptr},
        ClassCase{"PlayerSpawnEvent", sizeof(PlayerSpawnEvent), "Event", {0, 1},
                  {{"PlayerEntity", "Handle<Entity>"}}, nullptr},
        ClassCase{"ExplosionEvent", sizeof(ExplosionEvent), "Event", {0, 1},
                  {{"Position", "Vector3"}, {"Magnitude", "float"}, {"Radius", "float"}}, nullptr},
        ClassCase{"DeathEvent", sizeof(DeathEvent), "Event", {0, 1},
                  {{"Position", "Vector3"}, {"EntityTags", "EntityTags"}}, nullptr},
        ClassCase{"TorchEvent", sizeof(TorchEvent), "Event", {0, 1}, {{"TorchEntity", "Handle<Entity>"}}, nullptr},
        ClassCase{"ArenaMidiEvent", sizeof(ArenaMidiEvent), "Event", {0, 1},
                  {{"ParamFloat", "float"}, {"ParamChar", "unsigned char"}}, nullptr},
        ClassCase{"EnemyWaveCompositionEvent", sizeof(EnemyWaveCompositionEvent), "Event", {0, 1},
                  {{"OldCompositionId", "int"},
                   {"NewCompositionId", "int"},
                   {"OldTrackId", "int"},
                   {"NewTrackId", "int"},
                   {"BeatId", "int"}},
                  nullptr}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.Name); });

// Plain records with no base and no source path. AIMovementConfig appears again below as the data
// type of CAIMovement's Config property.
INSTANTIATE_TEST_SUITE_P(
    AIRecords, VocabularyClassTest,
    ::testing::Values(ClassCase{"AIMovementConfig", sizeof(AIMovementConfig), "", {0, 1},
                                {{"MovementSpeed", "float"},
                                 {"Acceleration", "float"},
                                 {"MinimumTargetDistance", "float"},
                                 {"TurnSpeed", "float"}},
                                nullptr},
                      ClassCase{"AITargetConfig", sizeof(AITargetConfig), "", {0, 1},
                                {{"DistanceRadius", "float"},
                                 {"VisionConeAngle", "float"},
                                 {"VisionConeLength", "float"},
                                 {"NoiseThreshold", "float"},
                                 {"DisengageDistance", "float"}},
                                nullptr},
                      ClassCase{"AIRandomWindow", sizeof(AIRandomWindow), "", {0, 1},
                                {{"Min", "float"}, {"Max", "float"}}, nullptr}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.Name); });

// Each row here has a source path, stored with backslashes and without a file extension; the
// doubled backslashes are only C++ escapes. STimedDeath is the exception among the components: its
// base is System and it has a default constructor but no copy constructor. An empty property list,
// as for CGameManager, states that no member property is registered.
INSTANTIATE_TEST_SUITE_P(
    Components, VocabularyClassTest,
    ::testing::Values(
        ClassCase{"CAIMovement", sizeof(CAIMovement), "Component", {0, 1}, {{"Config", "AIMovementConfig"}},
                  "..\\..\\..\\..\\src\\Game\\C_AIMovement"},
        ClassCase{"CTimedDeath", sizeof(CTimedDeath), "Component", {0, 1},
                  {{"TimeLeft", "float"}, {"LifeTime", "float"}, {"ResetTimer", "bool"}},
                  "..\\..\\..\\..\\src\\Game\\C_TimedDeath"},
        ClassCase{"STimedDeath", sizeof(STimedDeath), "System", {0}, {}, "..\\..\\..\\..\\src\\Game\\S_TimedDeath"},
        ClassCase{"CDeathObject", sizeof(CDeathObject), "Component", {0, 1},
                  {{"EndScaleMultiplier", "Vector3"},
                   {"FaceSeparationMax", "float"},
                   {"DeathTimerMax", "float"},
                   {"LightEnabled", "bool"},
                   {"LightColor", "Vector3"},
                   {"LightIntensityMax", "float"},
                   {"LightRadiusMax", "float"}},
                  "..\\..\\..\\..\\src\\Game\\C_DeathObject"},
        ClassCase{"CGameManager", sizeof(CGameManager), "Component", {0, 1}, {},
                  "..\\..\\..\\..\\src\\Game\\C_GameManager"},
        ClassCase{"CExp", sizeof(CExp), "Component", {0, 1}, {{"sleepTime", "float"}},
                  "..\\..\\..\\..\\src\\Game\\C_Exp"},
        ClassCase{"CExperiencePoint", sizeof(CExperiencePoint), "Component", {0, 1}, {},
                  "..\\..\\..\\..\\src\\Game\\C_ExperiencePoint"},
        ClassCase{"CTransitionOrb", sizeof(CTransitionOrb), "Component", {0, 1}, {{"InputStrength", "float"}},
                  "..\\..\\..\\..\\src\\Game\\C_TransitionOrb"}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.Name); });

// One row of expected values for a registered enumeration, looked up by Name.
struct EnumCase
{
    const char* Name;
    // Registered name of the underlying type. Both int and unsigned int occur, so it has to be
    // given for each row.
    const char* IntegralType;
    // Constants in registration order with their values.
    std::vector<std::pair<std::string, long long>> Constants;
    // Whether the enumeration carries EntityTagsAttr, which marks its constants as names for
    // entity tags.
    bool TagNames;
    // The stored source path; null when the enumeration has no FileAttr.
    const char* File;
};

// Names the case in test listings.
inline void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.Name; }

class VocabularyEnumTest : public ::testing::TestWithParam<EnumCase>
{
protected:
    // Run once before the first case of this suite, as GetParam's rows are looked up in the type
    // store by name.
    static void SetUpTestSuite() { Reflection::Initialize(); }
};

TEST_P(VocabularyEnumTest, RecordsIntegralTypeConstantsInOrderAndAttributes)
{
    const EnumCase& c = GetParam();
    const Handle<Enum> type = Reflection::GetType(c.Name).DynamicCast<Enum>();
    // Fatal, because everything below dereferences the handle. A class registered under the same
    // name would also end the test here.
    ASSERT_TRUE(type.IsValid()) << c.Name;
    // Four bytes for int and unsigned int alike. DefaultConstantOf relies on this when it builds a
    // value in an unsigned int.
    EXPECT_EQ(4u, type->GetSize());
    // The lambda is called on the spot to gather the argument counts in order. A default
    // constructor is counted as 0 whatever its argument list says, giving {0, 1} for default and
    // copy.
    EXPECT_EQ(std::vector<std::size_t>({0, 1}), [&] {
        std::vector<std::size_t> arities;
        for (const auto& constructor : type->GetConstructors())
            arities.push_back(constructor->IsDefault() ? 0 : constructor->GetArgumentTypes().size());
        return arities;
    }());
    EXPECT_TRUE(type->GetDestructor().IsValid());
    ASSERT_TRUE(type->GetIntegralType().IsValid());
    EXPECT_EQ(std::string(c.IntegralType), type->GetIntegralType()->GetName());

    // Collected in registration order, which is not the order of the values: tag_DamageNormal is
    // 14 but follows tag_BeaconSprite, which is 17.
    std::vector<std::pair<std::string, long long>> constants;
    for (const Handle<EnumConstant>& constant : type->GetConstantsInOrder())
    {
        constants.emplace_back(constant->GetName(), constant->GetNumber());
        // The one constant with an attribute. TorchActivatedOffersTheTorchRecordToTriggers checks
        // what it carries.
        if (constant->GetName() != "Torch Activated")
        {
            EXPECT_TRUE(constant->GetAttributes().empty()) << constant->GetName();
        }
    }
    EXPECT_EQ(c.Constants, constants);

    EXPECT_EQ(c.TagNames, type->GetAttribute<EntityTagsAttr>().IsValid());
    const Handle<FileAttr> file = type->GetAttribute<FileAttr>();
    // Holds in both directions: a path that is expected must be there, and one that is not
    // expected must be absent.
    EXPECT_EQ(c.File != nullptr, file.IsValid());
    // The check above does not end the test when it fails, so the handle is tested again before it
    // is used.
    if (c.File != nullptr && file.IsValid())
    {
        EXPECT_EQ(std::string(c.File), file->GetFile());
    }
    // The two known attributes must account for the whole count: 2 for GameEntityTags and
    // PlayerTags, 0 for the other rows. An attribute of another kind fails here.
    EXPECT_EQ((c.TagNames ? 1u : 0u) + (c.File ? 1u : 0u), type->GetAttributes().size());
}

// The order of the constants in each row is part of the expectation, so a new constant belongs at
// the place where it is registered and not where its value would sort. GameChannels is registered
// without constants. The ArenaObjectTypes values above zero are the single bits 1, 2, 4 and 8, so
// several kinds fit into one mask.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, VocabularyEnumTest,
    ::testing::Values(
        EnumCase{"GameEntityTags",
                 "unsigned int",
                 {{"tag_SentryShieldAttackDebris", 0},
                  {"tag_SentryShieldAttack", 1},
                  {"tag_SentryShield", 2},
                  {"tag_TurretBase", 3},
                  {"tag_Projectile", 4},
                  {"tag_Environment", 5},
                  {"tag_Damageable", 6},
                  {"tag_OrbSlot", 7},
                  {"tag_Orb", 8},
                  {"tag_DoorOpener", 9},
                  {"tag_Torch", 10},
                  {"tag_PlayerPodLight", 11},
                  {"tag_PlayerDeathPlane", 12},
                  {"tag_OrbWalls", 13},
                  {"tag_Beacon", 15},
                  {"tag_Monolith", 16},
                  {"tag_BeaconSprite", 17},
                  {"tag_DamageNormal", 14},
                  {"tag_GodRayPos", 18},
                  {"tag_VisualizerLight", 19},
                  {"tag_VisualizerEdgeLight", 20},
                  {"tag_VisualizerMain", 21},
                  {"tag_Targetable", 50},
                  {"tag_Player", 100},
                  {"tag_OrbTrail", 22},
                  {"tag_OrbTarget", 23},
                  {"tag_Attractable", 24},
                  {"tag_ArenaObject", 25},
                  {"tag_ArenaTransitionOrigin", 26},
                  {"tag_ArenaVortex", 27},
                  {"tag_ArenaLightCore", 28},
                  {"tag_GameplayVisualizer", 29},
                  {"tag_SpiderBot", 30},
                  {"tag_Titlescreen", 31},
                  {"tag_TitlescreenPrompt", 32},
                  {"tag_VisualizerInGame", 33},
                  {"tag_Credit", 35},
                  {"tag_CamTrackNode", 34},
                  {"tag_Exp", 36}},
                 true,
                 "..\\..\\..\\..\\src\\Game\\GameEntityTags"},
        EnumCase{"PlayerTags", "unsigned int", {{"pt_TargetLockOn", 1000}}, true,
                 "..\\..\\..\\..\\src\\Game\\PlayerTags"},
        EnumCase{"GameLightGroups",
                 "unsigned int",
                 {{"g_Global", 0}, {"g_SpiderBot", 1}, {"g_Sentry", 2}, {"g_Player", 3}},
                 false,
                 nullptr},
        EnumCase{"GameChannels", "int", {}, false, nullptr},
        EnumCase{"AIAllegiance", "int", {{"aia_Neutral", 0}, {"aia_Friendly", 1}, {"aia_Enemy", 2}}, false, nullptr},
        EnumCase{"GameEvents", "unsigned int", {{"Torch Activated", 12}}, false, nullptr},
        EnumCase{"ArenaObjectTypes", "unsigned int",
                 {{"aot_None", 0}, {"aot_Turret", 1}, {"aot_SpiderBot", 2}, {"aot_Pillar", 4}, {"aot_Sentry", 8}},
                 false, nullptr},
        EnumCase{"ArenaWaveConditions", "unsigned int", {{"awc_None", 0}, {"awc_EnemiesCleared", 1}}, false, nullptr},
        EnumCase{"ArenaMidiCommands", "unsigned int", {{"amc_CenterLight_Pulse", 0}}, false, nullptr}),
    [](const ::testing::TestParamInfo<EnumCase>& info) { return std::string(info.param.Name); });

// One reverse lookup, from a number to the name of its constant.
struct LookupCase
{
    const char* Enum;
    // Wide enough to hold the values of int and of unsigned int enumerations without a change of
    // sign.
    long long Value;
    // The constant's name; empty for none.
    const char* Expected;
};

// Names the case in test listings.
inline void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.Enum << ' ' << c.Value; }

class VocabularyLookupTest : public ::testing::TestWithParam<LookupCase>
{
protected:
    // The lookups need the registered enumerations, so reflection is initialized before the first
    // case.
    static void SetUpTestSuite() { Reflection::Initialize(); }
};

TEST_P(VocabularyLookupTest, FindsTheConstantOfAnIntegralValue)
{
    const LookupCase& c = GetParam();
    const Handle<Enum> type = Reflection::GetType(c.Enum).DynamicCast<Enum>();
    ASSERT_TRUE(type.IsValid());
    // A value without a constant gives an invalid handle, which the next line turns into an empty
    // string to match the empty Expected of such rows.
    const Handle<EnumConstant> found = type->GetConstantByIntegralValue(c.Value);
    EXPECT_EQ(std::string(c.Expected), found.IsValid() ? found->GetName() : std::string());
}

// Covers first, middle and missing values. In GameEntityTags 37 is one past tag_Exp and falls in
// the gap before 50. The value 1000 is found in PlayerTags but not in GameEntityTags, so each
// enumeration searches only its own constants. The mask 9 = 8 + 1 has no name although both of its
// bits do. No name generator is passed, so these cases are numbered and PrintTo tells them apart.
INSTANTIATE_TEST_SUITE_P(Values, VocabularyLookupTest,
                         ::testing::Values(LookupCase{"GameEntityTags", 14, "tag_DamageNormal"},
                                           LookupCase{"GameEntityTags", 50, "tag_Targetable"},
                                           LookupCase{"GameEntityTags", 0, "tag_SentryShieldAttackDebris"},
                                           LookupCase{"GameEntityTags", 37, ""},
                                           LookupCase{"GameEntityTags", 1000, ""},
                                           LookupCase{"PlayerTags", 0, ""},
                                           LookupCase{"PlayerTags", 1000, "pt_TargetLockOn"},
                                           LookupCase{"GameLightGroups", 2, "g_Sentry"},
                                           LookupCase{"GameLightGroups", 4, ""},
                                           LookupCase{"GameChannels", 0, ""},
                                           LookupCase{"GameChannels", 1, ""},
                                           LookupCase{"AIAllegiance", 1, "aia_Friendly"},
                                           LookupCase{"AIAllegiance", 3, ""},
                                           LookupCase{"GameEvents", 12, "Torch Activated"},
                                           LookupCase{"GameEvents", 13, ""},
                                           LookupCase{"ArenaObjectTypes", 8, "aot_Sentry"},
                                           // A turret and sentry mask is no single kind.
                                           LookupCase{"ArenaObjectTypes", 9, ""},
                                           LookupCase{"ArenaWaveConditions", 1, "awc_EnemiesCleared"},
                                           LookupCase{"ArenaWaveConditions", 2, ""}));

// A value built by an enumeration's registered default constructor, named by its constant.
std::string DefaultConstantOf(const char* name)
{
    const Handle<Enum> type = Reflection::GetType(name).DynamicCast<Enum>();
    // Starts with a value that no listed constant has, so a constructor that wrote nothing could
    // not pass for one that wrote zero wherever zero has a name.
    unsigned int value = 0xDEADBEEFu;
    // The constructor builds straight into value, which must therefore be as large as the
    // enumeration. Failure returns a text of its own, because an empty string already means that
    // the value has no constant.
    if (!type.IsValid() || !type->GetDefaultConstructor()->Construct(Arguments(), &value))
        return "(not built)";
    // Widening from unsigned keeps the number positive, as the lookup takes a long long.
    const Handle<EnumConstant> constant = type->GetConstantByIntegralValue(static_cast<long long>(value));
    return constant.IsValid() ? constant->GetName() : std::string();
}

// The default is the number zero, not the first constant. PlayerTags starts at 1000 and GameEvents
// has only 12, so their default values have no name and give an empty string.
TEST(VocabularyRegistration, ADefaultValueIsZero)
{
    Reflection::Initialize();
    EXPECT_EQ("tag_SentryShieldAttackDebris", DefaultConstantOf("GameEntityTags"));
    EXPECT_EQ("", DefaultConstantOf("PlayerTags"));
    EXPECT_EQ("g_Global", DefaultConstantOf("GameLightGroups"));
    EXPECT_EQ("aia_Neutral", DefaultConstantOf("AIAllegiance"));
    EXPECT_EQ("", DefaultConstantOf("GameEvents"));
    EXPECT_EQ("aot_None", DefaultConstantOf("ArenaObjectTypes"));
    EXPECT_EQ("awc_None", DefaultConstantOf("ArenaWaveConditions"));
    EXPECT_EQ("amc_CenterLight_Pulse", DefaultConstantOf("ArenaMidiCommands"));
}

TEST(VocabularyRegistration, TorchActivatedOffersTheTorchRecordToTriggers)
{
    Reflection::Initialize();
    const Handle<Enum> events = Reflection::GetType("GameEvents").DynamicCast<Enum>();
    ASSERT_TRUE(events.IsValid());
    // Looked up by the registered text, which has a space in it and so cannot be a C++ identifier.
    const Handle<EnumConstant> torch = events->GetConstantByName("Torch Activated");
    ASSERT_TRUE(torch.IsValid());
    ASSERT_EQ(1u, torch->GetAttributes().size());
    const Handle<TriggerEventAttr> attribute = torch->GetAttribute<TriggerEventAttr>();
    ASSERT_TRUE(attribute.IsValid());
    // The attribute refers to the event class through a handle, which must be valid before its
    // name is read.
    ASSERT_TRUE(attribute->EventClass.IsValid());
    EXPECT_EQ("TorchEvent", attribute->EventClass->GetName());
    EXPECT_EQ("Torch", attribute->Category);
    EXPECT_EQ("A torch is activated.", attribute->Text);
}

// Running a registration body again over its built type changes nothing.
template <class T>
std::pair<std::size_t, std::size_t> BuildAgain()
{
    // KindOf hands back the type that is already registered, so the count taken next is the one
    // before the second run.
    const Handle<StaticKind<T>> type = KindOf<T>();
    const std::size_t attributes = type->GetAttributes().size();
    // Calls the registration body directly, without going through Reflection::Initialize.
    TypeModifier<T>(type).i_Register();
    // The count before comes first and the count after second, the order in which the caller
    // unpacks them.
    return {attributes, type->GetAttributes().size()};
}

// Registration bodies have to be repeatable: a second run must find what the first one added and
// leave it alone, or constants, fields, constructors and attributes would pile up on the type.
TEST(VocabularyRegistration, BuildingATypeTwiceAddsNothing)
{
    Reflection::Initialize();
    const auto constantsOf = [](const Handle<Enum>& type) { return type->GetConstantsInOrder().size(); };
    // These counts have to be taken before the loop below, which runs the registration bodies
    // again.
    const std::size_t tags = constantsOf(KindOf<GameEntityTags>());
    const std::size_t groups = constantsOf(KindOf<GameLightGroups>());
    const std::size_t events = constantsOf(KindOf<GameEvents>());
    const std::size_t deathFields = KindOf<DeathEvent>()->GetNamedFields().size();
    const std::size_t deathConstructors = KindOf<DeathEvent>()->GetConstructors().size();

    // The braced list is built in full before the loop body starts, so all six types have been
    // registered again by the time the first pair is compared. The pairs cover attributes only;
    // constants, fields and constructors are compared after the loop.
    for (const auto& [before, after] : {BuildAgain<GameEntityTags>(), BuildAgain<PlayerTags>(),
                                        BuildAgain<GameLightGroups>(), BuildAgain<GameEvents>(),
                                        BuildAgain<DeathEvent>(), BuildAgain<CAIMovement>()})
        EXPECT_EQ(before, after);

    EXPECT_EQ(tags, constantsOf(KindOf<GameEntityTags>()));
    EXPECT_EQ(groups, constantsOf(KindOf<GameLightGroups>()));
    EXPECT_EQ(events, constantsOf(KindOf<GameEvents>()));
    // The attribute on a constant is kept apart from those on its enumeration, so BuildAgain does
    // not count it and it needs its own check.
    EXPECT_EQ(1u, KindOf<GameEvents>()->GetConstantByName("Torch Activated")->GetAttributes().size());
    EXPECT_EQ(deathFields, KindOf<DeathEvent>()->GetNamedFields().size());
    EXPECT_EQ(deathConstructors, KindOf<DeathEvent>()->GetConstructors().size());
}

// Goes through every registered type and not just the ones listed above, so an EntityTagsAttr put
// on any further type fails the test.
TEST(VocabularyRegistration, OnlyTheTwoTagEnumerationsNameEntityTags)
{
    Reflection::Initialize();
    std::vector<std::string> carriers;
    for (const auto& type : Reflection::GetTypes())
        if (type->GetAttribute<EntityTagsAttr>().IsValid())
            carriers.push_back(type->GetName());
    // Sorted so that the result does not depend on the order in which GetTypes lists the types.
    std::sort(carriers.begin(), carriers.end());
    EXPECT_EQ(std::vector<std::string>({"GameEntityTags", "PlayerTags"}), carriers);

    // The attribute takes enumerations only.
    EXPECT_FALSE(KindOf<CTimedDeath>()->AddAttribute<EntityTagsAttr>());
    // The refused call must also leave nothing behind. CTimedDeath is shared by the whole program,
    // and an attribute left on it would show up in other tests that count its attributes.
    EXPECT_FALSE(KindOf<CTimedDeath>()->GetAttribute<EntityTagsAttr>().IsValid());
}
}
}
