// The level objects' components as files see them: the keys written, in
// order, their defaults, what a file sets and what a copy carries.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/C_AmbientFx.h"
#include "Game/C_Destructable.h"
#include "Game/C_Levitate.h"
#include "Game/C_PrototypeDoors.h"
#include "Game/C_PrototypeHinges.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Takes five components through the reflection layer along two paths and compares their fields.
// Saved turns a component into a serialized Object whose child names are its keys, and FromObject
// applies such an object to a newly built component. Copied goes through Clone instead. The paths
// differ on purpose: serialization carries registered fields only, so run-time fields such as
// ElapsedTime fall back to their defaults, while a clone carries those too.
std::vector<std::string> SavedNames(const Object& saved)
{
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName().c_str());
    return names;
}

// The component is taken by value so that a temporary such as CLevitate() becomes a named object
// that RefVariant can be built on. It lives until ToObject has returned.
template <class T>
Object Saved(T component)
{
    return ToObject(RefVariant(component));
}

template <class T>
T Copied(const T& component)
{
    // The clone belongs to the caller and is released through New::Destroy, not delete, so the
    // pointer carries its own deleter. The cast is unchecked and relies on Clone making the same
    // type as the component it is called on.
    std::unique_ptr<T, void (*)(T*)> clone(static_cast<T*>(component.Clone()), [](T* c) { New::Destroy(c); });
    // The result is copy-constructed before the clone is destroyed, so a field lost by either
    // Clone or T's copy constructor shows up in the tests that use this.
    return T(*clone);
}

class LevelObjectRecords : public VocabularyFixture
{
};
}

TEST_F(LevelObjectRecords, EachComponentWritesItsRegisteredKeysInOrder)
{
    struct Case
    {
        const char* name;
        Object saved;
        std::vector<std::string> keys;
    };
    // The key lists hold registered fields only. CDestructable's GraceTimer and BreakTimer are
    // missing from its row, and the load test below depends on that.
    const std::vector<Case> cases = {
        {"CLevitate", Saved(CLevitate()), {"Enabled", "Amplitude", "Speed", "Offset"}},
        {"CAmbientFx", Saved(CAmbientFx()),
         {"Enabled", "UpdateIntensity", "Intensity1", "Intensity2", "UpdateColor", "RollHSVColor", "Color1", "Color2",
          "UpdateScale", "MakeScale1", "MakeScale2", "Scale1", "Scale2", "UpdatePosition", "MakePos1", "MakePos2",
          "Pos1", "Pos2", "speed", "SinOffset"}},
        {"CDestructable", Saved(CDestructable()),
         {"Enabled", "BabyCount", "BabyBabyCount", "ExplosionStrength"}},
        {"CPrototypeDoors", Saved(CPrototypeDoors()), {"Enabled", "OpenSpeed", "Opened", "DoorNum"}},
        {"CPrototypeHinges", Saved(CPrototypeHinges()), {"Enabled"}},
    };
    for (const Case& c : cases)
    {
        // Whole vectors are compared, so a missing, extra or reordered key fails, not just a
        // renamed one.
        EXPECT_EQ(c.keys, SavedNames(c.saved)) << c.name;
        // The name in the table is plain text with no tie to the C++ type built beside it, so a
        // lookup has to show that a type is registered under it.
        const Handle<Class> type = Reflection::GetType(c.name).StaticCast<Class>();
        EXPECT_TRUE(type.IsValid()) << c.name;
    }
}

TEST_F(LevelObjectRecords, NewComponentsStartWithTheirDefaults)
{
    const CLevitate levitate;
    EXPECT_EQ(Vector3(1, 1, 1), levitate.StartPosition);
    EXPECT_EQ(10.0f, levitate.Amplitude);
    EXPECT_EQ(1.0f, levitate.Speed);
    EXPECT_EQ(1.0f, levitate.Offset);

    const CAmbientFx fx;
    // The flags are joined into one check, so a failure says that one of them is set but not
    // which.
    EXPECT_FALSE(fx.UpdateIntensity || fx.UpdateColor || fx.RollHSVColor || fx.UpdateScale || fx.UpdatePosition);
    EXPECT_TRUE(fx.MakeScale1 && fx.MakeScale2 && fx.MakePos1 && fx.MakePos2);
    EXPECT_EQ(1.0f, fx.Intensity1);
    EXPECT_EQ(1.0f, fx.Intensity2);
    EXPECT_EQ(Vector3(1, 1, 1), fx.Color1);
    EXPECT_EQ(Vector3(1, 1, 1), fx.Color2);
    EXPECT_EQ(Vector3(1, 1, 1), fx.Scale1);
    EXPECT_EQ(Vector3(0, 0, 0), fx.Pos2);
    EXPECT_EQ(1.0f, fx.speed);
    EXPECT_EQ(0.0f, fx.SinOffset);
    EXPECT_EQ(0.0f, fx.ElapsedTime);
    EXPECT_EQ(Vector3(1, 1, 1), fx.ColorTint);
    EXPECT_EQ(1.0f, fx.HSVSaturation);
    EXPECT_EQ(1.0f, fx.HSVValue);

    const CDestructable rock;
    EXPECT_EQ(4, rock.BabyCount);
    EXPECT_EQ(2, rock.BabyBabyCount);
    EXPECT_EQ(1.0f, rock.GraceTimer);
    EXPECT_EQ(10.0f, rock.ExplosionStrength);
    EXPECT_EQ(-1.0f, rock.BreakTimer);

    const CPrototypeDoors door;
    EXPECT_EQ(3.0f, door.OpenSpeed);
    EXPECT_FALSE(door.Opened);
    EXPECT_EQ(0.0f, door.OpenElapsed);
    EXPECT_EQ(1, door.DoorNum);
}

// Registered and run-time fields are both moved off their defaults before saving, so either kind
// of mistake is visible. Amplitude 0.02 must arrive in place of 10, while StartPosition (5, 6, 7)
// must be dropped and read (1, 1, 1) again.
TEST_F(LevelObjectRecords, AFileSetsTheRegisteredFieldsAndNeverTheRunningOnes)
{
    CLevitate levitate;
    levitate.Amplitude = 0.02f;
    levitate.Speed = 3;
    levitate.Offset = -2;
    levitate.StartPosition = Vector3(5, 6, 7);
    CLevitate loadedLevitate;
    // The target must be newly built, since a dropped field is recognised by its default. The
    // assertion stops the test here because the comparisons mean nothing after a failed load.
    ASSERT_TRUE(FromObject(ToObject(RefVariant(levitate)), RefVariant(loadedLevitate)));
    EXPECT_EQ(0.02f, loadedLevitate.Amplitude);
    EXPECT_EQ(3.0f, loadedLevitate.Speed);
    EXPECT_EQ(-2.0f, loadedLevitate.Offset);
    EXPECT_EQ(Vector3(1, 1, 1), loadedLevitate.StartPosition);

    CAmbientFx fx;
    fx.RollHSVColor = true;
    // This flag starts out true, so only false can prove that the file set it.
    fx.MakePos2 = false;
    fx.Pos2 = Vector3(0, 3, 0);
    fx.Color1 = Vector3(0.5f, 0.25f, 0);
    fx.speed = 4;
    fx.SinOffset = 1.5f;
    fx.ElapsedTime = 9;
    fx.ColorTint = Vector3(0, 0, 1);
    CAmbientFx loadedFx;
    ASSERT_TRUE(FromObject(ToObject(RefVariant(fx)), RefVariant(loadedFx)));
    EXPECT_TRUE(loadedFx.RollHSVColor);
    EXPECT_FALSE(loadedFx.MakePos2);
    EXPECT_EQ(Vector3(0, 3, 0), loadedFx.Pos2);
    EXPECT_EQ(Vector3(0.5f, 0.25f, 0), loadedFx.Color1);
    EXPECT_EQ(4.0f, loadedFx.speed);
    EXPECT_EQ(1.5f, loadedFx.SinOffset);
    EXPECT_EQ(0.0f, loadedFx.ElapsedTime);
    EXPECT_EQ(Vector3(1, 1, 1), loadedFx.ColorTint);

    CDestructable rock;
    rock.BabyCount = 7;
    rock.BabyBabyCount = 3;
    // A fraction is used because a value cut to a whole number would read 10, which is also the
    // default.
    rock.ExplosionStrength = 10.9f;
    rock.GraceTimer = -4;
    rock.BreakTimer = 0.5f;
    CDestructable loadedRock;
    ASSERT_TRUE(FromObject(ToObject(RefVariant(rock)), RefVariant(loadedRock)));
    EXPECT_EQ(7, loadedRock.BabyCount);
    EXPECT_EQ(3, loadedRock.BabyBabyCount);
    EXPECT_EQ(10.9f, loadedRock.ExplosionStrength);
    EXPECT_EQ(1.0f, loadedRock.GraceTimer);
    EXPECT_EQ(-1.0f, loadedRock.BreakTimer);

    CPrototypeDoors door;
    door.OpenSpeed = 0.5f;
    door.Opened = true;
    door.DoorNum = 2;
    // Opened is registered and OpenElapsed is not, so the loaded door is open with its elapsed
    // time back at 0.
    door.OpenElapsed = 2;
    CPrototypeDoors loadedDoor;
    ASSERT_TRUE(FromObject(ToObject(RefVariant(door)), RefVariant(loadedDoor)));
    EXPECT_EQ(0.5f, loadedDoor.OpenSpeed);
    EXPECT_TRUE(loadedDoor.Opened);
    EXPECT_EQ(2, loadedDoor.DoorNum);
    EXPECT_EQ(0.0f, loadedDoor.OpenElapsed);
}

TEST_F(LevelObjectRecords, ACopyCarriesEveryFieldUnderANewId)
{
    CDestructable rock;
    rock.BabyCount = 1;
    rock.GraceTimer = 0.25f;
    rock.BreakTimer = 0.75f;
    const CDestructable copiedRock = Copied(rock);
    // Equal ids would make the copy indistinguishable from its source, so the id is the one thing
    // that must not be carried over.
    EXPECT_NE(rock.GetId(), copiedRock.GetId());
    EXPECT_EQ(1, copiedRock.BabyCount);
    EXPECT_EQ(0.25f, copiedRock.GraceTimer);
    EXPECT_EQ(0.75f, copiedRock.BreakTimer);

    CAmbientFx fx;
    fx.ElapsedTime = 2;
    fx.MakeScale1 = false;
    fx.HSVValue = 0.5f;
    const CAmbientFx copiedFx = Copied(fx);
    EXPECT_EQ(2.0f, copiedFx.ElapsedTime);
    EXPECT_FALSE(copiedFx.MakeScale1);
    EXPECT_EQ(0.5f, copiedFx.HSVValue);

    CLevitate levitate;
    levitate.StartPosition = Vector3(1, 2, 3);
    EXPECT_EQ(Vector3(1, 2, 3), Copied(levitate).StartPosition);

    CPrototypeDoors door;
    door.OpenElapsed = 1.25f;
    EXPECT_EQ(1.25f, Copied(door).OpenElapsed);
}

TEST_F(LevelObjectRecords, WrongTypedKeysKeepTheirDefaults)
{
    CDestructable rock;
    // The result of the call is not checked, only the fields. The valid ExplosionStrength stands
    // between two keys of the wrong type, so a bad BabyCount must not keep the keys after it from
    // being read.
    FromObject(ParseJson(R"({"BabyCount": "many", "ExplosionStrength": 3.5, "BabyBabyCount": {"x": 1}})"),
               RefVariant(rock));
    EXPECT_EQ(4, rock.BabyCount);
    EXPECT_EQ(2, rock.BabyBabyCount);
    EXPECT_EQ(3.5f, rock.ExplosionStrength);
}
}
