// The heading rule, and target choice by side, view wedge and distance radius:
// the nearest sensed unit wins, ties keep the first, a lost target's record stays.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Game/C_AITargeting.h"
#include "Game/C_UnitTag.h"
#include "Game/HeadingDelta.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"
#include "ZRV_Math/Matrix4.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr float k_Degree = 3.14159265358979f / 180.0f;

// Angles are in degrees for reading; the test turns them into radians for the call and for the
// result.
struct HeadingCase
{
    const char* Name;
    float ToDegrees;
    float FromDegrees;
    float ExpectedDegrees;
};

class HeadingDeltaTest : public ::testing::TestWithParam<HeadingCase>
{
};

// The result is the from heading less the to heading, each cut to whole degrees first, then
// wrapped to lie above -180 and up to 180.
TEST_P(HeadingDeltaTest, TurnsWholeDegreesWithinAHalfTurn)
{
    const HeadingCase& c = GetParam();
    EXPECT_NEAR(c.ExpectedDegrees * k_Degree, HeadingDelta(c.ToDegrees * k_Degree, c.FromDegrees * k_Degree), 1e-5f);
}

// To 170.5 from -170.5 gives -170 - 170 = -340, which wraps to 20. To 180 from 0 gives -180, which
// becomes +180, so a half turn has one sign from either side. To 10.9 from -0.5 gives 0 - 10 =
// -10: cutting goes towards zero and comes before the subtraction, as rounding down would give -11
// and so would cutting the difference of -11.4.
INSTANTIATE_TEST_SUITE_P(
    Headings, HeadingDeltaTest,
    ::testing::Values(HeadingCase{"TenDegreesToThePositiveSideTurnsNegative", 10.5f, 0.2f, -10.0f},
                      HeadingCase{"TenDegreesToTheNegativeSideTurnsPositive", -10.5f, 0.2f, 10.0f},
                      HeadingCase{"StraightAheadIsZero", 37.0f, 37.0f, 0.0f},
                      HeadingCase{"BehindIsPlusHalfTurn", 180.0f, 0.0f, 180.0f},
                      HeadingCase{"BehindFromTheOtherSideIsPlusHalfTurn", -90.0f, 90.0f, 180.0f},
                      HeadingCase{"WrapsTheShortWayRound", 170.5f, -170.5f, 20.0f},
                      HeadingCase{"EachHeadingTruncatesOnItsOwn", 10.9f, -0.5f, -10.0f}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.Name); });

TEST(Heading, IsTheAngleOfXAndZ)
{
    // Headings are measured from +x towards +z, so +z lies at 90 degrees.
    EXPECT_NEAR(0.0f, Heading(1.0f, 0.0f), 1e-6f);
    EXPECT_NEAR(90.0f * k_Degree, Heading(0.0f, 1.0f), 1e-6f);
    EXPECT_NEAR(-90.0f * k_Degree, Heading(0.0f, -1.0f), 1e-6f);
}

// The seeker stands at the origin facing +z (heading 90 degrees).
class TargetingTest : public CombatTest
{
protected:
    // The seeker carries no unit tag, so it is no candidate for other seekers. Its transform keeps
    // the default pose unless a test moves it.
    UniqueId SpawnSeeker(AIAllegiance seeks, const std::string& name = "Seeker")
    {
        Archetype seeker;
        seeker.AddComponent<CTransform>();
        seeker.AddComponent<CAITargeting>()->TargetAllegiance = seeks;
        return Spawn(name, seeker);
    }

    // Units only get a tag and a place, so they are sensed but choose nothing themselves.
    UniqueId SpawnUnit(AIAllegiance side, const Vector3& position, const std::string& name = "Unit")
    {
        Archetype unit;
        unit.AddComponent<CTransform>()->SetPosition(position);
        unit.AddComponent<CUnitTag>()->Allegiance = side;
        return Spawn(name, unit);
    }

    // Refers to the live component, so later frames show through it. The entity must still exist.
    CAITargeting& Seeker(const UniqueId& id) { return *Get(id)->GetComponent<CAITargeting>(); }
};

struct AllegianceCase
{
    const char* Name;
    // A plain number, cast in the test, because 3 stands for both sides at once: friendly 1 and
    // enemy 2 together.
    int Seeks;
    // Index of the unit chosen among neutral (at 4), friendly (at 6), enemy (at 8); -1 for none.
    int Expected;
};

class TargetingAllegianceTest : public TargetingTest, public ::testing::WithParamInterface<AllegianceCase>
{
};

TEST_P(TargetingAllegianceTest, ChoosesOnlyTheSidesSought)
{
    const AllegianceCase& c = GetParam();
    const UniqueId seeker = SpawnSeeker(static_cast<AIAllegiance>(c.Seeks));
    // All three are inside the radius of 20, so the view wedge plays no part. The neutral unit is
    // nearest and would win if sides were not checked first.
    const UniqueId units[] = {SpawnUnit(aia_Neutral, Vector3(0.0f, 0.0f, 4.0f)),
                              SpawnUnit(aia_Friendly, Vector3(0.0f, 0.0f, -6.0f)),
                              SpawnUnit(aia_Enemy, Vector3(8.0f, 0.0f, 0.0f))};
    game->RunFrames(2);
    const CAITargeting& targeting = Seeker(seeker);
    // Fatal, because a case that expects -1 must not go on to index the array.
    ASSERT_EQ(c.Expected >= 0, targeting.HasTarget());
    if (c.Expected >= 0)
    {
        EXPECT_EQ(units[c.Expected], targeting.Target.Id);
    }
}

// With both sides sought, the friendly unit at 6 beats the enemy at 8, while the neutral one at 4
// is passed over.
INSTANTIATE_TEST_SUITE_P(Sides, TargetingAllegianceTest,
                         ::testing::Values(AllegianceCase{"NeutralSeeksNothing", 0, -1},
                                           AllegianceCase{"FriendlyIgnoresEnemies", 1, 1},
                                           AllegianceCase{"EnemyIgnoresFriends", 2, 2},
                                           AllegianceCase{"BothTakeTheNearestButNeverTheNeutral", 3, 1}),
                         [](const ::testing::TestParamInfo<AllegianceCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(TargetingTest, ASeekerNeverChoosesItself)
{
    // The seeker is an enemy unit itself.
    Archetype prototype;
    prototype.AddComponent<CTransform>();
    prototype.AddComponent<CAITargeting>()->TargetAllegiance = aia_Enemy;
    prototype.AddComponent<CUnitTag>()->Allegiance = aia_Enemy;
    // At distance zero from itself the seeker would beat every other unit, so it has to be left
    // out by identity and not by distance.
    const UniqueId seeker = Spawn("Seeker", prototype);
    game->RunFrames(2);
    EXPECT_FALSE(Seeker(seeker).HasTarget());
    // Five units away. Finding it shows that the seeker was working before and just had nobody
    // else to choose.
    const UniqueId other = SpawnUnit(aia_Enemy, Vector3(3.0f, 0.0f, 4.0f));
    game->RunFrames(2);
    ASSERT_TRUE(Seeker(seeker).HasTarget());
    EXPECT_EQ(other, Seeker(seeker).Target.Id);
}

struct SenseCase
{
    const char* Name;
    Vector3 Position;
    // Written to TargetAcquired before the tested update; it picks the radius, 20 without a target
    // and 100 with one.
    bool HoldsTarget;
    bool Sensed;
};

class TargetingSenseTest : public TargetingTest, public ::testing::WithParamInterface<SenseCase>
{
};

TEST_P(TargetingSenseTest, SensesByWedgeOrStrictRadius)
{
    const SenseCase& c = GetParam();
    const UniqueId seeker = SpawnSeeker(aia_Enemy);
    // The unit is alone, so having a target at the end means that this unit was sensed.
    SpawnUnit(aia_Enemy, c.Position);
    game->RunFrame();
    // What the previous update left decides the radius.
    Seeker(seeker).TargetAcquired = c.HoldsTarget;
    // The flag must be set between the two frames: the first update writes its own result, and the
    // second reads what is there.
    game->RunFrame();
    EXPECT_EQ(c.Sensed, Seeker(seeker).HasTarget());
}

// Both radii are strict: 20 and 100 fail, 19.99 and 99.9 pass. The wedge opens 22.5 degrees to
// each side: (15, 25.98) is 30 degrees off and missed, (10, 28.28) is 19.5 degrees off and sensed,
// both at distance 30. Its corners lie at 40, so straight ahead it ends at 40 * cos(22.5) = 36.96,
// short of the unit at 40. The last case has length sqrt(256 + 144) = 20, exactly the radius;
// without height it would be 12 and pass.
INSTANTIATE_TEST_SUITE_P(
    Senses, TargetingSenseTest,
    ::testing::Values(SenseCase{"ThirtyAheadInTheWedge", Vector3(0.0f, 0.0f, 30.0f), false, true},
                      SenseCase{"ThirtyBehindWithoutATarget", Vector3(0.0f, 0.0f, -30.0f), false, false},
                      SenseCase{"ThirtyBehindWithATarget", Vector3(0.0f, 0.0f, -30.0f), true, true},
                      SenseCase{"ExactlyTheRadiusBehind", Vector3(0.0f, 0.0f, -20.0f), false, false},
                      SenseCase{"JustInsideTheRadiusBehind", Vector3(0.0f, 0.0f, -19.99f), false, true},
                      SenseCase{"ExactlyTheDisengageDistance", Vector3(0.0f, 0.0f, -100.0f), true, false},
                      SenseCase{"JustInsideTheDisengageDistance", Vector3(0.0f, 0.0f, -99.9f), true, true},
                      SenseCase{"AheadPastTheWedgeReach", Vector3(0.0f, 0.0f, 40.0f), false, false},
                      SenseCase{"BesideTheWedgeAtThirty", Vector3(15.0f, 0.0f, 25.98f), false, false},
                      SenseCase{"InsideTheWedgeAtThirty", Vector3(10.0f, 0.0f, 28.28f), false, true},
                      SenseCase{"HeightCountsInTheDistance", Vector3(0.0f, 16.0f, -12.0f), false, false}),
    [](const ::testing::TestParamInfo<SenseCase>& info) { return std::string(info.param.Name); });

TEST_F(TargetingTest, TheRecordDescribesTheChosenUnit)
{
    const UniqueId seeker = SpawnSeeker(aia_Enemy);
    // Heading 100 degrees: ten degrees past the seeker's forward heading of 90.
    const Vector3 position(-10.0f * std::sin(10.0f * k_Degree), 2.0f, 10.0f * std::cos(10.0f * k_Degree));
    const UniqueId unit = SpawnUnit(aia_Enemy, position);
    Get(seeker)->GetComponent<CTransform>()->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    game->RunFrames(2);
    const CAITargeting& targeting = Seeker(seeker);
    ASSERT_TRUE(targeting.HasTarget());
    EXPECT_EQ(unit, targeting.Target.Id);
    EXPECT_EQ(position, targeting.Target.Position);
    // The seeker is at the origin, so the offset from it equals the position.
    EXPECT_EQ(position, targeting.Target.Offset);
    EXPECT_EQ(position, targeting.Target.SeenPosition);
    // 10 squared in the plane plus 2 squared in height, so height counts here too.
    EXPECT_FLOAT_EQ(104.0f, targeting.Target.DistanceSquared);
    // The seeker's 90 less the unit's 100, the same sign as HeadingDelta gives.
    EXPECT_NEAR(-10.0f * k_Degree, targeting.Target.Angle, 1e-5f);
    EXPECT_EQ(0.0f, targeting.Target.Extra);
    // The square root of 104 is 10.198, which falls between the two ranges tried.
    EXPECT_TRUE(targeting.IsTargetWithin(10.3f));
    EXPECT_FALSE(targeting.IsTargetWithin(10.1f));
}

TEST_F(TargetingTest, TiesKeepTheUnitMetFirst)
{
    const UniqueId seeker = SpawnSeeker(aia_Enemy);
    // Both units are at exactly 10 by 6 and 8, with squares that floats hold exactly, so the tie
    // is a true one. They stand behind the seeker but inside the radius.
    const UniqueId first = SpawnUnit(aia_Enemy, Vector3(6.0f, 0.0f, -8.0f), "First");
    SpawnUnit(aia_Enemy, Vector3(-6.0f, 0.0f, -8.0f), "Second");
    game->RunFrames(2);
    ASSERT_TRUE(Seeker(seeker).HasTarget());
    EXPECT_EQ(first, Seeker(seeker).Target.Id);
}

TEST_F(TargetingTest, ALostTargetKeepsItsRecord)
{
    const UniqueId seeker = SpawnSeeker(aia_Enemy);
    const UniqueId unit = SpawnUnit(aia_Enemy, Vector3(3.0f, 0.0f, -4.0f));
    game->RunFrames(2);
    ASSERT_TRUE(Seeker(seeker).HasTarget());
    // The seeker holds a target, so the wider radius of 100 applies; 150 behind is outside that
    // and outside the wedge.
    Get(unit)->GetComponent<CTransform>()->SetPosition(Vector3(0.0f, 0.0f, -150.0f));
    game->RunFrame();
    const CAITargeting& targeting = Seeker(seeker);
    EXPECT_FALSE(targeting.HasTarget());
    // Only the flag drops. Id, position and squared distance stay as last seen at (3, 0, -4), 25
    // being 9 + 16, and do not follow the unit to its new place.
    EXPECT_EQ(unit, targeting.Target.Id);
    EXPECT_EQ(Vector3(3.0f, 0.0f, -4.0f), targeting.Target.Position);
    EXPECT_FLOAT_EQ(25.0f, targeting.Target.DistanceSquared);
}

bool HasLine(const std::vector<ZRV_CORE::DebugVertex>& lines, const Vector3& from, const Vector3& to)
{
    const auto near = [](const ZRV_CORE::DebugVertex& v, const Vector3& p) {
        return std::fabs(v.Position.x - p.x) < 1e-3f && std::fabs(v.Position.y - p.y) < 1e-3f &&
               std::fabs(v.Position.z - p.z) < 1e-3f;
    };
    // Vertices come in pairs, one pair a line, so the step is 2; a step of 1 would join the end of
    // one line to the start of the next. Writing i + 1 < size also copes with an empty list, where
    // size - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
    {
        // A line may be drawn from either end, so both orders match.
        if ((near(lines[i], from) && near(lines[i + 1], to)) || (near(lines[i], to) && near(lines[i + 1], from)))
            return true;
    }
    return false;
}

TEST_F(TargetingTest, DebugDrawingShowsTheWedgeAndRadiusAndChangesNoChoice)
{
    // Away from the world's origin, so shapes drawn there instead of around the seeker would not
    // match.
    const Vector3 origin(2.0f, 1.0f, 3.0f);
    const UniqueId seeker = SpawnSeeker(aia_Enemy);
    Get(seeker)->GetComponent<CTransform>()->SetPosition(origin);
    // Thirty ahead is past the radius of 20, so the choice rests on the wedge, the same shape that
    // is drawn.
    const UniqueId unit = SpawnUnit(aia_Enemy, origin + Vector3(0.0f, 0.0f, 30.0f));
    game->RunFrames(2);
    // Nothing may be drawn until the property is switched on; the lines checked later come from
    // that switch alone.
    EXPECT_TRUE(game->GetDebugLines().empty());
    ASSERT_TRUE(Core::SetSystemProperty(*Reflection::GetType("SAITargeting").DynamicCast<Class>(), "DebugRendering",
                                        ValVariant(true)));
    game->RunFrame();
    ASSERT_TRUE(Seeker(seeker).HasTarget());
    EXPECT_EQ(unit, Seeker(seeker).Target.Id);
    const std::vector<ZRV_CORE::DebugVertex>& lines = game->GetDebugLines();
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    // The corners mirror each other about the forward direction, 45 degrees apart, so the test
    // does not depend on which way RotateY turns.
    const Vector3 first = origin + ZRV_Math::Matrix4::RotateY(22.5f * k_Degree) * forward * 40.0f;
    const Vector3 second = origin + ZRV_Math::Matrix4::RotateY(-22.5f * k_Degree) * forward * 40.0f;
    EXPECT_TRUE(HasLine(lines, origin, first));
    EXPECT_TRUE(HasLine(lines, origin, second));
    EXPECT_TRUE(HasLine(lines, first, second));
    // The sphere of radius 20 around the seeker: every other vertex lies on it.
    unsigned onSphere = 0;
    for (const ZRV_CORE::DebugVertex& vertex : lines)
    {
        const Vector3 p(vertex.Position.x, vertex.Position.y, vertex.Position.z);
        // The wedge's vertices are at distance 0 or 40 from the seeker, so none of them is counted
        // as part of the sphere.
        if (std::fabs((p - origin).Length() - 20.0f) < 1e-2f)
            ++onSphere;
        EXPECT_EQ(1.0f, vertex.Color.x);
        EXPECT_EQ(1.0f, vertex.Color.w);
    }
    // The wedge's three lines use six vertices; all the rest must belong to the sphere.
    EXPECT_EQ(lines.size() - 6, onSphere);
    // Without this, a drawing of the wedge alone would pass the check above with 6 - 6 = 0.
    EXPECT_GT(onSphere, 0u);
}
}
}
