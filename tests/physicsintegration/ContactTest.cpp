/*
 * Steps a scene with a ball or box touching the ground, then checks the two places where a contact
 * shows: the record list on each of the two colliders and the events delivered to the spaces. A
 * contact appears as an enter record, goes on as stay, and leaves one exit record that is gone a
 * frame later. The number of frames stepped is therefore part of what each test says. New or
 * removed entities take one frame to reach the physics, so their effect is looked for a frame
 * later.
 */
#include <utility>
#include <vector>

#include "Core/Core_CollisionEvent.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_TriggerVolumeEvent.h"
#include "Util/Object.h"
#include "PhysicsFixture.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
class PhysicsContacts : public PhysicsFixture
{
protected:
    // A ball already resting into the ground (its bottom 2 cm inside the top face).
    Handle<Entity> MakeBall(const std::string& name, float x = 0.0f, float y = 0.48f)
    {
        // The default sphere has a radius of 0.5, so at y = 0.48 its bottom is at -0.02 and
        // contact begins without a fall.
        Handle<Entity> ball = MakeBody(name, Vector3(x, y, 0.0f));
        ball->AddComponent<CSphereCollider>();
        return ball;
    }

    // Finds the first record in the owner's list that names the other entity, or null. After a
    // rebuild the list can hold two records for one partner, an exit and an enter; this returns
    // the first of them, so such tests index the list instead. The pointer leads into the
    // collider's list, so look it up again after stepping.
    static const Collision* Naming(const Handle<Entity>& owner, const Handle<Entity>& other)
    {
        for (const Collision& record : ColliderOf(owner)->GetCollisions())
        {
            if (record.EntityId == other->GetId())
                return &record;
        }
        return nullptr;
    }

    // The ids of the events of this kind delivered to the test space this frame.
    std::vector<unsigned> EventIds()
    {
        // As the tests below show, 1 and 2 are collision enter and exit, 3 and 4 trigger enter and
        // exit. The order of delivery is kept, because a rebuild must give the exit before the
        // enter.
        std::vector<unsigned> ids;
        for (const Event* event : EventDispatcher::GetEvents("Test", 0xFFFFFFFFu))
            if (event->Id >= 1 && event->Id <= 4)
                ids.push_back(event->Id);
        return ids;
    }

    // The trigger-volume events of that Id delivered to the test space this frame.
    static std::vector<const TriggerVolumeEvent*> TriggerEvents(unsigned id)
    {
        // The cast is right for ids 3 and 4 alone; any other id would treat a different event as a
        // trigger event.
        std::vector<const TriggerVolumeEvent*> events;
        for (const Event* event : EventDispatcher::GetEvents("Test", 0xFFFFFFFFu))
            if (event->Id == id)
                events.push_back(static_cast<const TriggerVolumeEvent*>(event));
        return events;
    }
};

// Layers and checked layers of both sides. They touch if (checkA & inB) or (checkB & inA) is not
// zero, so one willing side is enough. In the third row 0 & 2 and 2 & 1 are both zero: no contact.
struct MaskCase
{
    std::uint16_t inA, checkA, inB, checkB;
    bool touch;
};

TEST_F(PhysicsContacts, LayerMasksDecideWhoTouches)
{
    const std::vector<MaskCase> cases = {
        {1, 1, 1, 1, true},
        {1, 0, 2, 1, true},  // B checks A's layer
        {1, 0, 2, 2, false},
        {1, 2, 2, 4, true},  // 2 & 2
        {1, 2, 4, 8, false},
        {0, 0, 1, 1, false},
    };
    for (const MaskCase& test : cases)
    {
        Handle<Entity> ground = MakeGround();
        Handle<Entity> ball = MakeBall("Ball");
        // The masks are written before the first frame, while the new colliders are still all
        // dirty. A mask write raises no bit of its own.
        ColliderOf(ground)->LayersIn = test.inA;
        ColliderOf(ground)->LayersToCheck = test.checkA;
        ColliderOf(ball)->LayersIn = test.inB;
        ColliderOf(ball)->LayersToCheck = test.checkB;
        Frames(3);
        EXPECT_EQ(test.touch, Naming(ball, ground) != nullptr) << test.inA << test.checkA << test.inB << test.checkB;
        EXPECT_EQ(test.touch, Naming(ground, ball) != nullptr);
        space->RemoveEntity(ground->GetId());
        space->RemoveEntity(ball->GetId());
        // Lets the removal take effect, so the next pair does not meet this one at the same spot.
        Frames(1);
    }
}

TEST_F(PhysicsContacts, EnterStayAndExitRecordsAndEvents)
{
    Handle<Entity> ground = MakeGround();
    Handle<Entity> ball = MakeBall("Ball");
    // The first frame brings the new entities into the physics; the contact begins in the second.
    Frames(1);
    Frames(1);
    const Collision* mine = Naming(ball, ground);
    const Collision* theirs = Naming(ground, ball);
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, theirs);
    EXPECT_EQ(cs_CollisionEnter, mine->State);
    EXPECT_EQ(cs_CollisionEnter, theirs->State);
    // The record points at the partner's own tags and holds no copy, so it must not outlive the
    // partner.
    EXPECT_EQ(&ground->GetTags(), mine->Tags);
    ASSERT_GT(mine->PointCount, 0);
    EXPECT_EQ(mine->PointCount, theirs->PointCount);
    // From the ball down towards the ground, and the other way round.
    EXPECT_NEAR(-1.0f, mine->Normal.y, 1e-4f);
    EXPECT_NEAR(1.0f, theirs->Normal.y, 1e-4f);
    EXPECT_EQ(mine->Points[0].Position, theirs->Points[0].Position);
    // Negative separation means overlap, here from the ball starting 2 cm deep.
    EXPECT_LT(mine->Points[0].Separation, 0.0f);

    // One event for the pair, although both colliders hold a record.
    EXPECT_EQ((std::vector<unsigned>{1}), EventIds());
    Frames(1);
    EXPECT_TRUE(EventIds().empty());
    // Looked up afresh, since the step may have replaced the lists that the earlier pointers lead
    // into.
    ASSERT_NE(nullptr, Naming(ball, ground));
    EXPECT_EQ(cs_CollisionStay, Naming(ball, ground)->State);
    EXPECT_EQ(1u, ColliderOf(ball)->GetCollisions().size());

    // Moving the transform takes the ball out of reach at once, its bottom at 4.5. The next step
    // reports the end with a record that has no points.
    TransformOf(ball)->SetPosition(0.0f, 5.0f, 0.0f);
    Frames(1);
    ASSERT_NE(nullptr, Naming(ball, ground));
    EXPECT_EQ(cs_CollisionExit, Naming(ball, ground)->State);
    EXPECT_EQ(0, Naming(ball, ground)->PointCount);
    EXPECT_EQ(cs_CollisionExit, Naming(ground, ball)->State);
    EXPECT_EQ((std::vector<unsigned>{2}), EventIds());
    Frames(1);
    EXPECT_EQ(nullptr, Naming(ball, ground));
}

TEST_F(PhysicsContacts, ASensorGivesTriggerRecordsAndNamesTheVolume)
{
    Handle<Entity> ground = MakeGround();
    ColliderOf(ground)->SetSensor(true);
    Handle<Entity> ball = MakeBall("Ball");
    Frames(2);
    ASSERT_NE(nullptr, Naming(ball, ground));
    EXPECT_EQ(cs_TriggerEnter, Naming(ball, ground)->State);
    // A trigger record tells only that the two overlap: no points, and a zero normal.
    EXPECT_EQ(0, Naming(ball, ground)->PointCount);
    EXPECT_EQ(Vector3(0, 0, 0), Naming(ball, ground)->Normal);
    const std::vector<const TriggerVolumeEvent*> enters = TriggerEvents(3);
    ASSERT_EQ(1u, enters.size());
    // The sensor is the volume and the other entity the one that triggers it, whatever their order
    // in the contact.
    EXPECT_EQ(ground, enters[0]->TriggeredVolume);
    EXPECT_EQ(ball, enters[0]->TriggeringEntity);
    Frames(1);
    EXPECT_EQ(cs_TriggerStay, Naming(ball, ground)->State);
}

// Which side is the sensor, the mover's shape, and how long the contact lasts before it is broken.
// With zero frames it ends right after its enter, without having been a stay.
struct SensorExitCase
{
    const char* name;
    bool groundSensor;
    bool moverSensor;
    bool boxMover;
    int framesTouching; // after the frame the contact began in
};

TEST_F(PhysicsContacts, AnEndedSensorContactLeavesATriggerExitInBothLists)
{
    // The mover's shape decides which of the two bodies the scene makes body A.
    const SensorExitCase cases[] = {
        {"ground sensor, ball, ends the step after it began", true, false, false, 0},
        {"ground sensor, ball, ends after three stays", true, false, false, 3},
        {"ball sensor on solid ground", false, true, false, 1},
        {"ground sensor, box", true, false, true, 0},
        {"box sensor on solid ground, after two stays", false, true, true, 2},
        {"both sensors", true, true, false, 1},
    };
    // No gravity: a body does not rest on a sensor.
    physics->SetGravity(Vector3(0.0f, 0.0f, 0.0f));
    for (const SensorExitCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Handle<Entity> ground = MakeGround();
        ColliderOf(ground)->SetSensor(test.groundSensor);
        // On the ground's centre lines: a box lying square in a box puts the origin on a face of
        // their difference, which the distance search must still report as touching.
        Handle<Entity> mover = MakeBody("Mover", Vector3(0.0f, 0.48f, 0.0f));
        if (test.boxMover)
            mover->AddComponent<CBoxCollider>();
        else
            mover->AddComponent<CSphereCollider>();
        ColliderOf(mover)->SetSensor(test.moverSensor);
        Frames(2);
        ASSERT_NE(nullptr, Naming(mover, ground));
        ASSERT_EQ(cs_TriggerEnter, Naming(mover, ground)->State);
        Frames(test.framesTouching);

        TransformOf(mover)->SetPosition(0.0f, 5.0f, 0.0f);
        Frames(1);
        // Both directions are checked, so an exit that reached only one of the two colliders would
        // fail.
        for (const auto& [owner, other] : {std::pair{mover, ground}, std::pair{ground, mover}})
        {
            const Collision* record = Naming(owner, other);
            ASSERT_NE(nullptr, record) << owner->GetName();
            EXPECT_EQ(cs_TriggerExit, record->State) << owner->GetName();
            EXPECT_EQ(0, record->PointCount) << owner->GetName();
            // The exit takes the place of the earlier record instead of standing beside it.
            EXPECT_EQ(1u, ColliderOf(owner)->GetCollisions().size()) << owner->GetName();
        }
        // A single exit event for the pair, also when both sides are sensors.
        EXPECT_EQ(1u, TriggerEvents(4).size());
        space->RemoveEntity(ground->GetId());
        space->RemoveEntity(mover->GetId());
        Frames(1);
    }
}

TEST_F(PhysicsContacts, EventsReachEverySpace)
{
    // This space holds no entities, yet it must receive the same event.
    Core::AddSpace("Other", UniqueId::Generate());
    MakeGround();
    MakeBall("Ball");
    Frames(2);
    std::vector<unsigned> other;
    // No filter on the id here: the enter event must be the only thing delivered to this space.
    for (const Event* event : EventDispatcher::GetEvents("Other", 0xFFFFFFFFu))
        other.push_back(event->Id);
    EXPECT_EQ((std::vector<unsigned>{1}), other);
    EXPECT_EQ((std::vector<unsigned>{1}), EventIds());
}

TEST_F(PhysicsContacts, RemovingATouchingEntityEndsItsPartnersRecord)
{
    Handle<Entity> ground = MakeGround();
    Handle<Entity> ball = MakeBall("Ball");
    Frames(3);
    ASSERT_NE(nullptr, Naming(ground, ball));
    // The id is kept because the handle is dropped below, and the exit record can name the gone
    // entity by nothing else.
    const UniqueId ballId = ball->GetId();
    space->RemoveEntity(ballId);
    ball = Handle<Entity>();
    // The removal reaches the physics at the end of the first frame; the second one writes the
    // exit record.
    Frames(1);
    Frames(1);
    const auto& list = ColliderOf(ground)->GetCollisions();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(ballId, list[0].EntityId);
    EXPECT_EQ(cs_CollisionExit, list[0].State);
    // No pointer into the gone entity is kept.
    EXPECT_EQ(nullptr, list[0].Tags);
    Frames(1);
    EXPECT_TRUE(ColliderOf(ground)->GetCollisions().empty());
}

TEST_F(PhysicsContacts, RebuildingATouchingEntityEndsTheOldContact)
{
    Handle<Entity> ground = MakeGround();
    Handle<Entity> ball = MakeBall("Ball");
    Frames(3);
    ASSERT_NE(nullptr, Naming(ball, ground));
    ColliderOf(ball)->SetFriction(0.5f); // rebuilds the ball's shape
    Frames(1);
    // The old contact ends and the new shape's begins.
    for (const Handle<Entity>& owner : {ball, ground})
    {
        const auto& list = ColliderOf(owner)->GetCollisions();
        // Both records name the same partner, and the order matters: the old contact's exit first,
        // then the new one's enter. One frame is enough here, since the entity itself neither
        // comes nor goes.
        ASSERT_EQ(2u, list.size());
        EXPECT_EQ(cs_CollisionExit, list[0].State);
        EXPECT_EQ(cs_CollisionEnter, list[1].State);
    }
    EXPECT_EQ((std::vector<unsigned>{2, 1}), EventIds());
    Frames(1);
    const auto& list = ColliderOf(ball)->GetCollisions();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(cs_CollisionStay, list[0].State);
    EXPECT_EQ(1u, ColliderOf(ground)->GetCollisions().size());
}
}

namespace
{
TEST_F(PhysicsContacts, AReloadedSceneKeepsItsTouchingBodiesSimulated)
{
    Handle<Entity> ground = MakeGround();
    Handle<Entity> ball = MakeBall("Ball");
    Frames(3);
    ASSERT_NE(nullptr, Naming(ball, ground));
    const UniqueId ballId = ball->GetId();
    const UniqueId groundId = ground->GetId();
    // Drops the test's own handles before the load, so that they do not hold on to the old
    // entities.
    ball = ground = Handle<Entity>();

    // The same entities under the same ids leave and come back in one hand-over.
    Object scene;
    ASSERT_TRUE(Core::SaveScene(scene));
    ASSERT_TRUE(Core::LoadScene(scene));
    // The fixture's handle belongs to the space from before the load.
    space = Handle<Space>();
    Frames(1);
    ball = Core::GetEntityWithId(ballId);
    ground = Core::GetEntityWithId(groundId);
    ASSERT_TRUE(ball.IsValid());
    ASSERT_TRUE(ground.IsValid());
    Frames(3);
    ASSERT_NE(nullptr, RecordOf(ball));
    EXPECT_NE(nullptr, RecordOf(ball)->Body);
    // The new bodies touch again, and the ball still moves when pushed.
    ASSERT_NE(nullptr, Naming(ball, ground));
    // Stay and not enter: the new contact began in an earlier one of these three frames.
    EXPECT_EQ(cs_CollisionStay, Naming(ball, ground)->State);
    BodyOf(ball)->SetLinearVelocity(3.0f, 0.0f, 0.0f);
    // Ten frames of 1/60 s at 3 units a second are 0.5 units at most. The limit of 0.2 leaves room
    // for friction but not for a body that is no longer simulated.
    Frames(10);
    EXPECT_GT(TransformOf(ball)->GetPosition().x, 0.2f);
}


TEST_F(PhysicsContacts, AnEntityArrivingUnderALeavingOnesIdEndsTheOldContact)
{
    Handle<Entity> ground = MakeGround();
    Handle<Entity> ball = MakeBall("Ball");
    Frames(3);
    ASSERT_NE(nullptr, Naming(ground, ball));
    const UniqueId ballId = ball->GetId();
    ball = Handle<Entity>();
    space->RemoveEntity(ballId);
    // Another space may take the id at once; both reach the systems at this frame's end.
    Handle<Space> other = Core::AddSpace("Other", UniqueId::Generate());
    // The arrival takes the id of the ball removed above, so in the same hand-over one id both
    // leaves and arrives.
    Handle<Entity> arrival = other->AddEntity("Arrival", ballId);
    ASSERT_TRUE(arrival.IsValid());
    // Far from the ground and the ball's old place, so any contact the arrival showed could only
    // be the old one wrongly passed on to it.
    arrival->AddComponent<CTransform>()->SetPosition(Vector3(20.0f, 5.0f, 0.0f));
    arrival->AddComponent<CRigidBody>();
    arrival->AddComponent<CSphereCollider>();
    Frames(1);
    Frames(1);
    // The ground's old contact ended with an exit record; the arrival touches nothing.
    const auto& list = ColliderOf(ground)->GetCollisions();
    // The record carries an id that is in use again, but it is the old ball's exit and disappears
    // a frame later like any other.
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(ballId, list[0].EntityId);
    EXPECT_EQ(cs_CollisionExit, list[0].State);
    EXPECT_TRUE(ColliderOf(arrival)->GetCollisions().empty());
    Frames(1);
    EXPECT_TRUE(ColliderOf(ground)->GetCollisions().empty());
    // And it falls as any new body.
    EXPECT_LT(TransformOf(arrival)->GetPosition().y, 5.0f);
}

TEST_F(PhysicsContacts, ATriggerExitTheSystemMakesItselfNamesTheSensorAsTheVolume)
{
    // The scene tells no end when a shape is rebuilt or an entity leaves: the system ends those contacts.
    enum Change
    {
        RebuildTheSensor,
        RemoveTheBall,
        RemoveTheSensor,
    };
    for (const Change change : {RebuildTheSensor, RemoveTheBall, RemoveTheSensor})
    {
        SCOPED_TRACE(change);
        Handle<Entity> volume = MakeGround();
        ColliderOf(volume)->SetSensor(true);
        Handle<Entity> ball = MakeBall("Ball");
        Frames(3);
        ASSERT_NE(nullptr, Naming(volume, ball));
        // A reference, so that clearing it empties volume or ball itself. The comparisons below
        // then expect an empty handle for whichever is gone.
        Handle<Entity>& leaving = change == RemoveTheBall ? ball : volume;
        if (change == RebuildTheSensor)
        {
            // Changing the friction has the shape rebuilt in the next frame. A removal needs the
            // extra frame in the other branch first, so both paths meet at the step in which the
            // exit is reported.
            ColliderOf(volume)->SetFriction(0.5f);
        }
        else
        {
            const UniqueId id = leaving->GetId();
            leaving = Handle<Entity>();
            space->RemoveEntity(id);
            Frames(1);
        }
        Frames(1);
        const std::vector<const TriggerVolumeEvent*> exits = TriggerEvents(4);
        // Only exits are counted; the rebuilt sensor may begin a new contact in the same frame.
        ASSERT_EQ(1u, exits.size());
        // A gone entity is an empty handle.
        EXPECT_EQ(volume, exits[0]->TriggeredVolume);
        EXPECT_EQ(ball, exits[0]->TriggeringEntity);
        for (const Handle<Entity>& entity : {volume, ball})
        {
            // The entity removed above is an empty handle by now and is skipped.
            if (entity.IsValid())
                space->RemoveEntity(entity->GetId());
        }
        // Two frames, one for the removal to arrive and one for its exit to be reported, so no
        // event leaks into the next case.
        Frames(2);
    }
}
}
