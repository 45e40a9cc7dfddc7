// The note-grid visualizer's turns through the arena transition: a half turn
// about Y on arrival, a quarter turn about X at each pull and back at each
// end, with the first pull of the module's life adding a half turn about Y.
// Expected rotations are the products worked by hand, c = s = sqrt(1/2),
// (w, x, y, z) up to sign. The yard holds two unrotated visualizers.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_EventDispatcher.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_Visualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Vireo;
using Vireo::Test::GameComponent;
using Vireo::Test::GameHarness;
using ZRV_Math::Quaternion;

namespace
{
const float c = std::sqrt(0.5f);

struct Turn
{
    float w, x, y, z;
};

void ExpectTurn(const Quaternion& actual, const Turn& expected)
{
    // q and -q are the same rotation.
    const float sign = actual.w * expected.w + actual.x * expected.x + actual.y * expected.y + actual.z * expected.z < 0
                           ? -1.0f
                           : 1.0f;
    EXPECT_NEAR(actual.w, sign * expected.w, 1e-5f);
    EXPECT_NEAR(actual.x, sign * expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, sign * expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, sign * expected.z, 1e-5f);
}

void Post(unsigned id, unsigned channels = 1)
{
    Event record;
    record.Id = id;
    record.Channels = channels;
    EventDispatcher::Broadcast(record);
}

class VisualizerTurns : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("VisualizerTurns.scene")));
        for (int i = 0; i < 2; ++i)
        {
            const Handle<Entity> entity = GameHarness::GetEntity("Gameplay", i == 0 ? "VisualizerA" : "VisualizerB");
            transform[i] = entity->GetComponent<CTransform>();
            visualizer[i] = GameComponent<CVisualizer>(entity, "CVisualizer");
            ASSERT_TRUE(visualizer[i].IsValid());
        }
        game.RunFrames(2);
    }

    // Posted in a frame's probe and read in the next frame.
    void Send(const std::function<void()>& post)
    {
        game.SetProbe([&](unsigned) { post(); });
        game.RunFrame();
        game.SetProbe(nullptr);
        game.RunFrame();
    }

    GameHarness game;
    Handle<CTransform> transform[2];
    Handle<CVisualizer> visualizer[2];
};

const Turn k_HalfY{0, 0, 1, 0};

TEST_F(VisualizerTurns, AnArrivingVisualizerIsGivenAHalfTurnAboutY)
{
    ExpectTurn(transform[0]->GetRotation(), k_HalfY);
    ExpectTurn(transform[1]->GetRotation(), k_HalfY);
    EXPECT_EQ(visualizer[0]->RequestedMappingMode, 1);
}

TEST_F(VisualizerTurns, APullAndItsEndCancelTheirQuarterTurnsAndOnlyTheFirstInListOrderGetsTheExtraHalfTurn)
{
    Send([] { Post(22); });
    // RY(pi) RX(pi/2) RY(pi) for the first; RY(pi) RX(pi/2) for the second.
    ExpectTurn(transform[0]->GetRotation(), {-c, c, 0, 0});
    ExpectTurn(transform[1]->GetRotation(), {0, 0, c, -c});
    EXPECT_EQ(visualizer[0]->RequestedMappingMode, 0);
    EXPECT_EQ(visualizer[1]->RequestedMappingMode, 0);

    Send([] { Post(24); });
    // ... RX(-pi/2): the first ends a half turn about X, the second back at RY(pi).
    ExpectTurn(transform[0]->GetRotation(), {0, 1, 0, 0});
    ExpectTurn(transform[1]->GetRotation(), k_HalfY);
    EXPECT_EQ(visualizer[0]->RequestedMappingMode, 1);
    EXPECT_EQ(visualizer[1]->RequestedMappingMode, 1);

    // A later pull turns by the quarter turn alone: RX(pi) RX(pi/2) = RX(3 pi/2).
    Send([] { Post(22); });
    ExpectTurn(transform[0]->GetRotation(), {-c, c, 0, 0});
}

TEST_F(VisualizerTurns, TwoPullsInOneFrameTurnTwiceWithTheHalfTurnOnlyOnce)
{
    Send([] {
        Post(22);
        Post(22);
    });
    // RY(pi) RX RY(pi) RX is no turn at all; RY(pi) RX RX is a half turn about -Z.
    ExpectTurn(transform[0]->GetRotation(), {1, 0, 0, 0});
    ExpectTurn(transform[1]->GetRotation(), {0, 0, 0, 1});
    EXPECT_EQ(visualizer[0]->RequestedMappingMode, 0);
}

TEST_F(VisualizerTurns, PullsOnOtherChannelsAndNotesNumberedLikeThemTurnNothing)
{
    Send([] {
        Post(22, 2);
        Post(24, 8);
        for (unsigned number : {22u, 24u})
        {
            ArenaMidiEvent note;
            note.Id = number;
            note.Channels = 1;
            EventDispatcher::Broadcast(note);
        }
    });
    ExpectTurn(transform[0]->GetRotation(), k_HalfY);
    ExpectTurn(transform[1]->GetRotation(), k_HalfY);
    EXPECT_EQ(visualizer[0]->RequestedMappingMode, 1);
    // The first real pull still brings the extra half turn.
    Send([] { Post(22); });
    ExpectTurn(transform[0]->GetRotation(), {-c, c, 0, 0});
}
}
