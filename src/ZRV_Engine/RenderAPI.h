#pragma once

#include "ZRV_Engine/CameraAPI.h"
#include "ZRV_Engine/DebugRenderAPI.h"
#include "ZRV_Engine/ImGuiAPI.h"
#include "ZRV_Engine/ModelAPI.h"
#include "ZRV_Engine/ResourceAPI.h"
#include "ZRV_Engine/UtilityAPI.h"
#include "ZRV_Engine/ZRVConfig.h"

namespace ZRV_Engine
{
// The renderer as callers hold it: six stateless facades and the frame calls.
class RenderAPI
{
public:
    ::ZRV_Engine::ResourceAPI ResourceAPI;
    ::ZRV_Engine::DebugRenderAPI DebugRenderAPI;
    ::ZRV_Engine::CameraAPI CameraAPI;
    ::ZRV_Engine::ModelAPI ModelAPI;
    ::ZRV_Engine::UtilityAPI UtilityAPI;
    ::ZRV_Engine::ImGuiAPI ImGuiAPI;

    // Rebuilds the view and draws the frame through the active passes.
    void Render();
    // Presents, then empties the debug lines.
    void PresentScene();
    void SetFullScreenState(bool fullScreen);

private:
    friend RenderAPI* CreateRenderSystem(ZRVConfig& config, void* window);
    friend void DestroyRenderSystem(RenderAPI* api);
    void CreateRenderInterfaces();
    void DestroyRenderInterfaces();
};

static_assert(sizeof(RenderAPI) == 6);

// Brings the renderer up on a window. Null when one exists already, or for a
// size below 2 pixels, near <= 0 or far <= near (with a message).
RenderAPI* CreateRenderSystem(ZRVConfig& config, void* window);
void DestroyRenderSystem(RenderAPI* api);
}
