// Rings of orbiters around vortex centres: where the orbiters are made, how
// they circle, what a new count rebuilds, and the rings that cannot be used.

#include "ArenaYard.h"
#include "GameExpect.h"

#include "Core/Core_Core.h"
#include "Core/Core_RenderUpdateAttr.h"
#include "Core/Core_System.h"
#include "Core/Core_UpdateWhilePausedAttr.h"
#include "Core/Core_VariantCast.h"
#include "RegisteredProperties.h"
#include "ZRV_Math/Quaternion.h"
#include "Game/C_VortexCenter.h"
#include "Game/C_VortexOrbiter.h"
#include "Game/S_VortexManager.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

using Key = std::pair<int, int>;

// One 64th of a second is a power of two, so the phases built from it at 1 rad/s add up without
// rounding, and some tests below can compare them with plain equality.
constexpr double k_Frame = 1.0 / 64.0;
constexpr float k_Half = 0.70710678f;

// Slot k of an eight-orbiter ring of radius 1: where it is made (on the X axis
// turned by k/8 of a turn) and where the forward vector (0, 0, 1) puts it.
const Vector3 k_MadeAt[8] = {{1, 0, 0},           {k_Half, 0, k_Half},  {0, 0, 1},  {-k_Half, 0, k_Half},
                             {-1, 0, 0},          {-k_Half, 0, -k_Half}, {0, 0, -1}, {k_Half, 0, -k_Half}};
// Slot k ends where slot k + 2 was made, because turning (0, 0, 1) by a gives (-sin a, 0, cos a).
// Slot 1, for example, goes from (0.707, 0, 0.707) to (-0.707, 0, 0.707).
const Vector3 k_PlacedAt[8] = {{0, 0, 1},  {-k_Half, 0, k_Half},  {-1, 0, 0},         {-k_Half, 0, -k_Half},
                               {0, 0, -1}, {k_Half, 0, -k_Half}, {1, 0, 0},          {k_Half, 0, k_Half}};

// A snapshot of one orbiter entity at the time of the scan. Position is a copied value, so a test
// can hold it against a later scan after more frames have run.
struct Orbiter
{
    UniqueId Id;
    int Ring = 0;
    int Slot = 0;
    Vector3 Position;
};

// The frame order every test here relies on: the frame run by Centre only lets the centre join the
// systems, the next frame makes the orbiters on the X axis, and from the frame after that they are
// placed from the forward vector and the phase advances. A test that reads "made" positions must
// therefore scan after exactly one more frame.
class VortexOrbiters : public ArenaYard
{
protected:
    void SetUp() override
    {
        // This override hides the base set-up, which has to run before the game is used on the
        // next line.
        ArenaYard::SetUp();
        game.SetFrameTime(k_Frame);
    }

    // A ring whose template carries the given game components beside a transform (when asked).
    static VortexOrbitConfig Ring(std::uint32_t count, float speed, float height = 1.0f,
                                  const Vector3& offset = Vector3(), bool transform = true, bool orbiter = true)
    {
        VortexOrbitConfig ring;
        if (transform)
            ring.OrbiterArchetype.AddComponent<CTransform>();
        if (orbiter)
        {
            // The function returns a value, so the fatal ASSERT form would not compile here; a
            // failure is recorded and the test goes on.
            EXPECT_TRUE(AddGameComponent(ring.OrbiterArchetype, "CVortexOrbiter"));
        }
        // The members are written directly, without the setters. The ring still gets built because
        // a new record already starts with dirty flag 1.
        ring.NumOrbiters = count;
        ring.OrbitSpeed = speed;
        ring.OrbitHeight = height;
        ring.OrbitOffset = offset;
        return ring;
    }

    // A centre made between frames joins the systems at the end of the next frame, which this runs.
    UniqueId Centre(const Vector3& at, std::initializer_list<VortexOrbitConfig> rings,
                    const ZRV_Math::Quaternion& rotation = ZRV_Math::Quaternion())
    {
        // Rotation and rings are set before the frame runs, so the manager finds the centre
        // complete the first time it sees it.
        const UniqueId id = Make("Centre", at, {"CVortexCenter"});
        TransformOf(id)->SetRotation(rotation);
        for (const VortexOrbitConfig& ring : rings)
            RingsOf(id)->AddOrbitConfig(ring);
        game.RunFrame();
        return id;
    }

    Handle<CVortexCenter> RingsOf(const UniqueId& id) const
    {
        return GameComponent<CVortexCenter>(Get(id), "CVortexCenter");
    }
    Handle<CVortexOrbiter> OrbiterOf(const UniqueId& id) const
    {
        return GameComponent<CVortexOrbiter>(Get(id), "CVortexOrbiter");
    }

    // The live "Orbiter" entities of a centre, by ring and slot.
    std::map<Key, Orbiter> OrbitersOf(const UniqueId& centre) const
    {
        // Orbiters are matched through their component's CenterId, not by distance, so centres
        // standing close together do not mix. Only the fixture's own space is scanned; an orbiter
        // in the overlay is not found.
        std::map<Key, Orbiter> found;
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            // Handles can be empty and entities marked as removed can still be in the list; both
            // are passed over so that a rebuilt ring does not show its old orbiters.
            if (!entity.IsValid() || entity->IsRemoved() || entity->GetName() != "Orbiter")
                continue;
            const Handle<CVortexOrbiter> orbiter = GameComponent<CVortexOrbiter>(entity, "CVortexOrbiter");
            if (!orbiter.IsValid() || !(orbiter->CenterId == centre))
                continue;
            const auto key = std::make_pair(orbiter->RingIndex, orbiter->SlotIndex);
            // Ring and slot must be unique within a centre. A duplicate fails the test here, since
            // the map would otherwise keep just the last one and hide it.
            EXPECT_EQ(0u, found.count(key)) << "ring " << key.first << " slot " << key.second << " twice";
            found[key] = {entity->GetId(), orbiter->RingIndex, orbiter->SlotIndex,
                          entity->GetComponent<CTransform>()->GetPosition()};
        }
        return found;
    }

    // Counts by entity name alone, whatever the centre or components. Compared with the size of
    // OrbitersOf, it exposes orbiters left behind by a rebuild or made without a CVortexOrbiter.
    std::size_t CountOrbiters() const
    {
        std::size_t count = 0;
        for (const Handle<Entity>& entity : space->GetEntities())
            count += entity.IsValid() && !entity->IsRemoved() && entity->GetName() == "Orbiter" ? 1 : 0;
        return count;
    }

    // Gives the live system of the running game, so OrbiterIds read through it is the manager's
    // current record: centre id, then ring index, then the ids of that ring's orbiters.
    static SVortexManager& Manager()
    {
        const Handle<Class> type = Reflection::GetType("SVortexManager").DynamicCast<Class>();
        EXPECT_TRUE(type.IsValid());
        return *static_cast<SVortexManager*>(Core::GetSystem(*type).GetObject());
    }

    // Writes through reflection, as opposed to a plain member write: for NumOrbiters this raises
    // the dirty flag, which a direct write does not. A failed ASSERT leaves only this helper, so
    // the calling test carries on.
    static void SetThroughProperty(VortexOrbitConfig& ring, const char* name, const ValVariant& value)
    {
        const Handle<Class> type = Reflection::GetType("VortexOrbitConfig").DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        const Handle<MemberProperty> property = type->GetMemberProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        ASSERT_TRUE(property->Set(RefVariant(ring), value)) << name;
    }
};

TEST_F(VortexOrbiters, EightOrbitersAreMadeOnTheXAxisTurnAndThenFollowTheForwardVector)
{
    // Speed 0 keeps the phase at 0, so every difference between the two scans comes from the
    // change of starting vector alone.
    const UniqueId centre = Centre(Vector3(), {Ring(8, 0.0f)});
    game.RunFrame();
    std::map<Key, Orbiter> made = OrbitersOf(centre);
    ASSERT_EQ(8u, made.size());
    ASSERT_EQ(8u, CountOrbiters());
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(1u, made.count(Key(0, k)));
        ExpectNear(made[Key(0, k)].Position, k_MadeAt[k]);
    }
    ASSERT_EQ(1u, Manager().OrbiterIds.count(centre));
    ASSERT_EQ(1u, Manager().OrbiterIds.at(centre).size());
    EXPECT_EQ(8u, Manager().OrbiterIds.at(centre)[0].size());

    // From the next frame on the centre's forward vector (0, 0, 1) is turned: a quarter turn on.
    game.RunFrames(2);
    const std::map<Key, Orbiter> placed = OrbitersOf(centre);
    ASSERT_EQ(8u, placed.size());
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        // The same ids show that the orbiters were moved and not made anew.
        EXPECT_EQ(made[Key(0, k)].Id, placed.at(Key(0, k)).Id);
        ExpectNear(placed.at(Key(0, k)).Position, k_PlacedAt[k]);
    }
}

struct PlacedCentre
{
    const char* name;
    Vector3 at;
    // Rotation as w, x, y, z.
    float rotation[4];
    // Passed on as OrbitHeight, which acts as the ring's radius: 2 puts slot 0 at x = 2 + 2 = 4.
    // The lift comes from the offset.
    float height;
    Vector3 offset;
    // Four slots: made, then placed.
    Vector3 made[4];
    Vector3 placed[4];
};

// Both cases expect the same made positions, because making ignores the centre's rotation; only
// the placed ones follow it. For the half turn, slot 1 has a = 90 degrees, so the direction is (1,
// 0, 0) and the place (2, 3, -4) + 2 (1, 0, 0) + (0, 1, 0) = (4, 4, -4).
TEST_F(VortexOrbiters, APlacedTurnedCentreMakesOnItsXAxisAndCirclesFromItsForwardVector)
{
    // Centre (2, 3, -4), radius 2, raised 1: made at P + 2 (cos a, 0, sin a) + (0, 1, 0), a = k/4 turn.
    const PlacedCentre cases[] = {
        {"unturned", {2, 3, -4}, {1, 0, 0, 0}, 2.0f, {0, 1, 0},
         {{4, 4, -4}, {2, 4, -2}, {0, 4, -4}, {2, 4, -6}},
         // forward (0, 0, 1) turned by a: (-sin a, 0, cos a).
         {{2, 4, -2}, {0, 4, -4}, {2, 4, -6}, {4, 4, -4}}},
        {"half turn about y", {2, 3, -4}, {0, 0, 1, 0}, 2.0f, {0, 1, 0},
         {{4, 4, -4}, {2, 4, -2}, {0, 4, -4}, {2, 4, -6}},
         // forward (0, 0, -1) turned by a: (sin a, 0, -cos a).
         {{2, 4, -6}, {4, 4, -4}, {2, 4, -2}, {0, 4, -4}}},
    };
    for (const PlacedCentre& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UniqueId centre =
            Centre(c.at, {Ring(4, 0.0f, c.height, c.offset)},
                   ZRV_Math::Quaternion(c.rotation[0], c.rotation[1], c.rotation[2], c.rotation[3]));
        game.RunFrame();
        const std::map<Key, Orbiter> made = OrbitersOf(centre);
        ASSERT_EQ(4u, made.size());
        for (int k = 0; k < 4; ++k)
            ExpectNear(made.at(Key(0, k)).Position, c.made[k]);
        game.RunFrame();
        const std::map<Key, Orbiter> placed = OrbitersOf(centre);
        ASSERT_EQ(4u, placed.size());
        for (int k = 0; k < 4; ++k)
            ExpectNear(placed.at(Key(0, k)).Position, c.placed[k]);
        // The cases share one space, so the centre and its orbiters are taken out and a frame is
        // run before the next case begins.
        space->RemoveEntity(centre);
        for (const auto& [key, orbiter] : placed)
            space->RemoveEntity(orbiter.Id);
        game.RunFrame();
    }
}

TEST_F(VortexOrbiters, EachOrbiterPlacedTurnsItsRingOnceAndIsPlacedWithThePhaseLeftBeforeIt)
{
    const UniqueId centre = Centre(Vector3(), {Ring(8, 1.0f)});
    game.RunFrame();
    // The frame that makes the orbiters places none of them, so the phase has not moved yet.
    EXPECT_EQ(0.0f, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
    game.RunFrame();
    // Eight orbiters at 1 rad/s and 1/64 s: 8/64 a frame.
    EXPECT_FLOAT_EQ(0.125f, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
    // Each orbiter stands at k/8 of a turn plus the phase the orbiters before it left: 0/64 to 7/64, once each.
    std::multiset<int> sixtyFourths;
    for (const auto& [key, orbiter] : OrbitersOf(centre))
    {
        // With the centre at the origin and radius 1 an orbiter stands at (-sin t, 0, cos t), so
        // atan2 of -x and z gives t back.
        const float angle = std::atan2(-orbiter.Position.x, orbiter.Position.z);
        float residue = angle - 6.2831853f / 8.0f * static_cast<float>(key.second);
        // atan2 answers within half a turn either way, while slot angles run up to 7/8 of a turn.
        // Slot 5 at phase 0 reads -2.356, less 3.927 is -6.283, and the remainder brings that back
        // to 0.
        residue = std::remainder(residue, 6.2831853f);
        sixtyFourths.insert(static_cast<int>(std::lround(residue * 64.0f)));
        EXPECT_NEAR(residue * 64.0f, std::round(residue * 64.0f), 1e-3f);
    }
    // A multiset is compared because the order in which the orbiters are visited is not fixed:
    // which slot gets which phase is left open, but each of the eight phases must occur once.
    EXPECT_EQ((std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7}), sixtyFourths);
    game.RunFrame();
    EXPECT_FLOAT_EQ(0.25f, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
}

TEST_F(VortexOrbiters, ThePhaseStartsAgainAtExactlyZeroOnceItReachesAFullTurn)
{
    const UniqueId centre = Centre(Vector3(), {Ring(1, 1.0f)});
    game.RunFrame();
    VortexOrbitConfig& ring = RingsOf(centre)->OrbitConfigs[0];
    // Written directly to skip the 400 frames that 1/64 a frame would need to get here.
    ring.OrbitPhase = 6.25f;
    // The orbiter is placed with the phase before the advance; 6.296875 is past 2 pi, so the next advance gives 0.
    const float phases[][2] = {{6.25f, 6.265625f}, {6.265625f, 6.28125f}, {6.28125f, 6.296875f},
                               {6.296875f, 0.0f},  {0.0f, 0.015625f}};
    // The phase is tested before it is advanced: 6.28125 is still below 2 pi (6.28319), so it
    // grows to 6.296875, and one frame is placed with that. The overshoot is dropped, not carried
    // over, which is why exactly 0 follows.
    for (const auto& [placedWith, after] : phases)
    {
        SCOPED_TRACE(placedWith);
        game.RunFrame();
        EXPECT_EQ(after, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
        const Orbiter orbiter = OrbitersOf(centre).at(Key(0, 0));
        ExpectNear(orbiter.Position, Vector3(-std::sin(placedWith), 0.0f, std::cos(placedWith)));
    }
}

TEST_F(VortexOrbiters, ANewCountThroughThePropertyRebuildsOnlyThatRing)
{
    const UniqueId centre = Centre(Vector3(), {Ring(8, 0.0f), Ring(8, 0.0f, 1.0f, Vector3(0, 5, 0))});
    // One frame makes both rings and the second places them, so the snapshot below holds placed
    // positions.
    game.RunFrames(2);
    ASSERT_EQ(16u, CountOrbiters());
    const std::map<Key, Orbiter> before = OrbitersOf(centre);

    // Radius and speed through their properties move the ring without a rebuild.
    SetThroughProperty(RingsOf(centre)->OrbitConfigs[1], "OrbitHeight", ValVariant(2.0f));
    SetThroughProperty(RingsOf(centre)->OrbitConfigs[1], "OrbitSpeed", ValVariant(0.0f));
    // Zero here means that the flags were cleared by the build and that neither property raised
    // them again.
    EXPECT_EQ(0, RingsOf(centre)->OrbitConfigs[1].GetDirtyFlags());
    game.RunFrame();
    for (const auto& [key, orbiter] : OrbitersOf(centre))
    {
        EXPECT_EQ(before.at(key).Id, orbiter.Id);
        if (key.first == 1)
            ExpectNear(orbiter.Position, k_PlacedAt[key.second] * 2.0f + Vector3(0, 5, 0));
    }

    SetThroughProperty(RingsOf(centre)->OrbitConfigs[1], "NumOrbiters", ValVariant(std::uint32_t(3)));
    EXPECT_EQ(3u, RingsOf(centre)->OrbitConfigs[1].GetNumOrbiters());
    EXPECT_EQ(1, RingsOf(centre)->OrbitConfigs[1].GetDirtyFlags() & 1);
    // A single frame removes the old ring and makes the new one, so ring 1 is seen at its made
    // positions: slot 1 at 2 (cos 120, 0, sin 120) + (0, 5, 0) = (-1, 5, 1.732). Ring 0 is not
    // rebuilt.
    game.RunFrame();
    // Three made at thirds of a turn on the X axis, radius 2, raised 5; ring 0 untouched.
    const Vector3 thirds[3] = {{2, 5, 0}, {-1, 5, 1.7320508f}, {-1, 5, -1.7320508f}};
    std::map<Key, Orbiter> after = OrbitersOf(centre);
    ASSERT_EQ(11u, after.size());
    ASSERT_EQ(11u, CountOrbiters());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(before.at(Key(0, k)).Id, after.at(Key(0, k)).Id);
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_EQ(1u, after.count(Key(1, k)));
        EXPECT_NE(before.at(Key(1, k)).Id, after.at(Key(1, k)).Id);
        ExpectNear(after.at(Key(1, k)).Position, thirds[k]);
    }
    // All eight old orbiters must be gone, also those whose slots 0 to 2 are in use again under
    // new ids.
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(Get(before.at(Key(1, k)).Id).IsValid()) << k;
    ASSERT_EQ(2u, Manager().OrbiterIds.at(centre).size());
    EXPECT_EQ(8u, Manager().OrbiterIds.at(centre)[0].size());
    EXPECT_EQ(3u, Manager().OrbiterIds.at(centre)[1].size());
    EXPECT_EQ(0, RingsOf(centre)->OrbitConfigs[1].GetDirtyFlags());

    // Zero removes the ring's orbiters and makes none.
    SetThroughProperty(RingsOf(centre)->OrbitConfigs[1], "NumOrbiters", ValVariant(std::uint32_t(0)));
    game.RunFrames(2);
    after = OrbitersOf(centre);
    EXPECT_EQ(8u, after.size());
    EXPECT_EQ(8u, CountOrbiters());
    EXPECT_EQ(0u, after.count(Key(1, 0)));
    // An emptied ring keeps its place in the record as an empty list, so the list position still
    // equals the ring index.
    EXPECT_TRUE(Manager().OrbiterIds.at(centre)[1].empty());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(before.at(Key(0, k)).Id, after.at(Key(0, k)).Id);
}

TEST_F(VortexOrbiters, ARingAddedLaterIsBuiltAloneAndTheRingsHeldKeepTheirOrbiters)
{
    const UniqueId centre = Centre(Vector3(), {Ring(8, 0.0f)});
    game.RunFrames(2);
    const std::map<Key, Orbiter> before = OrbitersOf(centre);
    ASSERT_EQ(8u, before.size());
    RingsOf(centre)->AddOrbitConfig(Ring(2, 0.0f, 1.0f, Vector3(0, 4, 0)));
    // Copying a record marks it dirty, as the copy test below shows. If adding a ring left the
    // held ones marked as well, ring 0 would be rebuilt and its ids would change.
    EXPECT_EQ(0, RingsOf(centre)->OrbitConfigs[0].GetDirtyFlags());
    // The added ring is itself a copy, hence -1 and not the 1 of a new record.
    EXPECT_EQ(-1, RingsOf(centre)->OrbitConfigs[1].GetDirtyFlags());
    game.RunFrames(2);
    const std::map<Key, Orbiter> after = OrbitersOf(centre);
    ASSERT_EQ(10u, after.size());
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(before.at(Key(0, k)).Id, after.at(Key(0, k)).Id) << k;
        ExpectNear(after.at(Key(0, k)).Position, k_PlacedAt[k]);
    }
    // Forward (0, 0, 1) turned by 0 and by half a turn, raised 4.
    ExpectNear(after.at(Key(1, 0)).Position, Vector3(0, 4, 1));
    ExpectNear(after.at(Key(1, 1)).Position, Vector3(0, 4, -1));
}

TEST_F(VortexOrbiters, AnOrbiterInAnotherSpaceThanItsCentreIsNeverMoved)
{
    const UniqueId centre = Centre(Vector3(), {Ring(1, 1.0f)});
    const Handle<Space> overlay = GameHarness::GetSpace("Overlay");
    ASSERT_TRUE(overlay.IsValid());
    Archetype elsewhere;
    elsewhere.AddComponent<CTransform>()->SetPosition(Vector3(5, 5, 5));
    ASSERT_TRUE(AddGameComponent(elsewhere, "CVortexOrbiter"));
    // Set on the template, so the entity made from it names the centre from its first frame on.
    elsewhere.GetComponent("CVortexOrbiter").StaticCast<CVortexOrbiter>()->CenterId = centre;
    const UniqueId id = Space::CreateEntity(overlay, "Orbiter", elsewhere);
    game.RunFrames(4);
    const Handle<Entity> orbiter = overlay->GetEntity(id);
    ASSERT_TRUE(orbiter.IsValid());
    // Tolerance 0: even a tiny move would fail.
    ExpectNear(orbiter->GetComponent<CTransform>()->GetPosition(), Vector3(5, 5, 5), 0.0f);
    // The centre's own orbiter circles all the while.
    EXPECT_EQ(1u, OrbitersOf(centre).size());
    // Of the four frames the first makes the centre's orbiter and three place it. Had the outsider
    // been handled too, the phase would be larger.
    EXPECT_FLOAT_EQ(3.0f / 64.0f, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
}

TEST_F(VortexOrbiters, TwoCentresEachMoveOnlyTheirOwnOrbiters)
{
    const UniqueId west = Centre(Vector3(-10, 0, 0), {Ring(8, 0.0f)});
    // Making the second centre runs a frame, in which the first already makes its ring, so the two
    // are a frame apart; the three frames below bring both to placed positions.
    const UniqueId east = Centre(Vector3(10, 2, 0), {Ring(8, 0.0f, 3.0f)});
    game.RunFrames(3);
    const std::map<Key, Orbiter> westRing = OrbitersOf(west);
    const std::map<Key, Orbiter> eastRing = OrbitersOf(east);
    ASSERT_EQ(8u, westRing.size());
    ASSERT_EQ(8u, eastRing.size());
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        ExpectNear(westRing.at(Key(0, k)).Position, Vector3(-10, 0, 0) + k_PlacedAt[k]);
        ExpectNear(eastRing.at(Key(0, k)).Position, Vector3(10, 2, 0) + k_PlacedAt[k] * 3.0f);
    }
    EXPECT_EQ(2u, Manager().OrbiterIds.size());
}

TEST_F(VortexOrbiters, ACentreWithoutRingsMakesNothingAndKeepsNoRecord)
{
    const UniqueId centre = Centre(Vector3(), {});
    game.RunFrames(2);
    EXPECT_EQ(0u, CountOrbiters());
    // Asks with count, which does not insert an entry while looking.
    EXPECT_EQ(0u, Manager().OrbiterIds.count(centre));
}

struct TemplateCase
{
    const char* name;
    bool transform;
    bool orbiter;
};

// The unusable ring comes first on purpose: the good ring beside it must still be built and must
// keep index 1 instead of moving down to 0.
TEST_F(VortexOrbiters, ARingWhoseTemplateLacksATransformOrAnOrbiterIsNotBuiltAndSaysSoOnce)
{
    for (const TemplateCase& c : {TemplateCase{"no transform", false, true}, TemplateCase{"no orbiter", true, false},
                                  TemplateCase{"empty", false, false}})
    {
        SCOPED_TRACE(c.name);
        const UniqueId centre = Centre(Vector3(), {Ring(8, 1.0f, 1.0f, Vector3(), c.transform, c.orbiter),
                                                   Ring(4, 1.0f, 1.0f, Vector3(0, 3, 0))});
        ::testing::internal::CaptureStderr();
        // The capture misses nothing, because the frame inside Centre only joins the centre; the
        // manager first meets the rings in these frames. Four of them would give four messages if
        // the refusal were repeated each frame.
        game.RunFrames(4);
        const std::string report = ::testing::internal::GetCapturedStderr();
        std::size_t messages = 0;
        for (std::size_t at = report.find("orbiter template"); at != std::string::npos;
             at = report.find("orbiter template", at + 1))
            ++messages;
        EXPECT_EQ(1u, messages) << report;
        EXPECT_NE(std::string::npos, report.find("ring 0")) << report;
        // The good ring beside it is built and circles.
        const std::map<Key, Orbiter> made = OrbitersOf(centre);
        EXPECT_EQ(4u, made.size());
        // Needed beside the check above: orbiters made from the template without a CVortexOrbiter
        // would be missing from OrbitersOf but would still count here by name.
        EXPECT_EQ(4u, CountOrbiters());
        EXPECT_EQ(0u, made.count(Key(0, 0)));
        space->RemoveEntity(centre);
        for (const auto& [key, orbiter] : made)
            space->RemoveEntity(orbiter.Id);
        game.RunFrame();
    }
}

struct StrayCase
{
    const char* name;
    // The centre has one ring, index 0, so 1 is the first index past the end.
    int ring;
};

TEST_F(VortexOrbiters, AnOrbiterOfAMissingRingStaysWhereItIs)
{
    const UniqueId centre = Centre(Vector3(), {Ring(2, 1.0f)});
    game.RunFrame();
    for (const StrayCase& c : {StrayCase{"past the last ring", 1}, StrayCase{"far past", 1000},
                               StrayCase{"negative", -1}})
    {
        SCOPED_TRACE(c.name);
        // The name differs from "Orbiter", so neither scan helper would count it.
        const UniqueId stray = Make("Stray", Vector3(7, 7, 7), {"CVortexOrbiter"});
        OrbiterOf(stray)->CenterId = centre;
        OrbiterOf(stray)->RingIndex = c.ring;
        // Read anew for each case, since the ring keeps turning between cases. The whole test adds
        // well under one turn, so the restart at 0 never disturbs the sum below.
        const float phase = RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase();
        game.RunFrames(3);
        ExpectNear(TransformOf(stray)->GetPosition(), Vector3(7, 7, 7), 0.0f);
        // Only the ring's own two orbiters turn it: 2/64 a frame.
        EXPECT_FLOAT_EQ(phase + 6.0f / 64.0f, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
        space->RemoveEntity(stray);
        game.RunFrame();
    }
}

TEST_F(VortexOrbiters, ARingWhoseCountIsWrittenToZeroWithoutARebuildLeavesItsOrbitersStill)
{
    const UniqueId centre = Centre(Vector3(), {Ring(8, 1.0f)});
    game.RunFrames(3);
    const std::map<Key, Orbiter> before = OrbitersOf(centre);
    ASSERT_EQ(8u, before.size());
    VortexOrbitConfig& ring = RingsOf(centre)->OrbitConfigs[0];
    // A direct write raises no dirty flag, so the eight orbiters stay while their ring says it has
    // none. A slot's angle is its share of the count, which has no meaning for 0.
    ring.NumOrbiters = 0;
    const float phase = ring.GetOrbitPhase();
    game.RunFrames(3);
    const std::map<Key, Orbiter> after = OrbitersOf(centre);
    ASSERT_EQ(8u, after.size());
    for (const auto& [key, orbiter] : after)
    {
        EXPECT_EQ(before.at(key).Id, orbiter.Id);
        EXPECT_TRUE(std::isfinite(orbiter.Position.x) && std::isfinite(orbiter.Position.z));
        ExpectNear(orbiter.Position, before.at(key).Position, 0.0f);
    }
    // Orbiters that are skipped must not advance the phase either.
    EXPECT_EQ(phase, RingsOf(centre)->OrbitConfigs[0].GetOrbitPhase());
}

TEST_F(VortexOrbiters, ACopiedRingIsRebuiltAndANewRecordStartsDirty)
{
    VortexOrbitConfig ring = Ring(3, 0.5f, 2.0f, Vector3(1, 2, 3));
    EXPECT_EQ(1, ring.GetDirtyFlags());
    ring.ClearDirtyFlags();
    ring.OrbitPhase = 1.5f;
    const VortexOrbitConfig copy(ring);
    // A copy asks for a rebuild even though its source was clean, since the orbiters made so far
    // belong to the source. The phase, by contrast, is carried over.
    EXPECT_EQ(-1, copy.GetDirtyFlags());
    EXPECT_EQ(3u, copy.GetNumOrbiters());
    EXPECT_EQ(0.5f, copy.OrbitSpeed);
    EXPECT_EQ(2.0f, copy.OrbitHeight);
    EXPECT_EQ(Vector3(1, 2, 3), copy.OrbitOffset);
    EXPECT_EQ(1.5f, copy.GetOrbitPhase());
    EXPECT_TRUE(copy.OrbiterArchetype.GetComponent("CVortexOrbiter").IsValid());
    VortexOrbitConfig assigned;
    // Cleared first, so that the -1 below can only come from the assignment and not from
    // construction.
    assigned.ClearDirtyFlags();
    assigned = ring;
    EXPECT_EQ(-1, assigned.GetDirtyFlags());
    // Offset and count written directly do not ask for a rebuild; the setter does.
    ring.SetOrbitOffset(Vector3(0, 1, 0));
    EXPECT_EQ(0, ring.GetDirtyFlags());
    // The count is already 3: the setter raises the flag even when the value does not change.
    ring.SetNumOrbiters(3);
    EXPECT_EQ(1, ring.GetDirtyFlags());
}

struct RegisteredCase
{
    const char* name;
    std::vector<std::string> properties;
    // 0 for a type that is no system.
    std::uint32_t order;
};

TEST_F(VortexOrbiters, TheRingRecordShowsItsCountSpeedAndRadiusAndTheSystemsRunBeforeAndAtTen)
{
    // The rig writes its rings at 9, before the manager moves the orbiters at 10 in the same frame.
    const RegisteredCase cases[] = {
        {"VortexOrbitConfig", {"NumOrbiters", "OrbitSpeed", "OrbitHeight"}, 0},
        {"CVortexCenter", {}, 0},
        {"CVortexOrbiter", {}, 0},
        {"SVortexManager", {}, 10},
        {"SOrbitModulationTest", {}, 9},
    };
    for (const RegisteredCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Handle<Class> type = Reflection::GetType(c.name).DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        // Compared as lists, so the order of registration matters as well as the names.
        EXPECT_EQ(c.properties, RegisteredProperties(*type));
        EXPECT_FALSE(type->HasAttribute<UpdateWhilePausedAttr>());
        EXPECT_FALSE(type->HasAttribute<RenderUpdateAttr>());
        if (c.order == 0)
            continue;
        bool found = false;
        for (const RefVariant& entry : Core::GetSystems())
        {
            if (entry.GetDataType()->GetName() != c.name)
                continue;
            found = true;
            EXPECT_EQ(c.order, VariantCast<System>(entry)->GetUpdateOrder());
        }
        // Without this a system that is not registered would pass, as the loop would then check
        // nothing.
        EXPECT_TRUE(found);
    }
}
}
}
