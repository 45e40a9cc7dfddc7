// The AI settings records: registered defaults, properties that touch one
// field each, the unsaved detection flags and the random window's roll.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Game/AIAllegiance.h"
#include "Game/AIMovementConfig.h"
#include "Game/AIRandomWindow.h"
#include "Game/AITargetConfig.h"
#include "Game/GameLightGroups.h"
#include "Core/Core_Registration.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/Constructor.h"
#include "Reflection/Enum.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"
#include "Util/Random.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
// A holder of the two enumerations that files name by constant.
struct NamedSettings
{
    // These defaults are what the unknown-constant test expects to find kept after a failed read,
    // so changing them means changing that test.
    AIAllegiance Side = aia_Enemy;
    GameLightGroups Group = g_Sentry;
    float Speed = 1.0f;
};
}

// Stands outside the namespaces, hence the full type names. The property names given here are the
// keys that a JSON object must use.
VIREO_REGISTER_TYPE(Vireo::Test::NamedSettings, "VocabularyNamedSettings")
{
    AddValueLifetime();
    AddProperty("Side", &Vireo::Test::NamedSettings::Side);
    AddProperty("Group", &Vireo::Test::NamedSettings::Group);
    AddProperty("Speed", &Vireo::Test::NamedSettings::Speed);
}

namespace Vireo::Test
{
namespace
{
// A record built by its registered default constructor.
template <class T>
T BuiltByRegistration()
{
    const Handle<Class> type = KindOf<T>();
    // Raw storage for the registered constructor to build in. The separate record named built is
    // made the ordinary way and is what the caller gets if construction fails.
    alignas(T) unsigned char memory[sizeof(T)];
    T built;
    if (!type->GetDefaultConstructor()->Construct(Arguments(), memory))
    {
        ADD_FAILURE() << "no default constructor";
        return built;
    }
    // The array is only storage, so std::launder is needed to get a valid pointer to the T that
    // now lives in it.
    T* record = std::launder(reinterpret_cast<T*>(memory));
    built = *record;
    // Nothing else ends the life of an object built in raw storage, so the destructor is called by
    // hand, after the value has been copied out.
    record->~T();
    return built;
}

TEST(AIRecordDefaults, TheRegisteredConstructorsGiveTheTablesDefaults)
{
    // Each test here that uses reflection makes this call itself, so it can run alone or in any
    // order.
    Reflection::Initialize();
    const AIMovementConfig movement = BuiltByRegistration<AIMovementConfig>();
    EXPECT_EQ(20.0f, movement.MovementSpeed);
    EXPECT_EQ(2.0f, movement.Acceleration);
    EXPECT_EQ(5.0f, movement.MinimumTargetDistance);
    EXPECT_EQ(0.01f, movement.TurnSpeed);

    const AITargetConfig target = BuiltByRegistration<AITargetConfig>();
    EXPECT_EQ(3, target.DetectionFlags);
    EXPECT_EQ(20.0f, target.DistanceRadius);
    EXPECT_EQ(45.0f, target.VisionConeAngle);
    EXPECT_EQ(40.0f, target.VisionConeLength);
    EXPECT_EQ(1.0f, target.NoiseThreshold);
    EXPECT_EQ(100.0f, target.DisengageDistance);

    const AIRandomWindow window = BuiltByRegistration<AIRandomWindow>();
    EXPECT_EQ(0.0f, window.Min);
    // The largest finite float, so a default window has no practical upper limit.
    EXPECT_EQ(3.4028235e38f, window.Max);
    const AIRandomWindow given(-2.0f, 7.5f);
    EXPECT_EQ(-2.0f, given.Min);
    EXPECT_EQ(7.5f, given.Max);
}

// The floats of a record in declaration order, read by hand.
std::vector<float> FloatsOf(const AIMovementConfig& c)
{
    return {c.MovementSpeed, c.Acceleration, c.MinimumTargetDistance, c.TurnSpeed};
}
std::vector<float> FloatsOf(const AITargetConfig& c)
{
    // The flags are cast to fit among the floats and hold place 0, so a property that wrote to
    // them by mistake would show up.
    return {static_cast<float>(c.DetectionFlags), c.DistanceRadius, c.VisionConeAngle, c.VisionConeLength,
            c.NoiseThreshold, c.DisengageDistance};
}
std::vector<float> FloatsOf(const AIRandomWindow& c)
{
    return {c.Min, c.Max};
}

struct PropertyCase
{
    const char* Property;
    // Place of its field in FloatsOf.
    std::size_t Field;
};

// Writes 123.5 through each property and sees that only its field changed,
// and that the record still answers with its own type.
template <class T>
void ExpectEachPropertyTouchesOnlyItsField(const std::vector<PropertyCase>& cases)
{
    Reflection::Initialize();
    const Handle<Class> type = KindOf<T>();
    for (const PropertyCase& c : cases)
    {
        // A new record for each case keeps one write from hiding or adding to another.
        T record;
        std::vector<float> expected = FloatsOf(record);
        // For Acceleration, place 1, the movement defaults {20, 2, 5, 0.01} become {20, 123.5, 5,
        // 0.01}.
        expected[c.Field] = 123.5f;
        const Handle<MemberProperty> property = type->GetMemberProperty(c.Property);
        // A failed assertion returns from this function only: the remaining properties of this
        // type are skipped, but the caller goes on to the next type.
        ASSERT_TRUE(property.IsValid()) << c.Property;
        ASSERT_TRUE(property->Set(RefVariant(record), ValVariant(123.5f))) << c.Property;
        EXPECT_EQ(expected, FloatsOf(record)) << c.Property;
        EXPECT_EQ(123.5f, property->Get(RefVariant(record)).GetValue<float>()) << c.Property;
        EXPECT_EQ(type.Get(), record.GetType().Get()) << c.Property;
    }
}

TEST(AIRecordProperties, EachPropertyTouchesOnlyItsField)
{
    ExpectEachPropertyTouchesOnlyItsField<AIMovementConfig>(
        {{"MovementSpeed", 0}, {"Acceleration", 1}, {"MinimumTargetDistance", 2}, {"TurnSpeed", 3}});
    // Places start at 1 because the detection flags, which are not in this list, hold place 0.
    ExpectEachPropertyTouchesOnlyItsField<AITargetConfig>({{"DistanceRadius", 1},
                                                           {"VisionConeAngle", 2},
                                                           {"VisionConeLength", 3},
                                                           {"NoiseThreshold", 4},
                                                           {"DisengageDistance", 5}});
    ExpectEachPropertyTouchesOnlyItsField<AIRandomWindow>({{"Min", 0}, {"Max", 1}});
}

TEST(AIRecordProperties, DetectionFlagsTravelWithACopyButNeverWithAFile)
{
    Reflection::Initialize();
    AITargetConfig config;
    // Differs from the default of 3, so a copy that fell back to the default would be noticed.
    config.DetectionFlags = 1;
    const AITargetConfig copy(config);
    EXPECT_EQ(1, copy.DetectionFlags);
    AITargetConfig assigned;
    assigned = config;
    EXPECT_EQ(1, assigned.DetectionFlags);

    const Object saved = ToObject(RefVariant(config));
    EXPECT_TRUE(saved.FindChild(CStrRef("DetectionFlags")) == saved.ChildrenEnd());
    // Shows that the record really was written, so the missing flags are not just the result of an
    // empty object.
    EXPECT_FALSE(saved.FindChild(CStrRef("DistanceRadius")) == saved.ChildrenEnd());

    AITargetConfig loaded;
    FromObject(ParseJson(R"({"DetectionFlags": 0, "DistanceRadius": 8})"), RefVariant(loaded));
    // The file's 0 is ignored and the default stays, while DistanceRadius from the same object is
    // taken.
    EXPECT_EQ(3, loaded.DetectionFlags);
    EXPECT_EQ(8.0f, loaded.DistanceRadius);
}

TEST(AIRandomWindowRoll, HandsItsBoundsUnchangedToTheEngineGenerator)
{
    struct Case
    {
        const char* Name;
        AIRandomWindow Window;
    };
    // Reversed bounds are included because Roll must pass them on as they are, without sorting
    // them.
    const Case cases[] = {{"Default", AIRandomWindow()},
                          {"Reversed", AIRandomWindow(5.0f, 1.0f)},
                          {"Equal", AIRandomWindow(3.0f, 3.0f)},
                          {"Negative", AIRandomWindow(-4.0f, -2.0f)}};
    for (const Case& c : cases)
    {
        // The generator's state is shared, so all rolls are gathered first and the seed is then
        // set again. Drawing both series in turn would make each use up the other's numbers.
        Random::Seed(1234);
        std::vector<float> rolled;
        for (int i = 0; i < 200; ++i)
            rolled.push_back(c.Window.Roll());
        Random::Seed(1234);
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(Random::Float(c.Window.Min, c.Window.Max), rolled[static_cast<std::size_t>(i)]) << c.Name;

        // Puts reversed bounds in order for the range check: a window of 5 to 1 must give values
        // from 1 to 5, both ends allowed.
        const float low = std::fmin(c.Window.Min, c.Window.Max);
        const float high = std::fmax(c.Window.Min, c.Window.Max);
        for (float value : rolled)
        {
            // The default window reaches the largest float, where careless scaling could overflow
            // to infinity.
            EXPECT_TRUE(std::isfinite(value)) << c.Name;
            EXPECT_GE(value, low) << c.Name;
            EXPECT_LE(value, high) << c.Name;
        }
    }

    // The default window spans the whole positive float range, not a sliver of it.
    Random::Seed(99);
    float largest = 0.0f;
    for (int i = 0; i < 200; ++i)
        largest = std::fmax(largest, AIRandomWindow().Roll());
    // The bound is a little under a third of the default maximum of about 3.4e38, and the fixed
    // seed makes the result repeatable.
    EXPECT_GT(largest, 1.0e38f);
    EXPECT_EQ(3.0f, AIRandomWindow(3.0f, 3.0f).Roll());
}

TEST(AIAllegianceNames, ValuesAreSavedAndReadByConstantName)
{
    Reflection::Initialize();
    AIAllegiance side = aia_Friendly;
    const Object saved = ToObject(RefVariant(side));
    EXPECT_EQ("aia_Friendly", saved.GetString());
    // Starts from another constant so that the read has a visible effect.
    AIAllegiance loaded = aia_Neutral;
    EXPECT_TRUE(FromObject(ParseJson(R"("aia_Enemy")"), RefVariant(loaded)));
    EXPECT_EQ(aia_Enemy, loaded);
}

TEST(AIRecordNames, AnUnknownConstantIsReportedWithItsMemberAndTheValueKept)
{
    Reflection::Initialize();
    NamedSettings settings;
    ::testing::internal::CaptureStderr();
    const bool read =
        FromObject(ParseJson(R"({"Side": "aia_Traitor", "Group": "g_Nowhere", "Speed": 4})"), RefVariant(settings));
    const std::string report = ::testing::internal::GetCapturedStderr();
    // Two of the three members fail, yet Speed still becomes 4 and both failures are reported, so
    // reading goes on past the first error.
    EXPECT_FALSE(read);
    EXPECT_EQ(aia_Enemy, settings.Side);
    EXPECT_EQ(g_Sentry, settings.Group);
    EXPECT_EQ(4.0f, settings.Speed);
    EXPECT_NE(std::string::npos, report.find("'Side'")) << report;
    EXPECT_NE(std::string::npos, report.find("'Group'")) << report;
}
}
}
