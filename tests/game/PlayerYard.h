// The player yard: a floor, a thin wall, a wedge, sensor plates for the
// sweep's filters, a plain swept body ("Mover"), the player from its shipped
// archetype and a camera pitched 30 degrees down.
#pragma once

#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Event.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_InputHandler.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_PlayerMovement.h"
#include "Game/C_PlayerState.h"
#include "Util/Frametime.h"

#include <gtest/gtest.h>

#include <string>

namespace Vireo::Test
{
// The arena transition's ascend event (22 on channel 1), read by the systems next frame.
inline void PostAscend()
{
    Event ascend;
    ascend.Id = 22;
    ascend.Channels = 1;
    EventDispatcher::Broadcast(ascend);
}

class PlayerYard : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("PlayerYard.scene")));
        loaded = game.GetFrame();
        player = GameHarness::GetEntity("Gameplay", "Player");
        ASSERT_TRUE(player.IsValid());
        state = GameComponent<CPlayerState>(player, "CPlayerState");
        input = GameComponent<CInputHandler>(player, "CInputHandler");
        movement = GameComponent<CPlayerMovement>(player, "CPlayerMovement");
        launcher = GameComponent<COrbLauncher>(player, "COrbLauncher");
        machines = player->GetComponent<CStateMachineManager>();
        body = player->GetComponent<CRigidBody>();
        transform = player->GetComponent<CTransform>();
        ASSERT_TRUE(state.IsValid() && input.IsValid() && movement.IsValid() && launcher.IsValid());
        ASSERT_TRUE(machines.IsValid() && body.IsValid() && transform.IsValid());
    }

    // The frame k frames after the scene's load.
    unsigned Frame(unsigned k) const { return loaded + k; }
    // Runs until the frame k frames after the load.
    void RunTo(unsigned k)
    {
        while (game.GetFrame() < Frame(k))
            game.RunFrame();
    }

    // Places an entity's body from inside the next frame that holds a fixed
    // step: a transform moved in a frame without one never reaches its body.
    void PlaceAtNextStep(const Handle<CTransform>& placed, const Handle<CRigidBody>& placedBody,
                         const ZRV_Math::Vector3& at, const ZRV_Math::Vector3& velocity, float gravityScale)
    {
        bool done = false;
        game.SetProbe([&](unsigned) {
            if (done || Frametime::GetFixedTimesteps() == 0)
                return;
            placed->SetPosition(at);
            placedBody->GravityScale = gravityScale;
            placedBody->SetLinearVelocity(velocity);
            done = true;
        });
        for (int i = 0; i < 10 && !done; ++i)
            game.RunFrame();
        game.SetProbe(nullptr);
        EXPECT_TRUE(done);
    }

    const StateMachine* Body() const { return machines->GetStateMachine(k_PlayerBodyMachine); }
    const StateMachine* Launcher() const { return machines->GetStateMachine(k_OrbLauncherMachine); }

    GameHarness game;
    unsigned loaded = 0;
    Handle<Entity> player;
    Handle<CPlayerState> state;
    Handle<CInputHandler> input;
    Handle<CPlayerMovement> movement;
    Handle<COrbLauncher> launcher;
    Handle<CStateMachineManager> machines;
    Handle<CRigidBody> body;
    Handle<CTransform> transform;
};
}
