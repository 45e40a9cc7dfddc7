/*
 * Builds the game camera's framing each update and places the camera from it. A tween between two
 * stored framings gives the base, orbit, zoom and sweep offsets from the shared CameraState are
 * added, and i_Place turns the result into a smoothed, shaken position and look direction. Only
 * then are the camera nodes walked, so a framing queued by a request or by entering a node's area
 * takes effect in a later update. Much of the smoothing moves by a fraction per update, not per
 * second.
 */
#include "Game/S_GameCameraController.h"

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/GameCameraState.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Math/Vector4.h"

#include <algorithm>
#include <cmath>

VIREO_REGISTER_TYPE(Vireo::SGameCameraController, "SGameCameraController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GameCameraController", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

// The horizontal part of v, normalised under the maths library's rule.
Vector3 Flat(const Vector3& v)
{
    return Vector3(v.x, 0.0f, v.z).Normalized();
}

// d turned about the vertical by angle, normalised.
Vector3 Turned(const Vector3& d, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn takes (1, 0, 0) to (0, 0, 1); any height in d is dropped.
    return Vector3(d.x * c - d.z * s, 0.0f, d.x * s + d.z * c).Normalized();
}

// A step of the remaining distance that grows with its square when far below one unit.
Vector3 Approach(const Vector3& from, const Vector3& to, float fraction)
{
    const Vector3 r = to - from;
    return from + r.Normalized() * (r.Length() * fraction);
}

float Cube(float x)
{
    // Keeps the sign and softens small stick deflections: 0.5 becomes 0.125 while 1 stays 1.
    return x * x * x;
}

bool Held(Key key)
{
    return Input::KeyDown(key);
}

bool Pressed(Key key)
{
    return Input::KeyTriggered(key);
}

bool PadHeld(Button button)
{
    return Input::GamepadButtonHeld(button, 0);
}

ZRV_Engine::CameraAPI* RendererCamera()
{
    // Returns a pointer into the render API object, or null when there is none, so callers test it
    // before each use.
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    return api.IsValid() ? &api->CameraAPI : nullptr;
}

bool Live(const Handle<CTransform>& transform)
{
    return transform.IsValid() && !transform.IsRemoved();
}

// The focus of this frame: "Player" of "Gameplay", or "NULL_ENT" while following is off.
Handle<CTransform> FocusTransform()
{
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    if (!gameplay.IsValid() || gameplay.IsRemoved())
        return Handle<CTransform>();
    const Handle<Entity> entity = gameplay->GetEntity(CameraState.followFocus ? "Player" : "NULL_ENT");
    if (!entity.IsValid() || entity.IsRemoved())
        return Handle<CTransform>();
    return entity->GetComponent<CTransform>();
}
}

float SGameCameraController::Ease(float t)
{
    // Starts fast and slows down: 0 gives 0, 0.5 gives about 0.74, and 1 gives (1 - 1/4) * 4/3 =
    // 1.
    const float u = t + 1.0f;
    return (1.0f - 1.0f / (u * u)) * (4.0f / 3.0f);
}

float SGameCameraController::TweenFraction(float elapsed, float duration)
{
    // A negative length would make t negative and reach the easing's pole at -1.
    if (!(duration > 0.0f))
        return 1.0f;
    const float t = elapsed / duration;
    // NaN needs its own test: it would fail the comparison, pass through std::max and spread into
    // the camera's position.
    if (std::isnan(t) || t >= 1.0f)
        return 1.0f;
    return std::max(t, 0.0f);
}

void SGameCameraController::UpdateSpace(Handle<Space>, GameCameraTuple::Range cameras,
                                        GameCameraNodeTuple::Range nodes)
{
    // Toggled before the focus is looked up, so the new setting already counts in this update.
    if (Pressed(key_N))
        CameraState.followFocus = !CameraState.followFocus;
    const Handle<CTransform> focus = FocusTransform();
    for (const auto camera : cameras)
        i_UpdateCamera(camera, nodes, focus);
}

void SGameCameraController::i_UpdateCamera(GameCameraTuple::Entry entry, GameCameraNodeTuple::Range nodes,
                                           const Handle<CTransform>& focus)
{
    const Handle<CGameCamera>& handle = entry.Get<CGameCamera>();
    const Handle<CTransform>& transform = entry.Get<CTransform>();
    if (!handle.IsValid() || !transform.IsValid())
        return;
    CGameCamera& g = *handle;
    GameCameraState& state = CameraState;
    const float dt = Frametime::GetDeltaTimeF();
    ZRV_Engine::CameraAPI* renderer = RendererCamera();
    const bool shift = Held(key_LeftShift);

    if (shift)
    {
        if (Pressed(key_H))
            g.SetShaderChannel(0, 0.1f, false, 0.01f);
        if (Pressed(key_G))
            g.SetShaderChannel(0, 1.0f, true, 0.1f);
        if (Pressed(key_J))
            g.SetShaderChannel(1, 0.0f, false, 0.1f);
        if (Pressed(key_K))
            g.SetShaderChannel(1, 1.0f, true, 0.1f);
    }
    // Runs ahead of the upload to the renderer; the first-update block further down then replaces
    // the target and rate of all three channels.
    if (g.frameCount == 0)
    {
        g.SetShaderChannel(0, 0.9f, true, 0.1f);
        g.SetShaderChannel(2, 0.0f, true, 0.1f);
        g.SetShaderChannel(1, 0.5f, true, 0.1f);
    }
    if (renderer != nullptr)
    {
        renderer->SetActiveShaderToy(g.CurrentShader);
        // The channels go up in the order 0, 2, 1 with the frame time last, and before this
        // update's easing step.
        renderer->SetShaderToyData(ZRV_Math::Vector4(g.shaderChannels[0].value, g.shaderChannels[2].value,
                                                     g.shaderChannels[1].value, dt));
    }

    Vector3 p = focus.IsValid() ? focus->GetPosition() : g.smoothedFocus;

    Handle<Entity> focusNode;
    // Among several nodes of type 2 the last one in the range wins; it is used only on the first
    // update.
    for (const auto node : nodes)
        if (node.Get<CGameCameraNode>().IsValid() && node.Get<CGameCameraNode>()->nodeType == 2)
            focusNode = node.GetEntity();

    // Remembered before the counter moves, because later steps still need to know that this is the
    // first update.
    const bool first = g.frameCount == 0;
    ++g.frameCount;
    if (first)
    {
        // With both ends equal, the tween yields the default framing whatever its progress.
        g.dataInitial = g.dataDefault;
        g.dataFinal = g.dataDefault;
        if (!Live(g.focusTarget) && focusNode.IsValid())
            g.SetFocus(focusNode->GetComponent<CTransform>());
        g.shaderChannels[0].target = 1.0f;
        g.shaderChannels[0].rate = 0.05f;
        g.shaderChannels[1].target = 0.0f;
        g.shaderChannels[1].rate = 0.05f;
        g.shaderChannels[2].value = 1.0f;
        g.shaderChannels[2].target = 0.0f;
        g.shaderChannels[2].rate = 0.05f;
    }
    // The framing of this update is not built yet, so the one stored at the end of the previous
    // update becomes the default.
    if (g.MakeDefault)
    {
        g.dataDefault = g.dataLastFrame;
        g.MakeDefault = false;
    }

    // At most one queued change starts per update, taken from the back of the queue.
    if (!g.dataQueue.empty() && g.queueElapsed > g.queueDuration)
    {
        const CameraDataChange change = g.dataQueue.back();
        g.dataQueue.pop_back();
        g.SetData(change.data, change.time);
    }
    g.queueElapsed += dt;
    g.currentDataTween += dt;

    const float e = Ease(TweenFraction(g.currentDataTween, g.dataTweenTime));
    CGameCameraData s;
    s.DistFromFocus = g.dataInitial.DistFromFocus + (g.dataFinal.DistFromFocus - g.dataInitial.DistFromFocus) * e;
    s.AngleWithGround =
        g.dataInitial.AngleWithGround + (g.dataFinal.AngleWithGround - g.dataInitial.AngleWithGround) * e;
    s.HeightOffset = g.dataInitial.HeightOffset + (g.dataFinal.HeightOffset - g.dataInitial.HeightOffset) * e;
    // Both directions lose their height before blending, so the tween turns the view only
    // horizontally.
    const Vector3 d = Flat(g.dataInitial.ViewDirection) * (1.0f - e) + Flat(g.dataFinal.ViewDirection) * e;
    s.ViewDirection = Vector3(d.x, 0.0f, d.z);

    if (Pressed(key_J) || Input::GamepadButtonTriggered(btn_Y, 0))
        g.FixedCamera = !g.FixedCamera;
    const bool pad = Input::GamepadConnected(0);

    if (g.FixedCamera)
        state.orbitYaw = 0.0f;
    else
        state.orbitYaw += dt * Cube(Input::GamepadRightXAxis(0));
    // The arrow keys orbit only while no gamepad is connected, and Right wins when both are down.
    const float h = pad ? 0.0f : Held(key_Right) ? 1.0f : Held(key_Left) ? -1.0f : 0.0f;
    state.orbitYaw += dt * h;
    s.ViewDirection = Turned(d, state.orbitYaw);

    state.orbitPitch -= dt * Cube(Input::GamepadRightYAxis(0));
    // A fixed camera drifts back to level at 0.45 per second. The clamp to 0 stops overshoot: 0.01
    // with a step of 0.045 ends at 0, not at -0.035.
    if (g.FixedCamera && state.orbitPitch != 0.0f)
    {
        const float step = 0.45f * dt;
        if (state.orbitPitch > 0.0f)
            state.orbitPitch = std::max(state.orbitPitch - step, 0.0f);
        else
            state.orbitPitch = std::min(state.orbitPitch + step, 0.0f);
    }
    const float k = pad ? 0.0f : Held(key_Up) ? 1.0f : Held(key_Down) ? -1.0f : 0.0f;
    state.orbitPitch = std::clamp(state.orbitPitch + dt * k, -0.21f, 1.0f);

    // The distance and height offsets change by a fixed amount per update and pile up in the
    // shared state until a change of active node clears them.
    if (Held(key_O) || PadHeld(btn_DPadDown))
        state.distanceOffset -= 1.0f;
    if (Held(key_P) || PadHeld(btn_DPadUp))
        state.distanceOffset += 1.0f;
    if (Held(key_K) || PadHeld(btn_DPadLeft))
        state.heightOffsetExtra -= 0.1f;
    if (Held(key_L) || PadHeld(btn_DPadRight))
        state.heightOffsetExtra += 0.1f;
    // Applied after the clamp, so a pitch between -0.21 and -0.15 springs back at 0.5 per second
    // once input stops holding it there.
    if (state.orbitPitch < -0.15f)
        state.orbitPitch += 0.5f * dt;

    if (Held(key_I))
        g.sweepState = 1;
    if (g.sweepState == -1)
        s.ViewDirection = Flat(s.ViewDirection);
    else if (g.sweepState == 1)
    {
        // The timer runs down to 0, and the update after that ends the sweep and winds it back to
        // 10 for the next one.
        if (state.sweepTimer <= 0.0f)
        {
            g.sweepState = -1;
            state.sweepTimer = 10.0f;
        }
        else
        {
            state.sweepTimer = std::max(state.sweepTimer - dt, 0.0f);
            // The extra turn shrinks with the timer, from nearly 5 radians to 0, so the sweep ends
            // on the orbit direction.
            s.ViewDirection = Turned(s.ViewDirection, state.sweepTimer * 0.5f);
            // At 7.5 on the timer this is 2.5 - 40 = -37.5, at 2.5 it is 7.5 + 40 = 47.5, and at 0
            // it is 10.
            state.sweepDistance =
                (10.0f - state.sweepTimer) + 40.0f * std::sin(2.0f * 3.14159f * 0.1f * state.sweepTimer);
        }
    }

    s.AngleWithGround += state.orbitPitch;
    const float distance = s.DistFromFocus;
    // Pitch lengthens the distance by up to a quarter: 20 at pitch 0.4 becomes 20 + 0.25 * 20 *
    // 0.4 = 22 before the offsets.
    s.DistFromFocus = distance + 0.25f * distance * state.orbitPitch + state.distanceOffset + state.sweepDistance;
    s.HeightOffset += state.heightOffsetExtra;
    // From here on p serves only the node distance test, so pitching up can carry it out of a
    // node's area.
    p.y += 5.0f * (state.orbitPitch + 1.0f);

    bool captured = false;
    if (PadHeld(btn_Back) && PadHeld(btn_A))
    {
        // Taken after the offsets were added, so the default becomes the framing as the player has
        // adjusted it.
        g.dataDefault.AngleWithGround = s.AngleWithGround;
        g.dataDefault.DistFromFocus = s.DistFromFocus;
        g.dataDefault.ViewDirection = s.ViewDirection;
        captured = true;
    }
    s.shakeSpeed = g.dataDefault.shakeSpeed;
    s.shakeStr = g.dataDefault.shakeStr;
    s.shakeLength = g.dataDefault.shakeLength;
    s.currentShader = g.CurrentShader;

    for (ShaderChannel& channel : g.shaderChannels)
    {
        channel.previous = channel.value;
        // Covers a fixed share of the gap per update: value 0.9, target 1 and rate 0.05 give
        // 0.905.
        channel.value += (channel.target - channel.previous) * channel.rate;
    }

    if (first)
        g.smoothedFocus.y += 1200.0f;
    // With following off or no live target, the smoothed focus is its own target and stands still.
    const Vector3 target =
        state.followFocus && Live(g.focusTarget) ? g.focusTarget->GetPosition() : g.smoothedFocus;
    g.smoothedFocus = Approach(g.smoothedFocus, target, g.LerpSpeed);
    // A copy, so the extra height of the first update does not enter the stored focus.
    Vector3 q = g.smoothedFocus;
    if (first)
        q.y += 1200.0f;

    i_Place(g, *transform, q, s);
    g.dataLastFrame = s;

    if (Pressed(key_LeftControl) && shift)
        g.RequestNode(1, 2.0f);
    if (Pressed(key_RightControl))
        g.RequestNode(2, 1.0f);
    if (Pressed(key_M))
        g.SetShaderChannel(2, 0.0f, false, 0.1f);
    if (Pressed(key_N))
        g.SetShaderChannel(2, 1.0f, true, 0.1f);

    struct Candidate
    {
        CGameCameraData data;
        float time = -1.0f;
        bool matched = false;
    };
    // One slot per request, so when several nodes share the requested type the last one walked
    // replaces the others.
    std::vector<Candidate> candidates(g.nodeRequests.size());
    int best = -1;
    int index = 0;
    Handle<Entity> lastWalked;
    for (const auto node : nodes)
    {
        const Handle<CGameCameraNode>& camNode = node.Get<CGameCameraNode>();
        const Handle<const CTransform>& nodeTransform = node.Get<const CTransform>();
        if (!camNode.IsValid() || !nodeTransform.IsValid())
        {
            // Skipped nodes still count, because the second walk below finds the chosen node by
            // the same numbering.
            ++index;
            continue;
        }
        lastWalked = node.GetEntity();
        // Where areas overlap, the last node in the range wins, not the nearest.
        if (p.Distance(nodeTransform->GetPosition()) < camNode->data.AreaofInfluence)
            best = index;
        for (std::size_t j = 0; j < g.nodeRequests.size(); ++j)
            if (g.nodeRequests[j].nodeType == camNode->nodeType)
            {
                const float time = g.nodeRequests[j].time;
                // A requested time of -1 stands for the node's own TweenTime; other values are
                // used as given.
                candidates[j] = {camNode->data, time == -1.0f ? camNode->data.TweenTime : time, true};
            }
        ++index;
    }
    for (std::size_t j = 0; j < g.nodeRequests.size(); ++j)
        if (g.nodeRequests[j].nodeType == -1)
        {
            // Type -1 asks for the default framing, and a time of -1 then means one second.
            const float time = g.nodeRequests[j].time;
            candidates[j] = {g.dataDefault, time == -1.0f ? 1.0f : time, true};
        }
    // If the walk met no usable node, this sets an empty focus, and the smoothed focus stays where
    // it is.
    if (Pressed(key_T))
        g.SetFocus(lastWalked.IsValid() ? lastWalked->GetComponent<CTransform>() : Handle<CTransform>());
    if (Pressed(key_Y) && focus.IsValid())
        g.SetFocus(focus);
    for (const Candidate& candidate : candidates)
        if (candidate.matched)
            g.QueueData(candidate.data, candidate.time);
    g.nodeRequests.clear();

    // A capture counts as being outside every node, so the camera leaves an active node for the
    // new default.
    if (captured)
        best = -1;
    if (best == activeNode)
        return;
    if (best == -1)
    {
        // Folds the orbit offsets into the tween's end before they are zeroed; otherwise a
        // finished tween would drop them at once.
        g.dataFinal = s;
        g.QueueData(g.dataDefault, 0.5f);
        state.orbitYaw = state.orbitPitch = state.distanceOffset = state.heightOffsetExtra = 0.0f;
        activeNode = -1;
        return;
    }
    index = 0;
    for (const auto node : nodes)
    {
        if (index++ != best)
            continue;
        const Handle<CGameCameraNode>& camNode = node.Get<CGameCameraNode>();
        g.dataFinal = s;
        g.QueueData(camNode->data, camNode->data.TweenTime);
        // Unlike the return to the default, entering a node keeps heightOffsetExtra.
        state.orbitYaw = state.orbitPitch = state.distanceOffset = 0.0f;
        activeNode = best;
        if (camNode->nodeType == 1)
        {
            g.sweepState = 1;
            // Makes the sweep a one-time effect of this node; later requests for type 1 no longer
            // match it either.
            camNode->nodeType = 0;
        }
        break;
    }
}

ZRV_Math::Vector3 SGameCameraController::i_Place(CGameCamera& g, CTransform& transform, Vector3 q,
                                                 const CGameCameraData& s)
{
    GameCameraState& state = CameraState;
    const float dt = Frametime::GetDeltaTimeF();
    // Points from the focus to the camera, against the view and raised by the angle: view (0, 0,
    // 1) and angle 1 put a camera at distance 10 about 7.07 up and 7.07 behind.
    const Vector3 o = (Vector3(0.0f, s.AngleWithGround, 0.0f) - s.ViewDirection).Normalized();
    Vector3 c = q + o * s.DistFromFocus;
    c.y += s.HeightOffset;
    // Focus and camera rise together, so HeightOffset shifts the picture without tilting the view.
    q.y += s.HeightOffset;

    Vector3 l = (q - c).Normalized();
    // Despite its name, AngularLerpSpeed acts here as an upward bias on the look direction.
    l.y += g.AngularLerpSpeed;
    l.Normalize();
    const Vector3 m = l - smoothedLook;
    // The step grows with the square of the gap: a gap of 0.5 moves the look by 0.05, one of 0.1
    // by only 0.002, which damps small jitter.
    l = (smoothedLook + m * (m.Length() * 0.2f)).Normalized();
    smoothedLook = l;
    c = Approach(smoothedPosition, c, 0.05f);
    smoothedPosition = c;

    const Vector3 r = l.Cross(Vector3(0.0f, 1.0f, 0.0f)).Normalized();
    const Vector3 u = r.Cross(l).Normalized();

    ZRV_Engine::CameraAPI* renderer = RendererCamera();
    if (renderer != nullptr)
    {
        renderer->SetDOFDist((q - c).Length());
        // The strength is 0.004 at pitch 0, reaches 0 at pitch 0.2 and is -0.016 at pitch 1.
        renderer->SetDOFStr((1.0f - std::clamp(state.orbitPitch, 0.0f, 1.0f) - 0.8f) * 0.02f);
    }

    state.shakeClock += dt;
    if (Pressed(key_X))
    {
        g.shakeFrequency = 2.0f;
        g.shakeAmplitude = 0.5f;
        g.shakeDuration = 0.2f;
        g.shakeElapsed = 0.0f;
    }
    g.shakeElapsed += dt;
    g.shakeAmplitude = g.shakeAmplitude >= 0.0f ? g.shakeAmplitude - dt : 0.0f;
    g.shakeFrequency = g.shakeFrequency >= 0.0f ? g.shakeFrequency - dt : 0.0f;
    // A zero duration has faded out already.
    const float fade =
        g.shakeDuration > 0.0f ? std::clamp(1.0f - g.shakeElapsed / g.shakeDuration, 0.0f, 1.0f) : 0.0f;
    // The fade brings this to 0 once shakeDuration has passed, whatever amplitude is left. A
    // frequency of 2 starts at 8 swings per second and slows as the frequency decays.
    const float a =
        std::sin(g.shakeFrequency * g.shakeElapsed * 2.0f * 3.1415927f * 4.0f) * g.shakeAmplitude * fade;
    // Turns the shake's direction within the plane of r and u, so it does not stay on one axis.
    const float phase = g.shakeFrequency * 6.2831855f + state.shakeClock;
    const Vector3 offset = r * (a * std::cos(phase)) + u * (a * std::sin(phase));
    // Added after smoothedPosition and smoothedLook were stored, so the shake does not feed into
    // the next update's smoothing.
    c += offset;
    l += offset * 0.1f;

    transform.SetPosition(c);
    transform.SetForward(l, u);

    if (Held(key_LeftShift))
    {
        int& index = state.shaderDebugIndex;
        if (Pressed(key_O) || Input::MouseRightClickTriggered())
            ++index;
        if (Pressed(key_P))
            index = index <= 0 ? 4 : index - 1;
        if (index > 4)
            index = 0;
        // Relies on the five key codes from key_1 on being consecutive.
        for (int key = 0; key < 5; ++key)
            if (Pressed(static_cast<Key>(key_1 + key)))
                index = key;
        // Replaces the shader that i_UpdateCamera set earlier in this update, for as long as Shift
        // is held.
        if (renderer != nullptr)
            renderer->SetActiveShaderToy(index);
    }
    return c;
}

Handle<Class> SGameCameraController::GetType() const
{
    return GetStaticType<SGameCameraController>();
}
}
