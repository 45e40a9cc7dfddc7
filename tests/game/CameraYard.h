// The camera yard: "Camera" with a game camera, a "Player" stand-in at the
// origin, ordinary nodes east of it (two overlapping), a sweep node west, a
// keyed node and a focus node out of reach, two transition orbs and two
// camera track nodes beside an untagged transform.
#pragma once

#include "FrameSteps.h"
#include "PlayerYard.h"

#include "Core/Core_Space.h"
#include "Game/C_GameCamera.h"
#include "Game/C_GameCameraNode.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Math/Vector4.h"

#include <functional>

namespace Vireo::Test
{
class CameraYard : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetFrameTime(1.0 / 64.0);
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(Scene())));
        loaded = game.GetFrame();
        cameraEntity = GameHarness::GetEntity("Gameplay", "Camera");
        ASSERT_TRUE(cameraEntity.IsValid());
        camera = GameComponent<CGameCamera>(cameraEntity, "CGameCamera");
        ASSERT_TRUE(camera.IsValid());
        player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
        ASSERT_TRUE(player.IsValid());
        // Runs the frames up to the camera's first update.
        game.SetProbe([this](unsigned frame) {
            if (firstUpdate != 0 || camera->frameCount != 1)
                return;
            firstUpdate = frame;
            firstFocus = camera->smoothedFocus;
            firstDepthOfField = Renderer().GetDOFDist();
            firstDepthStrength = Renderer().GetDOFStr();
            firstShaderData = Renderer().GetShaderToyData();
            for (int i = 0; i < 3; ++i)
                firstChannels[i] = camera->shaderChannels[i];
        });
        for (int i = 0; i < 5 && firstUpdate == 0; ++i)
            game.RunFrame();
        game.SetProbe(nullptr);
        ASSERT_NE(0u, firstUpdate);
    }

    virtual const char* Scene() const { return "CameraYard.scene"; }

    void Step(const std::function<void()>& after = nullptr) { StepWith(game, after); }
    void Steps(unsigned n) { StepFrames(game, n); }

    Handle<CGameCameraNode> Node(const char* name) const
    {
        return GameComponent<CGameCameraNode>(GameHarness::GetEntity("Gameplay", name), "CGameCameraNode");
    }
    static ZRV_Engine::CameraAPI& Renderer() { return Rendering::GetRenderAPI()->CameraAPI; }

    GameHarness game;
    unsigned loaded = 0;
    unsigned firstUpdate = 0;
    ZRV_Math::Vector3 firstFocus;
    float firstDepthOfField = 0;
    float firstDepthStrength = 0;
    ZRV_Math::Vector4 firstShaderData;
    ShaderChannel firstChannels[3];
    Handle<Entity> cameraEntity;
    Handle<CGameCamera> camera;
    Handle<CTransform> player;
};
}
