// Arena doors on the plain scene with quarter-second frames, so every share
// of a two-second opening is exact: a door at the origin opening to (0, 8, 0)
// moves one unit a frame.

#include "ArenaYard.h"
#include "RegisteredProperties.h"

#include "Game/C_ArenaDoor.h"

#include <cfloat>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

constexpr double k_Dt = 0.25;
const Vector3 k_Far(100, 0, 0);

class ArenaDoorYard : public ArenaYard
{
protected:
    void SetUp() override
    {
        ArenaYard::SetUp();
        game.SetFrameTime(k_Dt);
    }

    // A door at `closed` and one opener far off; both joined.
    void MakeDoor(const Vector3& closed, float timeOpening = 2.0f)
    {
        doorId = Make("Door", closed, {"CArenaDoor"});
        door = GameComponent<CArenaDoor>(Get(doorId), "CArenaDoor");
        ASSERT_TRUE(door.IsValid());
        door->EndPosition = Vector3(0, 8, 0);
        door->TimeOpening = timeOpening;
        openerId = Make("Opener", k_Far, {}, {9});
        game.RunFrames(2);
    }
    void MoveOpener(const Vector3& to) { TransformOf(openerId)->SetPosition(to); }
    float DoorY() { return TransformOf(doorId)->GetPosition().y; }

    // The door's height after each of `frames` frames.
    std::vector<float> Heights(int frames)
    {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i)
        {
            game.RunFrame();
            out.push_back(DoorY());
        }
        return out;
    }

    UniqueId doorId;
    UniqueId openerId;
    Handle<CArenaDoor> door;
};

TEST_F(ArenaDoorYard, RegistersItsThreeSettingsWithTheirDefaults)
{
    const Handle<Class> type = Reflection::GetType("CArenaDoor").DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid());
    EXPECT_EQ((std::vector<std::string>{"ActivationDistance", "EndPosition", "TimeOpening"}),
              RegisteredProperties(*type));
    const CArenaDoor fresh;
    EXPECT_EQ(20.0f, fresh.ActivationDistance);
    EXPECT_EQ(5.0f, fresh.TimeOpening);
    EXPECT_EQ(FLT_MAX, fresh.MoveTime);
    EXPECT_EQ(Vector3(0, 0, 0), fresh.EndPosition);
    EXPECT_FALSE(fresh.OpenerInRange);
}

TEST_F(ArenaDoorYard, OpensOverItsTimeAndStopsAFramesShareShortOfTheEnd)
{
    MakeDoor(Vector3(0, 0, 0));
    EXPECT_EQ(Vector3(0, 0, 0), door->StartPosition);
    EXPECT_EQ(0.0f, DoorY());
    MoveOpener(Vector3(10, 0, 0));
    // Written before the time advances: 0 .. 7, then it holds at 7.
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 7, 7}), Heights(10));
    EXPECT_TRUE(door->OpenerInRange);
}

TEST_F(ArenaDoorYard, AnOpenerExactlyAtTheDistanceIsOut)
{
    struct Case
    {
        Vector3 opener;
        bool opens;
    };
    // Distances from the closed position (3, 0, 4), activation distance 20;
    // (15, 0, 20) is 12, 16 away: exactly 20.
    const Case cases[] = {
        {{23, 0, 4}, false}, {{3, 20, 4}, false}, {{15, 0, 20}, false},
        {{22.99f, 0, 4}, true}, {{14, 0, 18}, true}, {{3, 0, 4}, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.opener.x << ", " << c.opener.y << ", " << c.opener.z);
        MakeDoor(Vector3(3, 0, 4));
        MoveOpener(c.opener);
        game.RunFrames(3);
        EXPECT_EQ(c.opens, door->OpenerInRange);
        EXPECT_EQ(c.opens ? 2.0f : 0.0f, DoorY());
        space->RemoveEntity(doorId);
        space->RemoveEntity(openerId);
        game.RunFrame();
    }
}

TEST_F(ArenaDoorYard, ACrossingRestartsTheMovementFromTheFarEnd)
{
    MakeDoor(Vector3(0, 0, 0));
    MoveOpener(Vector3(5, 0, 0));
    EXPECT_EQ((std::vector<float>{0, 1, 2}), Heights(3));
    // Leaving part-way: the door jumps open and closes from there.
    MoveOpener(Vector3(25, 0, 0));
    EXPECT_EQ((std::vector<float>{8, 7, 6}), Heights(3));
    // Coming back part-way: it jumps shut and opens again.
    MoveOpener(Vector3(0, 0, 5));
    EXPECT_EQ((std::vector<float>{0, 1}), Heights(2));
    // Exactly at the distance counts as gone.
    MoveOpener(Vector3(12, 0, 16));
    EXPECT_EQ((std::vector<float>{8, 7}), Heights(2));
}

TEST_F(ArenaDoorYard, ADoorDistanceCountsFromTheClosedPlaceNotWhereTheDoorIs)
{
    MakeDoor(Vector3(0, 0, 0));
    MoveOpener(Vector3(0, 19, 0));
    game.RunFrames(9);
    ASSERT_EQ(7.0f, DoorY());
    // 22 from the closed place but 15 from the door at 7: out, so it closes.
    MoveOpener(Vector3(0, 22, 0));
    EXPECT_EQ((std::vector<float>{8, 7, 6}), Heights(3));
    EXPECT_FALSE(door->OpenerInRange);
}

TEST_F(ArenaDoorYard, ADoorWhoseOpenerIsGoneShutsAsIfTheOpenerHadLeft)
{
    // Gone while the door closes: it closes on to a frame's share short, as after any leaving.
    MakeDoor(Vector3(0, 0, 0));
    MoveOpener(Vector3(5, 0, 0));
    game.RunFrames(9);
    MoveOpener(Vector3(25, 0, 0));
    EXPECT_EQ((std::vector<float>{8, 7, 6}), Heights(3));
    space->RemoveEntity(openerId);
    EXPECT_EQ((std::vector<float>{5, 4, 3, 2, 1, 1, 1}), Heights(7));
    EXPECT_FALSE(door->OpenerInRange);
    space->RemoveEntity(doorId);
    game.RunFrame();

    // Gone while the door stands open: it shuts from its open end.
    MakeDoor(Vector3(0, 0, 0));
    MoveOpener(Vector3(5, 0, 0));
    EXPECT_EQ((std::vector<float>{0, 1, 2}), Heights(3));
    space->RemoveEntity(openerId);
    EXPECT_EQ((std::vector<float>{8, 7, 6, 5, 4, 3, 2, 1, 1}), Heights(9));
    EXPECT_FALSE(door->OpenerInRange);
}

TEST_F(ArenaDoorYard, NoOpenerOrNoOpeningTimeMovesNothing)
{
    // No opener in the space at all, and the door never opened: it stays shut where it stands.
    const UniqueId lone = Make("Door", Vector3(1, 2, 3), {"CArenaDoor"});
    game.RunFrames(6);
    EXPECT_EQ(Vector3(1, 2, 3), TransformOf(lone)->GetPosition());
    EXPECT_EQ(FLT_MAX, GameComponent<CArenaDoor>(Get(lone), "CArenaDoor")->MoveTime);
    space->RemoveEntity(lone);
    game.RunFrame();

    for (float time : {0.0f, -1.0f})
    {
        SCOPED_TRACE(time);
        MakeDoor(Vector3(0, 0, 0), time);
        MoveOpener(Vector3(1, 0, 0));
        EXPECT_EQ((std::vector<float>{0, 0, 0}), Heights(3));
        space->RemoveEntity(doorId);
        space->RemoveEntity(openerId);
        game.RunFrame();
    }
}
}
}
