// Auto aim: the aim bent onto the bearing of the unit nearest to it in
// bearing, within the cone, of the wanted allegiance; heights ignored.

#include "WorldYard.h"

#include "Game/C_AutoAim.h"
#include "Game/C_UnitTag.h"

#include <cmath>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
struct Unit
{
    // Offset from the aimer, not a world position: the test adds aimerAt to it when it spawns the
    // unit.
    Vector3 at;
    AIAllegiance allegiance;
};

// The unit 10 away along bearing b (from +x toward +z), at height y.
Unit Along(float b, AIAllegiance allegiance = aia_Enemy, float y = 0.0f)
{
    return {Vector3(10.0f * std::cos(b), y, 10.0f * std::sin(b)), allegiance};
}

// Uses the same bearing convention as Along, so Heading(b) is the unit-length aim expected at a
// unit made by Along(b), whatever its height.
Vector3 Heading(float b, float length = 1.0f)
{
    return Vector3(length * std::cos(b), 0.0f, length * std::sin(b));
}

struct Case
{
    const char* name;
    Vector3 desired;
    // Spawned in this order, which decides ties: with bearings 0.3 and -0.3 equally far from the
    // aim, the first listed must win.
    std::vector<Unit> units;
    Vector3 adjusted;
};

class AimYard : public WorldYard
{
};
}

TEST_F(AimYard, TheAimTurnsOntoTheNearestBearingInsideTheCone)
{
    // Off the origin, so bearings have to be taken from the aimer. A unit at Along(0.5) stands at
    // about (10.78, 0, 3.79), which seen from the origin would be a bearing of 0.34 and fail the
    // case.
    const Vector3 aimerAt(2, 0, -1);
    // These cases set only the desired direction, so they rely on the default cone and target
    // allegiance of CAutoAim.
    const std::vector<Case> cases = {
        {"NoUnitsFlattensAndNormalises", Vector3(2, 5, 0), {}, Vector3(1, 0, 0)},
        {"OneEnemyInTheCone", Vector3(1, 0, 0), {Along(0.5f)}, Heading(0.5f)},
        {"TheNearerBearingWins", Vector3(1, 0, 0), {Along(0.4f), Along(-0.2f)}, Heading(-0.2f)},
        {"EqualDifferencesTheEarlierWins", Vector3(1, 0, 0), {Along(0.3f), Along(-0.3f)}, Heading(0.3f)},
        {"OutsideTheConeIgnored", Vector3(1, 0, 0), {Along(0.8f)}, Vector3(1, 0, 0)},
        {"AtTheConesEdgeIgnored", Vector3(1, 0, 0), {{Vector3(5, 0, 5), aia_Enemy}}, Vector3(1, 0, 0)},
        {"OtherAllegiancesNeverBend", Vector3(1, 0, 0), {Along(0.1f, aia_Friendly), Along(0.05f, aia_Neutral)},
         Vector3(1, 0, 0)},
        {"HeightsIgnored", Vector3(1, 3, 0), {Along(0.25f, aia_Enemy, 40.0f)}, Heading(0.25f)},
        {"AZeroAimStaysZero", Vector3(0, 0, 0), {Along(0.2f)}, Vector3(0, 0, 0)},
        // Bearings either side of -x are 6 apart, not 0.28: no wrap.
        {"TheDifferenceIsNotWrapped", Heading(3.0f), {Along(-3.0f)}, Heading(3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<UniqueId> made;
        Archetype aimer;
        aimer.AddComponent<CTransform>()->SetPosition(aimerAt);
        aimer.AddComponent<CAutoAim>()->DesiredAimDirection = c.desired;
        const Handle<Entity> aim = Spawn("Aimer", aimer);
        made.push_back(aim->GetId());
        for (const Unit& u : c.units)
        {
            Archetype unit;
            unit.AddComponent<CTransform>()->SetPosition(aimerAt + u.at);
            unit.AddComponent<CUnitTag>()->Allegiance = u.allegiance;
            made.push_back(Spawn("Unit", unit)->GetId());
        }
        Steps(2);
        ExpectNear(aim->GetComponent<CAutoAim>()->AdjustedAimDirection, c.adjusted, 1e-5f);
        // Exact, unlike the tolerance above: the adjusted aim has to lie flat even when the
        // desired aim or the unit has height.
        EXPECT_EQ(0.0f, aim->GetComponent<CAutoAim>()->AdjustedAimDirection.y);
        // The units must go before the next case: an enemy left at bearing -0.2 would bend the aim
        // in cases that expect none.
        for (const UniqueId& id : made)
            space->RemoveEntity(id);
        Step();
    }
}

TEST_F(AimYard, AWiderConeAndAnotherAllegianceAreHonoured)
{
    Archetype aimer;
    aimer.AddComponent<CTransform>();
    const Handle<CAutoAim> settings = aimer.AddComponent<CAutoAim>();
    // Bearing pi/2 with length 2; the result is still expected at length 1.
    settings->DesiredAimDirection = Vector3(0, 0, 2);
    settings->MaxAssistAngle = 1.2f;
    settings->TargetAllegiance = aia_Friendly;
    const Handle<Entity> aim = Spawn("Aimer", aimer);
    Archetype unit;
    unit.AddComponent<CTransform>()->SetPosition(Vector3(10, 0, 0));
    unit.AddComponent<CUnitTag>()->Allegiance = aia_Friendly;
    Spawn("Unit", unit);
    Steps(2);
    // From bearing pi/2 down to 0: 1.5708 is outside 1.2, so nothing.
    ExpectNear(aim->GetComponent<CAutoAim>()->AdjustedAimDirection, Vector3(0, 0, 1), 1e-5f);
    // Now 0.5 from the unit's bearing of 0, inside 1.2, so the friendly unit draws the aim fully
    // onto +x and the length of 3 is dropped.
    aim->GetComponent<CAutoAim>()->DesiredAimDirection = Heading(0.5f, 3.0f);
    Steps(1);
    ExpectNear(aim->GetComponent<CAutoAim>()->AdjustedAimDirection, Vector3(1, 0, 0), 1e-5f);
}
