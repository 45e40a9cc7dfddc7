// Orb slots in the slot yard: the sensor each slot gets, capture from the
// sensor's contact records, the one-frame flags, release and the block.

#include "SlotYard.h"

#include "Core/Core_Core.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Game/GameEntityTags.h"

#include "../core/TestRegistration.h"

#include <cstdint>

using namespace Vireo;
using Vireo::Test::ExpectNear;
using Vireo::Test::GameHarness;
using ZRV_Math::Vector3;

namespace Vireo::Test
{
// Below the slot system's order: what a reader of order 5 sees of the slot
// "Slot" each frame, and how many sensors it finds in its own tuple.
class SSlotEarlyWatch
    : public ISystem<5, EntityComponentTuple<const COrbSlot>, EntityComponentTuple<TupleTags<tag_OrbSlot>, const CCollider>>
{
public:
    using Slots = EntityComponentTuple<const COrbSlot>;
    using Sensors = EntityComponentTuple<TupleTags<tag_OrbSlot>, const CCollider>;
    // The count is cleared here and not in UpdateSpace, so it adds up over the spaces handled in
    // one frame. The base Update must follow the reset, as it leads to the counting.
    void Update() override
    {
        s_Sensors = 0;
        ISystem::Update();
    }
    void UpdateSpace(Handle<Space>, Slots::Range slots, Sensors::Range sensors) override
    {
        for (const Slots::Entry slot : slots)
        {
            // Only the slot of this name is recorded. Nothing resets s_Flags, so it keeps the last
            // value seen when no such slot is there.
            if (slot.GetEntity()->GetName() == "Slot")
                s_Flags = slot.Get<const COrbSlot>()->SlotFlags;
        }
        for (const Sensors::Entry sensor : sensors)
        {
            (void)sensor;
            ++s_Sensors;
        }
    }
    Handle<Class> GetType() const override { return GetStaticType<SSlotEarlyWatch>(); }

    // Static, so tests can read them without holding the system. They show what was seen in the
    // last frame run, before the slot system had its turn in that frame.
    static inline std::uint32_t s_Flags = 0;
    static inline int s_Sensors = 0;
};
}

VIREO_TEST_SYSTEM(SSlotEarlyWatch)

namespace
{
using Vireo::Test::SSlotEarlyWatch;

class OrbSlots : public Vireo::Test::SlotYardTest
{
protected:
    // The base goes first because Named needs the loaded scene. A failed assertion here keeps the
    // test body from running, so the tests can use the slot and its sensor without checking them
    // again.
    void SetUp() override
    {
        SlotYardTest::SetUp();
        slot = Part<COrbSlot>(Named("Slot"));
        ASSERT_TRUE(slot.IsValid());
        ASSERT_TRUE(SensorOf(*slot).IsValid());
    }

    Handle<COrbSlot> slot;
};

TEST_F(OrbSlots, EachSlotGetsOneSensorChildAtItsOffsetWithItsRadius)
{
    const Handle<CTransform> transform = Part<CTransform>(Named("Slot"));
    ASSERT_EQ(transform->GetChildren().size(), 1u);
    const Entity& sensor = *transform->GetChildren()[0]->GetOwner();
    EXPECT_EQ(sensor.GetId(), slot->SensorId);
    EXPECT_EQ(sensor.GetName(), "OrbSlotSensor");
    EXPECT_TRUE(sensor.GetTags().HasTag(tag_OrbSlot));
    ExpectNear(sensor.GetComponent<CTransform>()->GetPosition(), Vector3(0.0f, 1.0f, 0.0f));
    // The sensor is a child, so its own position is the slot's offset and its world position adds
    // the slot's place: (0, 0, 10) plus (0, 1, 0).
    ExpectNear(sensor.GetComponent<CTransform>()->GetWorldPosition(), Vector3(0.0f, 1.0f, 10.0f));
    const Handle<CSphereCollider> sphere = sensor.GetComponent<CSphereCollider>();
    ASSERT_TRUE(sphere.IsValid());
    EXPECT_EQ(sphere->GetRadius(), 1.0f);
    EXPECT_TRUE(sphere->GetSensor());
    const Handle<CRigidBody> body = sensor.GetComponent<CRigidBody>();
    ASSERT_TRUE(body.IsValid());
    // A dynamic body would fall away from its slot under gravity; the zero scale keeps it where
    // the offset put it.
    EXPECT_EQ(body->GetRigidBodyType(), rbt_Dynamic);
    EXPECT_EQ(body->GravityScale, 0.0f);

    // Later values are stored only: the getters go on reporting the sensor.
    slot->SetSlotOffset(Vector3(3.0f, 4.0f, 5.0f));
    slot->SetSlotRadius(2.5f);
    EXPECT_EQ(slot->SlotOffset, Vector3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(slot->SlotRadius, 2.5f);
    ExpectNear(slot->GetSlotOffset(), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(slot->GetSlotRadius(), 1.0f);
}

TEST_F(OrbSlots, SensorsAreAmongTheSensorsBeforeTheFirstFrameAfterTheSlotArrives)
{
    // Five slots: three made their sensors, two came with theirs.
    EXPECT_EQ(SSlotEarlyWatch::s_Sensors, 5);
    Archetype prototype;
    prototype.AddComponent<CTransform>()->SetPosition(Vector3(40.0f, 0.0f, 40.0f));
    // Only the offset is set. The radius stays at its default, which is why the sensor reports 0.5
    // at the end.
    prototype.AddComponent<COrbSlot>()->SlotOffset = Vector3(0.0f, 2.0f, 0.0f);
    const UniqueId id = Space::CreateEntity(space, "Copied", prototype);
    // The watch runs ahead of the slot system, so in the first frame it still counts 5; the copy's
    // sensor is in its tuple from the second frame on.
    game.RunFrame();
    EXPECT_EQ(SSlotEarlyWatch::s_Sensors, 5);
    game.RunFrame();
    EXPECT_EQ(SSlotEarlyWatch::s_Sensors, 6);
    // The copy took its stored values with it.
    const Handle<COrbSlot> copied = space->GetEntity(id)->GetComponent<COrbSlot>();
    ASSERT_TRUE(copied.IsValid());
    ExpectNear(copied->GetSlotOffset(), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(copied->GetSlotRadius(), 0.5f);
}

TEST_F(OrbSlots, ASlotSavedWithItsSensorKeepsItAndReportsIt)
{
    const Handle<Entity> keeper = Named("Keeper");
    const Handle<COrbSlot> kept = Part<COrbSlot>(keeper);
    EXPECT_EQ(kept->SensorId, Named("SavedSensor")->GetId());
    // One child means that no second sensor was made beside the saved one.
    EXPECT_EQ(keeper->GetComponent<CTransform>()->GetChildren().size(), 1u);
    // The saved sensor, not the stored (0, 5, 0) and 3.
    ExpectNear(kept->GetSlotOffset(), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(kept->GetSlotRadius(), 1.5f);

    // A saved sensor that is no sphere reads as the default radius.
    const Handle<COrbSlot> boxed = Part<COrbSlot>(Named("BoxKeeper"));
    EXPECT_EQ(boxed->SensorId, Named("BoxSensor")->GetId());
    ExpectNear(boxed->GetSlotOffset(), Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(boxed->GetSlotRadius(), 0.5f);
}

TEST(OrbSlot, WithoutASensorTheGettersGiveTheDefaultsWhateverIsStored)
{
    // A component on its own, with no entity or running game: it has no sensor for the getters to
    // read, so the stored values never show through them.
    COrbSlot loose;
    loose.SetSlotOffset(Vector3(1.0f, 2.0f, 3.0f));
    loose.SetSlotRadius(7.0f);
    EXPECT_EQ(loose.GetSlotOffset(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(loose.GetSlotRadius(), 0.5f);
    EXPECT_EQ(loose.SensorId, k_ObjectInvalid);
    EXPECT_EQ(loose.HeldOrbId, k_ObjectInvalid);
    EXPECT_EQ(loose.SlotFlags, 0u);
}

TEST_F(OrbSlots, ACapturedOrbStandsInTheSensorAsItsChildAskedIntoTheHeldState)
{
    const Handle<Entity> orb = LayOrb(0.0f, 0.0f);
    // A unit quaternion well away from the identity and a spin give the capture something to
    // clear; with the defaults the checks below would pass even if it cleared nothing.
    orb->GetComponent<CTransform>()->SetRotation(0.5f, 0.5f, 0.5f, 0.5f);
    orb->GetComponent<CRigidBody>()->SetAngularVelocity(1.0f, 2.0f, 3.0f);
    const Handle<Entity> sensor = SensorOf(*slot);
    bool probed = false;
    // Checked inside the frame, after the slot's pass, because the held state is only asked for at
    // that point. GetNextState shows the request; the machine switches at the start of the next
    // frame.
    game.SetProbe([&](unsigned) {
        probed = true;
        const CTransform& transform = *orb->GetComponent<CTransform>();
        EXPECT_EQ(slot->HeldOrbId, orb->GetId());
        EXPECT_EQ(slot->SlotFlags, static_cast<std::uint32_t>(osf_Holding | osf_Captured));
        ExpectNear(transform.GetWorldPosition(), Vector3(0.0f, 1.0f, 10.0f));
        const ZRV_Math::Quaternion rotation = transform.GetWorldRotation();
        EXPECT_NEAR(rotation.w, 1.0f, 1e-5f);
        EXPECT_NEAR(rotation.x, 0.0f, 1e-5f);
        EXPECT_NEAR(rotation.y, 0.0f, 1e-5f);
        EXPECT_NEAR(rotation.z, 0.0f, 1e-5f);
        EXPECT_EQ(transform.GetParent().Get(), sensor->GetComponent<CTransform>().Get());
        EXPECT_EQ(orb->GetComponent<CRigidBody>()->GetAngularVelocity(), Vector3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(OrbMachine(orb)->GetNextState(), static_cast<unsigned>(os_Held));
    });
    RunFrameWithContacts(sensor, {Record(orb, cs_TriggerEnter)});
    game.SetProbe(nullptr);
    // Without this the test would pass if the probe were never called, as all the checks of the
    // capture sit inside it.
    EXPECT_TRUE(probed);
    // Readers below the slot system see the pulse in the next frame; then it is gone.
    game.SetProbe([&](unsigned) { EXPECT_EQ(slot->SlotFlags, static_cast<std::uint32_t>(osf_Holding)); });
    game.RunFrame();
    EXPECT_EQ(SSlotEarlyWatch::s_Flags, static_cast<std::uint32_t>(osf_Holding | osf_Captured));
    EXPECT_EQ(OrbMachine(orb)->GetState(), static_cast<unsigned>(os_Held));
    game.RunFrame();
    EXPECT_EQ(SSlotEarlyWatch::s_Flags, static_cast<std::uint32_t>(osf_Holding));
    EXPECT_EQ(orb->GetComponent<CTransform>()->GetParent().Get(), sensor->GetComponent<CTransform>().Get());
}

// The letters in others and the entries in states belong together by position: "pn" with enter and
// stay makes two records, the plain entity beginning contact and the tagged one going on. There
// must be at least as many letters as states.
struct ScanCase
{
    const char* name;
    // Which entity each record names: 'o' the orb, 'p' a plain entity, 'n' an
    // orb-tagged entity without a body, 'r' an orb removed this frame.
    const char* others;
    std::vector<CollisionState> states;
    bool captured;
};

TEST_F(OrbSlots, OnlyAnExistingOrbsSensorContactBeginningOrGoingOnIsCaptured)
{
    const ScanCase cases[] = {
        {"sensor contact begins", "o", {cs_TriggerEnter}, true},
        {"sensor contact goes on", "o", {cs_TriggerStay}, true},
        {"sensor contact ends", "o", {cs_TriggerExit}, false},
        {"solid contact begins", "o", {cs_CollisionEnter}, false},
        {"solid contact goes on", "o", {cs_CollisionStay}, false},
        {"solid contact ends", "o", {cs_CollisionExit}, false},
        {"an entity that is no orb", "p", {cs_TriggerEnter}, false},
        {"orb-tagged without a body or machines", "n", {cs_TriggerEnter}, false},
        {"an orb removed this frame", "r", {cs_TriggerEnter}, false},
        {"no orb after ignored records", "pn", {cs_TriggerEnter, cs_TriggerStay}, false},
    };
    Archetype bare;
    bare.AddComponent<CTransform>()->SetPosition(Vector3(-5.0f, 0.5f, 0.0f));
    bare.GetTags().AddTag(tag_Orb);
    const Handle<Entity> tagged = space->GetEntity(Space::CreateEntity(space, "TaggedOnly", bare));
    const Handle<Entity> plain = Named("Floor");
    for (const ScanCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Laid more than 10 units from the sensor at (0, 1, 10), so that the orb meets it only
        // through the records handed in and not through physics.
        const Handle<Entity> orb = LayOrb(5.0f, 0.0f);
        std::vector<Collision> records;
        for (std::size_t i = 0; i < c.states.size(); ++i)
        {
            const char which = c.others[i];
            // Both 'o' and 'r' fall through to the orb; they differ only in the removal further
            // down.
            const Handle<Entity>& other = which == 'p' ? plain : which == 'n' ? tagged : orb;
            records.push_back(Record(other, c.states[i]));
        }
        // The removal comes after the records are built, so the slot is given a contact that names
        // an orb already on its way out.
        if (c.others[0] == 'r')
            space->RemoveEntity(orb->GetId());
        RunFrameWithContacts(SensorOf(*slot), records);
        EXPECT_EQ(slot->HeldOrbId == orb->GetId(), c.captured);
        EXPECT_EQ(slot->HasFlag(osf_Holding), c.captured);
        if (!c.captured)
        {
            EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
        }
        if (c.captured)
        {
            // Let it go, and take it out of the sensor for the next case.
            OrbMachine(orb)->SetState(os_Loose);
            game.RunFrames(2);
            EXPECT_FALSE(slot->HasFlag(osf_Holding));
            orb->GetComponent<CTransform>()->SetWorldPosition(Vector3(50.0f, 0.5f, 50.0f));
            game.RunFrames(3);
            EXPECT_FALSE(slot->HasFlag(osf_Blocked));
        }
        // In the removal case the handle may already be invalid, and the id must not be read
        // through it.
        if (orb.IsValid())
            space->RemoveEntity(orb->GetId());
        // Lets the removal take effect before the next case lays its orb in the same place.
        game.RunFrame();
    }
}

TEST_F(OrbSlots, TwoOrbsInOneScanAreBothPulledInAndTheLastIsHeld)
{
    const Handle<Entity> first = LayOrb(5.0f, 0.0f);
    const Handle<Entity> second = LayOrb(-5.0f, 0.0f);
    // Records are handled in list order and each capture overwrites HeldOrbId, so the second orb
    // ends up as the held one although the first was pulled in as well.
    RunFrameWithContacts(SensorOf(*slot), {Record(first, cs_TriggerEnter), Record(second, cs_TriggerStay)});
    EXPECT_EQ(slot->HeldOrbId, second->GetId());
    const CTransform* sensor = SensorOf(*slot)->GetComponent<CTransform>().Get();
    for (const Handle<Entity>& orb : {first, second})
    {
        EXPECT_EQ(orb->GetComponent<CTransform>()->GetParent().Get(), sensor);
        EXPECT_EQ(OrbMachine(orb)->GetNextState(), static_cast<unsigned>(os_Held));
    }
    // Only the held one is watched.
    OrbMachine(first)->SetState(os_Loose);
    game.RunFrames(2);
    EXPECT_EQ(slot->HeldOrbId, second->GetId());
    OrbMachine(second)->SetState(os_Loose);
    game.RunFrames(2);
    EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
}

TEST_F(OrbSlots, TheSlotLetsGoInTheFirstPassThatSeesItsOrbOutOfTheHeldState)
{
    const Handle<Entity> orb = LayOrb(0.0f, 0.0f);
    Capture(*slot, orb);
    game.RunFrames(3);
    EXPECT_EQ(slot->SlotFlags, static_cast<std::uint32_t>(osf_Holding));

    // Asked out now, switched at the next frame's start, seen by that frame's pass.
    OrbMachine(orb)->SetState(os_Recalling);
    std::uint32_t seen = 0;
    // The probe sees the flags after the slot's pass and the watch sees them before it. One
    // release therefore shows in the probe in the first frame and in the watch in the second, when
    // the probe already finds only the block.
    game.SetProbe([&](unsigned) { seen = slot->SlotFlags; });
    game.RunFrame();
    EXPECT_EQ(seen, static_cast<std::uint32_t>(osf_Released | osf_Blocked));
    EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
    game.RunFrame();
    EXPECT_EQ(seen, static_cast<std::uint32_t>(osf_Blocked));
    EXPECT_EQ(SSlotEarlyWatch::s_Flags, static_cast<std::uint32_t>(osf_Released | osf_Blocked));
}

TEST_F(OrbSlots, AReleasedSlotTakesNoOrbUntilAnOrbHasLeftItsSensor)
{
    const Handle<Entity> orb = LayOrb(0.0f, 0.0f);
    const Handle<Entity> other = LayOrb(5.0f, 0.0f);
    Capture(*slot, orb);
    OrbMachine(orb)->SetState(os_Loose);
    game.RunFrames(2);
    ASSERT_TRUE(slot->HasFlag(osf_Blocked));
    const Handle<Entity> sensor = SensorOf(*slot);

    // The block belongs to the slot and not to the orb it let go: another orb that has just begun
    // contact is refused too.
    RunFrameWithContacts(sensor, {Record(orb, cs_TriggerStay), Record(other, cs_TriggerEnter)});
    EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
    EXPECT_TRUE(slot->HasFlag(osf_Blocked));
    // A plain entity leaving does not count.
    RunFrameWithContacts(sensor, {Record(Named("Floor"), cs_TriggerExit), Record(other, cs_TriggerStay)});
    EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
    // An orb leaving frees the slot, and an orb later in the same list is taken at once.
    RunFrameWithContacts(sensor, {Record(orb, cs_TriggerExit), Record(other, cs_TriggerStay)});
    EXPECT_EQ(slot->HeldOrbId, other->GetId());
    EXPECT_FALSE(slot->HasFlag(osf_Blocked));
}

TEST_F(OrbSlots, AHeldOrbThatIsGoneKeepsTheSlotHoldingWithoutARelease)
{
    const Handle<Entity> orb = LayOrb(0.0f, 0.0f);
    // Copied before the removal, since the handle cannot be asked for it once the orb is gone.
    const UniqueId id = orb->GetId();
    Capture(*slot, orb);
    space->RemoveEntity(id);
    bool released = false;
    // The released flag lasts a single pass, so it is gathered over all five frames; a look at the
    // end alone would miss it.
    game.SetProbe([&](unsigned) { released = released || slot->HasFlag(osf_Released); });
    game.RunFrames(5);
    EXPECT_FALSE(released);
    EXPECT_EQ(slot->HeldOrbId, id);
    EXPECT_TRUE(slot->HasFlag(osf_Holding));
}

TEST_F(OrbSlots, RemovingASlotRemovesItsSensorEvenWhenItNoLongerHangsBelowIt)
{
    // Taken while the slot still exists, as the sensor is found through the slot's own data.
    const Handle<Entity> sensor = SensorOf(*slot);
    // Unhooked, so only the slot's leaving can take it.
    sensor->GetComponent<CTransform>()->SetParent(Handle<CTransform>());
    space->RemoveEntity(Named("Slot")->GetId());
    game.RunFrames(2);
    EXPECT_FALSE(sensor.IsValid());
}

TEST_F(OrbSlots, ASlotWhoseSensorWasRemovedCatchesNothingAndReportsTheDefaults)
{
    const Handle<Entity> orb = LayOrb(0.0f, 0.0f);
    space->RemoveEntity(slot->SensorId);
    game.RunFrames(3);
    // The orb now lies where the sensor was.
    orb->GetComponent<CTransform>()->SetPosition(Vector3(0.0f, 1.0f, 10.0f));
    game.RunFrames(5);
    EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
    EXPECT_EQ(slot->SlotFlags, 0u);
    EXPECT_EQ(slot->GetSlotOffset(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(slot->GetSlotRadius(), 0.5f);
}

TEST_F(OrbSlots, NothingIsCapturedOrReleasedWhileTheSceneIsPaused)
{
    const Handle<Entity> orb = LayOrb(0.0f, 0.0f);
    const Handle<Entity> other = LayOrb(5.0f, 0.0f);
    // A second slot is needed because the first is already holding: one has a release due and the
    // other a capture, and the pause must hold back both.
    const Handle<COrbSlot> target = Part<COrbSlot>(Named("Target"));
    Capture(*slot, orb);
    game.RunFrame();
    Core::PauseScene(1.0f);
    // Set at once and not merely asked for, so the orb is out of the held state before the paused
    // frames run and the slot would let go if its pass went on.
    OrbMachine(orb)->SetStateImmediate(os_Loose);
    RunFrameWithContacts(SensorOf(*target), {Record(other, cs_TriggerEnter)});
    game.RunFrames(10);
    EXPECT_EQ(slot->HeldOrbId, orb->GetId());
    EXPECT_FALSE(slot->HasFlag(osf_Released));
    EXPECT_EQ(target->HeldOrbId, k_ObjectInvalid);
    // Once the pause has run out the pass goes on.
    game.RunFrames(64);
    EXPECT_EQ(slot->HeldOrbId, k_ObjectInvalid);
}

// Thrown for real: the orb flies through physics into the sensor and is caught.
TEST_F(OrbSlots, AnOrbFlyingIntoTheSensorIsCaught)
{
    // Starting at z 5 and moving at 10 per second, the orb reaches the near side of the sensor at
    // z 9, its centre 10 less its radius 1, after about 0.4 seconds.
    const Handle<Entity> orb = MakeOrb(Vector3(0.0f, 1.0f, 5.0f), Vector3(0.0f, 0.0f, 10.0f));
    Vector3 caughtAt(0.0f, 0.0f, 0.0f);
    game.SetProbe([&](unsigned) {
        // The captured flag is up after one pass only, so this keeps the position from the frame
        // of the catch: the sensor's centre, although contact began at its edge.
        if (slot->HasFlag(osf_Captured))
            caughtAt = orb->GetComponent<CTransform>()->GetWorldPosition();
    });
    game.RunFrames(40);
    EXPECT_EQ(slot->HeldOrbId, orb->GetId());
    EXPECT_EQ(OrbMachine(orb)->GetState(), static_cast<unsigned>(os_Held));
    ExpectNear(caughtAt, Vector3(0.0f, 1.0f, 10.0f));
    // Its own system stops it the frame after: it stays within the sensor.
    ExpectNear(orb->GetComponent<CTransform>()->GetWorldPosition(), Vector3(0.0f, 1.0f, 10.0f), 0.5f);
}
}
