#pragma once

#include "Core/Core_Component.h"
#include "Game/GameCameraData.h"

#include <cstdint>

namespace Vireo
{
// A placed framing: while the camera's focus is inside the node's area the
// camera tweens to its data. Type 1 also starts the orbit sweep once, type 2
// is a focus the camera may attach to; any type is a key for RequestNode.
class CGameCameraNode : public Component
{
public:
    CGameCameraNode() = default;
    CGameCameraNode(const CGameCameraNode& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CGameCameraNode>(); }

    CGameCameraData data;
    // Nodes made by code are ordinary nodes.
    int nodeType = 0;
    // Kept for the level editor; the game does not read them.
    float weight = 0.0f;
    int overridePrecidence = 0;
    bool editorOverride = false;
};
}
