// Death planes: players strictly below a tag-12 plane leave the space; the
// ascend event (22, channel 1) lowers every plane by 300 first.

#include "PlayerKit.h"

#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Game/ArenaMidiEvent.h"

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
class DeathPlanes : public PlayerKit
{
protected:
    void SetUp() override
    {
        Load("DeathPlanes.scene");
        RunTo(1);
    }

    static bool Present(const char* name) { return Named(name).IsValid(); }

    // Sent in the frame before the one that reads it.
    static void SendAscend(unsigned channels)
    {
        Event ascend;
        ascend.Id = 22;
        ascend.Channels = channels;
        EventDispatcher::Broadcast(ascend);
    }
};
}

TEST_F(DeathPlanes, OnlyPlayersStrictlyBelowThePlaneGo)
{
    // PlaneA at 0: "AtPlane" stands exactly on it, "Below" 0.01 under it.
    RunTo(3);
    EXPECT_TRUE(Present("AtPlane"));
    EXPECT_FALSE(Present("Below"));
    EXPECT_TRUE(Present("High"));
}

TEST_F(DeathPlanes, TheHighestPlaneDecidesAndEveryPlaneRemovesItsOwn)
{
    // PlaneB at -100 would spare everyone; raising it above "High" removes all.
    TransformOf("PlaneA")->SetPosition(0.0f, -200.0f, 0.0f);
    RunTo(3);
    EXPECT_TRUE(Present("Below"));
    TransformOf("PlaneB")->SetPosition(0.0f, 10.0f, 0.0f);
    RunTo(5);
    EXPECT_FALSE(Present("AtPlane"));
    EXPECT_FALSE(Present("Below"));
    EXPECT_FALSE(Present("High"));
}

TEST_F(DeathPlanes, AnAscendLowersEveryPlaneByThreeHundredBeforeTheComparison)
{
    // Sent in frame 2, read in frame 3, whose comparison is the first with the plane at 10.
    game.GetInput().At(Frame(2), [] { SendAscend(1); });
    RunTo(2);
    TransformOf("PlaneA")->SetPosition(0.0f, 10.0f, 0.0f);
    RunTo(3);
    // The plane at 10 went to -290 before it was compared: nobody fell below it.
    EXPECT_FLOAT_EQ(TransformOf("PlaneA")->GetPosition().y, -290.0f);
    EXPECT_FLOAT_EQ(TransformOf("PlaneB")->GetPosition().y, -400.0f);
    // "Below" went in the first frames, under the plane at 0.
    EXPECT_TRUE(Present("AtPlane"));
    EXPECT_TRUE(Present("High"));
    // Two events lower the planes twice.
    game.GetInput().At(Frame(4), [] {
        SendAscend(1);
        SendAscend(1);
    });
    RunTo(6);
    EXPECT_FLOAT_EQ(TransformOf("PlaneA")->GetPosition().y, -890.0f);
}

TEST_F(DeathPlanes, AnAscendOutsideChannelOneMovesNothing)
{
    TransformOf("PlaneA")->SetPosition(0.0f, 10.0f, 0.0f);
    game.GetInput().At(Frame(2), [] { SendAscend(2); });
    RunTo(4);
    EXPECT_FLOAT_EQ(TransformOf("PlaneA")->GetPosition().y, 10.0f);
    EXPECT_FALSE(Present("AtPlane"));
    EXPECT_FALSE(Present("High"));
}

TEST_F(DeathPlanes, ANoteTwentyTwoOfTheArenasMusicIsNoAscend)
{
    TransformOf("PlaneA")->SetPosition(0.0f, 10.0f, 0.0f);
    game.GetInput().At(Frame(2), [] {
        ArenaMidiEvent note;
        note.Id = 22;
        note.Channels = 1;
        note.ParamFloat = 1.0f;
        note.ParamChar = 127;
        EventDispatcher::Broadcast(note);
    });
    RunTo(4);
    EXPECT_FLOAT_EQ(TransformOf("PlaneA")->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(TransformOf("PlaneB")->GetPosition().y, -100.0f);
    EXPECT_FALSE(Present("High"));
}
