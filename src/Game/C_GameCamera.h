#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_Component.h"
#include "Game/GameCameraData.h"
#include "ZRV_Math/Vector3.h"

#include <vector>

namespace Vireo
{
// A change of framing waiting in the camera's queue, tweened over time seconds.
struct CameraDataChange
{
    CGameCameraData data;
    float time = 0.0f;
};

// A request for the framing of the node of nodeType (-1: the camera's
// default); time -1 takes the node's own tween time (1 s for the default).
struct CameraNodeRequest
{
    int nodeType = -1;
    float time = -1.0f;
};

// One eased shader-toy parameter: each frame value moves by
// (target - previous) x rate.
struct ShaderChannel
{
    float target = 1.0f;
    float value = 1.0f;
    float rate = 0.1f;
    float previous = 1.0f;
};

// Turns a camera entity into the game's third-person camera. Plain data:
// SGameCameraController advances it once a frame; other systems steer it
// through the operations below, which show from the controller's next update.
class CGameCamera : public Component
{
public:
    CGameCamera()
    {
        dataDefault.DistFromFocus = 100.0f;
        dataDefault.AngleWithGround = 0.5f;
        dataInitial = dataDefault;
        dataLastFrame = dataDefault;
        dataFinal = dataDefault;
    }
    CGameCamera(const CGameCamera& other) = default;

    Handle<Class> GetType() const override { return GetStaticType<CGameCamera>(); }

    void QueueData(const CGameCameraData& data, float time) { dataQueue.push_back({data, time}); }
    void RequestNode(int nodeType, float time) { nodeRequests.push_back({nodeType, time}); }
    // Starts a tween at once from dataFinal (not from what is on screen).
    void SetData(const CGameCameraData& data, float time)
    {
        dataInitial = dataFinal;
        dataFinal = data;
        dataTweenTime = time;
        currentDataTween = 0.0f;
        queueElapsed = 0.0f;
        queueDuration = time;
    }
    void ClearShader() { CurrentShader = 0; }
    // A flash jumps to value and eases back to the current one; otherwise eases toward value.
    void SetShaderChannel(int channel, float value, bool flash, float rate)
    {
        if (channel < 0 || channel > 2)
            return;
        ShaderChannel& c = shaderChannels[channel];
        if (flash)
        {
            c.target = c.value;
            c.value = value;
        }
        else
            c.target = value;
        c.rate = rate;
    }
    // The channel jumps to value and eases toward target at rate.
    void PulseShaderChannel(int channel, float value, float target, float rate)
    {
        if (channel < 0 || channel > 2)
            return;
        shaderChannels[channel].value = value;
        shaderChannels[channel].target = target;
        shaderChannels[channel].rate = rate;
    }
    // Restarts the shake; two in a row do not add up.
    void Shake()
    {
        shakeFrequency = 0.5f;
        shakeAmplitude = 0.5f;
        shakeDuration = 0.1f;
        shakeElapsed = 0.0f;
    }
    // An empty handle holds the look-at point where it is.
    void SetFocus(const Handle<CTransform>& target) { focusTarget = target; }

    CGameCameraData dataDefault;
    CGameCameraData dataInitial;
    CGameCameraData dataLastFrame;
    CGameCameraData dataFinal;
    float dataTweenTime = 0.0f;
    float currentDataTween = 0.0f;
    float focusTweenTime = 0.0f;
    float currentFocusTweenTime = 0.0f;
    // Holds the manual yaw at 0 and springs the pitch back.
    bool FixedCamera = true;
    float AllowedPlayerOffset = 10.0f;
    // -1 none, 1 the ten-second orbit sweep is running.
    int sweepState = -1;
    int frameCount = 0;
    // The point looked at, following focusTarget by LerpSpeed a frame.
    ZRV_Math::Vector3 smoothedFocus;
    // The next update stores the framing on screen as the default.
    bool MakeDefault = false;
    float LerpSpeed = 0.2f;
    // Tilts the look direction slightly upward.
    float AngularLerpSpeed = 0.01f;
    int CurrentShader = 0;
    float ShaderStength = 1.0f;
    float queueElapsed = 0.0f;
    float queueDuration = 0.0f;
    ShaderChannel shaderChannels[3];
    // A new camera shakes for its first half second.
    float shakeFrequency = 1.0f;
    float shakeAmplitude = 1.0f;
    float shakeDuration = 0.5f;
    float shakeElapsed = 0.0f;
    Handle<CTransform> focusTarget;
    // Taken last in, first out.
    std::vector<CameraDataChange> dataQueue;
    // This frame's requests, resolved and cleared by the controller.
    std::vector<CameraNodeRequest> nodeRequests;
};
}
