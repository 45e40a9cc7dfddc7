// The plain-data game components: defaults, what a clone carries and what a
// file can reach.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Game/C_DeathObject.h"
#include "Game/C_Exp.h"
#include "Game/C_ExperiencePoint.h"
#include "Game/C_GameManager.h"
#include "Game/C_TransitionOrb.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// The deleter is a plain function pointer, so a pointer of this type has to be given one when it
// is built; a lambda without captures converts to it.
template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// A copy made the way entities copy components: by the registered copy constructor.
template <class T>
Owned<T> CloneOf(const T& component)
{
    // T is deduced from the argument's static type, so the cast holds only when the component is
    // passed as its own class and not through a base. The copy goes back through New::Destroy
    // instead of the default delete.
    return Owned<T>(static_cast<T*>(component.Clone()), [](T* c) { New::Destroy(c); });
}

// The names of the members a file holds for a value.
std::vector<std::string> SavedNames(const Variant& value)
{
    // The object is kept in a local so that it outlives the iterators walking its children. Names
    // are gathered in stored order, so the tests that compare whole vectors check order as well as
    // content.
    const Object saved = ToObject(value);
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName().c_str());
    return names;
}

// The seven values of a death object, colours and scale flattened, in declaration order.
std::vector<float> ValuesOf(const CDeathObject& d)
{
    // Expected lists are read by position: 0 to 2 scale, 3 face separation, 4 timer, 5 the light
    // switch as 1 or 0, 6 to 8 colour, 9 intensity, 10 radius. A change of order here breaks every
    // list in the tests below.
    return {d.EndScaleMultiplier.x, d.EndScaleMultiplier.y, d.EndScaleMultiplier.z, d.FaceSeparationMax,
            d.DeathTimerMax,        d.LightEnabled ? 1.0f : 0.0f, d.LightColor.x,    d.LightColor.y,
            d.LightColor.z,         d.LightIntensityMax,    d.LightRadiusMax};
}

class GameComponentsTest : public VocabularyFixture
{
};

TEST_F(GameComponentsTest, ADeathObjectStartsWithTheRemainsDefaults)
{
    const CDeathObject remains;
    EXPECT_EQ(std::vector<float>({1, 1, 1, 10, 1, 1, 1, 0.5f, 0, 5, 10}), ValuesOf(remains));
    EXPECT_EQ(Vector3::one, remains.EndScaleMultiplier);
}

TEST_F(GameComponentsTest, ADeathObjectCloneCarriesTheSevenValuesUnderANewId)
{
    Handle<Entity> unit = MakeEntity("Unit");
    Handle<CDeathObject> remains = unit->AddComponent<CDeathObject>();
    // Each member gets a value other than its default, so one the copy missed would show up as the
    // default in the comparison.
    remains->EndScaleMultiplier = Vector3(2, 3, 4);
    remains->FaceSeparationMax = 6;
    remains->DeathTimerMax = 0.75f;
    remains->LightEnabled = false;
    remains->LightColor = Vector3(0.25f, 0.5f, 1);
    remains->LightIntensityMax = 7;
    remains->LightRadiusMax = 3;
    const Owned<CDeathObject> copy = CloneOf(*remains);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(std::vector<float>({2, 3, 4, 6, 0.75f, 0, 0.25f, 0.5f, 1, 7, 3}), ValuesOf(*copy));
    EXPECT_NE(remains->GetId(), copy->GetId());
    // The source sits on an entity while its copy has no owner: cloning does not attach the
    // result.
    EXPECT_EQ(nullptr, copy->GetOwner());
}

struct DeathObjectPropertyCase
{
    // Serves both as the lookup key and as the suffix of the generated test name, so it must be
    // unique among the cases and hold only characters that GoogleTest accepts there.
    const char* Property;
    // The value written: a vector, a float or a bool, by the property's type.
    Vector3 Vector;
    // For a bool property any nonzero number means true; for a vector property it is ignored.
    float Number;
    // The component's values after the write.
    std::vector<float> Expected;
};

// Names the case in test listings.
inline void PrintTo(const DeathObjectPropertyCase& c, std::ostream* os) { *os << c.Property; }

class DeathObjectPropertyTest : public VocabularyFixture, public ::testing::WithParamInterface<DeathObjectPropertyCase>
{
};

TEST_P(DeathObjectPropertyTest, EachPropertyWritesOnlyItsField)
{
    const DeathObjectPropertyCase& c = GetParam();
    CDeathObject remains;
    const Handle<MemberProperty> property = KindOf<CDeathObject>()->GetMemberProperty(c.Property);
    ASSERT_TRUE(property.IsValid());
    const std::string type = property->GetDataType()->GetName();
    // The variant is built with the property's own type, chosen by name; whatever is neither a
    // vector nor a bool is written as a float. LightEnabled with Number 0 thus writes false.
    const ValVariant value = type == "Vector3" ? ValVariant(c.Vector)
                             : type == "bool"  ? ValVariant(c.Number != 0.0f)
                                               : ValVariant(c.Number);
    // The RefVariant refers to the local component, so the write lands in the object that the next
    // line reads.
    ASSERT_TRUE(property->Set(RefVariant(remains), value));
    EXPECT_EQ(c.Expected, ValuesOf(remains));
}

// Each expected list is the default list with only the written member changed: DeathTimerMax set
// to 2.5 alters position 4 and leaves the other ten values alone.
INSTANTIATE_TEST_SUITE_P(
    Properties, DeathObjectPropertyTest,
    ::testing::Values(
        DeathObjectPropertyCase{"EndScaleMultiplier", {2, 3, 4}, 0, {2, 3, 4, 10, 1, 1, 1, 0.5f, 0, 5, 10}},
        DeathObjectPropertyCase{"FaceSeparationMax", {}, 4, {1, 1, 1, 4, 1, 1, 1, 0.5f, 0, 5, 10}},
        DeathObjectPropertyCase{"DeathTimerMax", {}, 2.5f, {1, 1, 1, 10, 2.5f, 1, 1, 0.5f, 0, 5, 10}},
        DeathObjectPropertyCase{"LightEnabled", {}, 0, {1, 1, 1, 10, 1, 0, 1, 0.5f, 0, 5, 10}},
        DeathObjectPropertyCase{"LightColor", {0, 1, 0.25f}, 0, {1, 1, 1, 10, 1, 1, 0, 1, 0.25f, 5, 10}},
        DeathObjectPropertyCase{"LightIntensityMax", {}, 8, {1, 1, 1, 10, 1, 1, 1, 0.5f, 0, 8, 10}},
        DeathObjectPropertyCase{"LightRadiusMax", {}, 2, {1, 1, 1, 10, 1, 1, 1, 0.5f, 0, 5, 2}}),
    [](const ::testing::TestParamInfo<DeathObjectPropertyCase>& info) { return std::string(info.param.Property); });

TEST_F(GameComponentsTest, LosingAPodStopsAtZero)
{
    CGameManager manager;
    // Four calls from 2 give 1, 0, 0, 0, so the last two reach the floor.
    manager.PodsRemaining = 2;
    manager.LosePod();
    EXPECT_EQ(1, manager.PodsRemaining);
    manager.LosePod();
    manager.LosePod();
    manager.LosePod();
    EXPECT_EQ(0, manager.PodsRemaining);
    // A count left below zero by other code is lifted to zero, never lowered further.
    manager.PodsRemaining = -3;
    // Starting from -3 tells a clamp from a mere guard: code that only skipped the decrement at or
    // below zero would leave -3 here.
    manager.LosePod();
    EXPECT_EQ(0, manager.PodsRemaining);
}

TEST_F(GameComponentsTest, AGameManagerIsNotStoredButACloneCarriesItsCounts)
{
    CGameManager manager;
    EXPECT_FALSE(manager.PodsInitialized);
    EXPECT_EQ(0, manager.PodCount);
    EXPECT_EQ(0, manager.PodsRemaining);
    EXPECT_EQ(0, manager.EngagedEnemyCount);
    manager.PodsInitialized = true;
    // The three counts differ from one another, so a copy that swapped two of them would fail.
    manager.PodCount = 4;
    manager.PodsRemaining = 3;
    manager.EngagedEnemyCount = 2;
    const Owned<CGameManager> copy = CloneOf(manager);
    EXPECT_TRUE(copy->PodsInitialized);
    EXPECT_EQ(4, copy->PodCount);
    EXPECT_EQ(3, copy->PodsRemaining);
    EXPECT_EQ(2, copy->EngagedEnemyCount);
    // The counts were changed from their defaults above, so their absence from the saved names is
    // not a matter of default values being left out.
    EXPECT_EQ(std::vector<std::string>({"Enabled"}), SavedNames(RefVariant(manager)));
}

TEST_F(GameComponentsTest, AnOrbCountsItsRestFromTwoWhateverItsStoredSleepTime)
{
    CExp orb;
    EXPECT_EQ(10.2f, orb.sleepTime);
    EXPECT_EQ(2.0f, orb.sleepCountdown);
    // The text also offers a sleepCountdown of 9. Loading still succeeds, but the countdown stays
    // at 2, since only sleepTime is taken from the file.
    EXPECT_TRUE(FromObject(ParseJson(R"({"sleepTime": 5, "sleepCountdown": 9})"), RefVariant(orb)));
    EXPECT_EQ(5.0f, orb.sleepTime);
    EXPECT_EQ(2.0f, orb.sleepCountdown);
    EXPECT_EQ(std::vector<std::string>({"Enabled", "sleepTime"}), SavedNames(RefVariant(orb)));
    // A value other than the starting 2 shows that a clone copies the running countdown and does
    // not restart it.
    orb.sleepCountdown = -1.0f;
    const Owned<CExp> copy = CloneOf(orb);
    EXPECT_EQ(5.0f, copy->sleepTime);
    EXPECT_EQ(-1.0f, copy->sleepCountdown);

    const CExperiencePoint point;
    EXPECT_EQ(std::vector<std::string>({"Enabled"}), SavedNames(RefVariant(point)));
    // The temporary owner destroys this clone at the end of the statement.
    EXPECT_NE(nullptr, CloneOf(point));
}

TEST_F(GameComponentsTest, ATransitionOrbCloneCarriesItsGoalAndDrift)
{
    CTransitionOrb orb;
    EXPECT_EQ(Vector3(), orb.TargetPosition);
    EXPECT_EQ(Vector3(), orb.InputOffset);
    EXPECT_EQ(1.0f, orb.InputStrength);
    orb.TargetPosition = Vector3(0, 200, 0);
    orb.InputOffset = Vector3(0.5f, 0, -0.25f);
    orb.InputStrength = 3;
    const Owned<CTransitionOrb> copy = CloneOf(orb);
    EXPECT_EQ(Vector3(0, 200, 0), copy->TargetPosition);
    EXPECT_EQ(Vector3(0.5f, 0, -0.25f), copy->InputOffset);
    EXPECT_EQ(3.0f, copy->InputStrength);
    // The goal and the offset travel with a clone but not with a file; of the three members set
    // above, only InputStrength is saved.
    EXPECT_EQ(std::vector<std::string>({"Enabled", "InputStrength"}), SavedNames(RefVariant(orb)));
}
}
}
