/*
 * Animates a grid of cubes for each visualizer from the notes its sound emitter reports. An
 * entering visualizer has its cubes built from the system's template; each update feeds the notes
 * into its grid, updates the grid's geometry and gives each of its cubes a target on a flat,
 * cylindrical or spherical shape. Cubes ease toward that target from where they stand. The scroll,
 * the cylinder's clock, the note counter and the orb offset live in VisualizerShared, so all
 * visualizers act on the same values.
 */
#include "Game/S_Visualizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Audio/Audio.h"
#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/VisualizerBlocks.h"
#include "Game/VisualizerState.h"
#include "Util/Frametime.h"
#include "Util/Input.h"
#include "ZRV_Math/Matrix4.h"

using Vireo::SVisualizer;

VIREO_REGISTER_TYPE(SVisualizer, "SVisualizer")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Visualizer", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Matrix4;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

constexpr std::uint32_t k_MidiTrigger = 0x10000;
constexpr std::uint32_t k_NoteStateGroup = 0xD55FED1A;
constexpr std::uint32_t k_NoteState = 0xB48A4391;
constexpr std::uint32_t k_NoteSounds[] = {0x690A6D99, 0x690A6D9A, 0x690A6D9B, 0x690A6D9C};
constexpr int k_Cylindrical = 0;
constexpr int k_Flat = 1;
constexpr int k_Spherical = 2;
// The mappings' own constants: pi to five decimals where the waves use it.
constexpr float k_WavePi = 3.14159f;
constexpr float k_Pi = 3.1415927f;
// Share of the remaining distance a cube covers per frame.
constexpr float k_PositionStep = 0.1f;
// The cubes stand a little short of the full intensity height.
constexpr float k_HeightShare = 0.95f;

void PressNoteKey(CSoundEmitter& emitter)
{
    Audio::SetState(k_NoteStateGroup, k_NoteState);
    // Counts 0 to 3 pick one sound each; the counter keeps rising, so later presses only set the
    // state.
    if (VisualizerShared.noteEventCounter >= 0 && VisualizerShared.noteEventCounter < 4)
        emitter.PushEvent(k_NoteSounds[VisualizerShared.noteEventCounter]);
    ++VisualizerShared.noteEventCounter;
}

void FeedNotes(const CSoundEmitter& emitter, VisualizerGrid& grid)
{
    for (const EmitterTrigger& trigger : emitter.GetTriggers())
    {
        if (trigger.CallbackType != k_MidiTrigger)
            continue;
        // Any channel; 128 and up read as negative pitches, which the grid ignores.
        const auto pitch = static_cast<std::int8_t>(trigger.Midi.GetNotePitch(MidiEvent::k_AnyChannel));
        if (trigger.Midi.IsNoteOn())
            grid.AddNote(pitch);
        else if (trigger.Midi.IsNoteOff())
            grid.ReleaseNote(pitch);
    }
}

// Keeps the visualizer PlayerYOffset below the player, and rides with the transition orb.
void FollowGameplay(CTransform& transform, const CVisualizer& visualizer, float dt)
{
    // The space, the player and the orb are looked up by name every frame, so each may come and
    // go; a missing one just skips its part.
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    if (!gameplay.IsValid())
        return;
    const Handle<Entity> player = gameplay->GetEntity("Player");
    const Handle<CTransform> playerTransform =
        player.IsValid() ? player->GetComponent<CTransform>() : Handle<CTransform>();
    if (playerTransform.IsValid())
    {
        const Vector3 position = transform.GetWorldPosition();
        Vector3 goal = position;
        // Only y differs from the present position. With the player at y 20 and an offset of -5
        // the goal is 15, and a visualizer at 10 moves to 10.5 in a 0.1 s frame.
        goal.y = playerTransform->GetWorldPosition().y + visualizer.PlayerYOffset;
        // A long frame arrives rather than overshoots.
        transform.SetWorldPosition(position + (goal - position) * std::clamp(dt, 0.0f, 1.0f));
    }
    const Handle<Entity> orb = gameplay->GetEntity("TransitionOrb");
    const Handle<CTransform> orbTransform = orb.IsValid() ? orb->GetComponent<CTransform>() : Handle<CTransform>();
    if (orbTransform.IsValid())
    {
        const Vector3& orbPosition = orbTransform->GetPosition();
        Vector3 position = transform.GetPosition();
        // The height gap is taken once, at the first sight of the orb, and then kept: orb at 30
        // and visualizer at 12 give 18, so an orb at 25 puts the visualizer at 7. This comes after
        // the player step and replaces the height set there.
        if (!VisualizerShared.orbOffsetCaptured)
            VisualizerShared.orbHeightOffset = std::fabs(orbPosition.y - position.y);
        position.y = orbPosition.y - VisualizerShared.orbHeightOffset;
        transform.SetPosition(position);
        VisualizerShared.orbOffsetCaptured = true;
    }
}
}

SVisualizer::SVisualizer()
{
    PrepareBlockTemplate(BlockTemplate);
}

void SVisualizer::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&, Handle<CMidiController>&,
                             Handle<CSoundEmitter>&, Handle<CTransform>& transform, Handle<CVisualizer>& visualizer)
{
    BuildBlocks(BlockTemplate, space, id, *transform, visualizer->BlockIds);
}

void SVisualizer::UpdateSpace(Handle<Space>, Visualizers::Range visualizers, Blocks::Range blocks, Players::Range)
{
    for (const auto entry : visualizers)
    {
        CSoundEmitter& emitter = *entry.Get<CSoundEmitter>();
        CTransform& transform = *entry.Get<CTransform>();
        CVisualizer& visualizer = *entry.Get<CVisualizer>();
        VisualizerGrid& grid = visualizer.GridData;

        if (Input::KeyTriggered(key_Backspace))
            PressNoteKey(emitter);
        // A visualizer that is not alive takes no notes, but its geometry and cubes are still
        // updated below.
        if (visualizer.Alive)
            FeedNotes(emitter, grid);

        const float dt = Frametime::GetDeltaTimeF();
        // The grid gets the transform as it stands before FollowGameplay moves it in this frame.
        grid.UpdateGeometry(transform.GetPosition(), transform.GetScale(), transform.GetForward(),
                            transform.GetRight(), dt);
        if (visualizer.DebugDraw)
            grid.DrawDebug();
        FollowGameplay(transform, visualizer, dt);

        // The blend restarts every frame: each cube tweens from where it stands.
        visualizer.MappingMode = visualizer.RequestedMappingMode;
        visualizer.MappingBlend = dt * visualizer.MappingBlendSpeed;
        visualizer.MappingClock = 0.0f;

        // Holding a key changes the frequency by 1 per second; with K and L both down the two
        // steps cancel out.
        if (Input::KeyDown(key_LeftShift) && Input::KeyDown(key_K))
            visualizer.WaveFrequency -= dt;
        if (Input::KeyDown(key_LeftShift) && Input::KeyDown(key_L))
            visualizer.WaveFrequency += dt;

        if (visualizer.MappingMode == k_Cylindrical)
            VisualizerShared.mappingScroll += dt * 0.05f * visualizer.CylindricalMappingSpeed;
        else
            VisualizerShared.mappingScroll = 0.0f;

        const double frameTime = Frametime::GetDeltaTime();
        bool placedAny = false;
        for (const auto cube : blocks)
        {
            CTransform& blockTransform = *cube.Get<CTransform>();
            CVisualizerBlock& block = *cube.Get<CVisualizerBlock>();
            // Done before the owner test, so the cubes of other visualizers are refreshed too.
            // i_PlaceBlock eases from these two values.
            block.LastPosition = blockTransform.GetPosition();
            block.LastScale = blockTransform.GetScale();
            if (!(block.VisualizerId == entry.GetId()))
                continue;
            i_PlaceBlock(transform, visualizer, blockTransform, block, dt, frameTime);
            placedAny = true;
        }

        // Requests take effect in the next frame.
        if (placedAny && Input::KeyDown(key_LeftShift))
        {
            if (Input::KeyTriggered(key_R))
                visualizer.RequestedMappingMode = k_Cylindrical;
            if (Input::KeyTriggered(key_T))
                visualizer.RequestedMappingMode = k_Spherical;
            if (Input::KeyTriggered(key_Y))
                visualizer.RequestedMappingMode = k_Flat;
        }
    }
}

// Works in three steps: the cube's spot on the grid plane with its height h, the target for the
// current mode, and the easing toward it. Flat uses the raised spot as it is, the sphere uses only
// u and v, and the cylinder turns h into extra radius.
void SVisualizer::i_PlaceBlock(const CTransform& transform, CVisualizer& visualizer,
                               CTransform& blockTransform, CVisualizerBlock& block, float dt, double frameTime)
{
    const VisualizerGrid& grid = visualizer.GridData;
    const float u = float(block.Column) * VisualizerGrid::k_Step;
    float v = float(block.Row) * VisualizerGrid::k_Step + VisualizerShared.mappingScroll;
    bool visible = true;
    if (visualizer.MappingMode == k_Cylindrical)
    {
        // Dropping the whole part lets the scroll run round: 2.35 becomes 0.35. The outer tenths
        // are hidden, so the jump from one end to the other is not seen.
        if (v > 1.0f)
            v -= std::trunc(v);
        if (v < 0.1f || v > 0.9f)
            visible = false;
    }

    const Vector3 rowAxis = grid.Corner2 - grid.Corner0;
    const Vector3 columnAxis = grid.Corner1 - grid.Corner0;
    Vector3 base = grid.Corner0 + rowAxis * v + columnAxis * u;
    const int cell = block.Row * VisualizerGrid::k_Size + block.Column;
    // A cube whose row and column fall outside the grid reads as 0 instead of reaching past the
    // array.
    const float cellValue = cell >= 0 && cell < VisualizerGrid::k_CellCount ? grid.Cells[cell] : 0.0f;
    // With a height scale of 4, a cell value of 0.5 and an offset of 1, h is (2 - 1) * 0.95 =
    // 0.95.
    const float h = (visualizer.BlockHeightScale * cellValue - block.HeightOffset) * k_HeightShare;
    // The cross product of the two edges is the plane's normal; normalized, it makes h a distance
    // that does not depend on the grid's size.
    base += rowAxis.Cross(columnAxis).Normalized() * h;

    // Both clocks advance once per cube handled.
    visualizer.WaveClock += 10.0 * frameTime;
    // UpdateSpace sets this clock to 0 each frame, so it grows with a cube's place in the range:
    // at dt 0.01 the hundredth cube sees 1.0. WaveClock is not reset there and runs on across
    // frames.
    visualizer.MappingClock += dt;

    if (!visible)
        base.y -= 10.0f;
    Vector3 target = base;
    Vector3 targetScale(visualizer.BlockXZScale, visualizer.BlockYScale, visualizer.BlockXZScale);
    // Holds for the cubes that follow in this frame too; UpdateSpace copies the requested mode
    // back in the next one.
    if (!visualizer.Alive)
        visualizer.MappingMode = k_Flat;

    switch (visualizer.MappingMode)
    {
    case k_Flat:
        blockTransform.SetRotation(Quaternion());
        break;
    case k_Spherical:
    {
        const float radius = visualizer.Radius;
        // u runs around the sphere and v from pole to pole. At a frequency of 1, v 0 lies at the
        // top, 0.5 on the widest ring and 1 at the bottom. The sway w stays within 0 to 0.02,
        // which the factor 50 turns into at most 1 unit on x and z.
        const float a = 2.0f * k_WavePi * visualizer.WaveFrequency * u + 0.001f * visualizer.MappingClock;
        const float w = (std::sin(0.0004f * float(visualizer.WaveClock)) + 1.0f) * 0.01f;
        const float s = std::sin(k_WavePi * v);
        const Vector3 p = Vector3(std::cos(a) * radius * s + w, radius * std::cos(k_WavePi * visualizer.WaveFrequency * v),
                                  std::sin(a) * radius * s + w) *
                          50.0f;
        target = transform.GetPosition() + p;
        blockTransform.SetForward(p.Normalized(), Vector3::unit_y);
        // Cubes shrink toward the poles, where the rings get narrow: full size at v 0.5, about
        // 0.29 of it at 0.25 and nothing at 0 or 1.
        const float size = visualizer.BlockXZScale * (1.0f - std::fabs(std::cos(k_WavePi * v)));
        targetScale = Vector3(size, size, size);
        break;
    }
    case k_Cylindrical:
    {
        const float theta =
            2.0f * (1.0486333f + 0.0001f * visualizer.MappingClock) + 2.0f * k_Pi * visualizer.WaveFrequency * u;
        // The radius widens along the length, from half at v 0 to full at v 1.
        const float k = 0.5f * v + 0.5f;
        // Height pushes a cube outward: h 1 with a scale of 10 gives 1 + 1 / 5 = 1.2 times the
        // radius. The transform's x scale must not be 0.
        const float g = 1.0f + h / (0.5f * transform.GetScale().x);
        // Advances once for each cube placed in this mode, so more cubes make the ripple run
        // faster.
        VisualizerShared.cylinderWaveClock += 0.1f * dt;
        const float clock = VisualizerShared.cylinderWaveClock;
        const Vector3 p(std::cos(theta) * g * k + 0.3f * std::sin(1.5f * k_WavePi * v + 0.0035f * clock),
                        std::sin(theta) * g * k + 0.2f * std::sin(k_WavePi * v + 0.01f * clock), (v - 0.5f) * 4.0f - 0.5f);
        // The visualizer's world transform with its scale halved.
        target = transform.GetWorldTransform() * (p * 0.5f);
        // Turns the cube to face away from the visualizer's position.
        blockTransform.SetForward((target - transform.GetPosition()).Normalized(), Vector3::unit_y);
        const float size = 2.0f * visualizer.BlockXZScale;
        targetScale = Vector3(size, size, size);
        break;
    }
    default:
        break;
    }

    // Only the scale uses this blend; the position has its own fixed step. At 0.05, a scale going
    // from 1 to 2 becomes 1.05, while a cube 10 away from its target moves 1.
    const float t = std::clamp(visualizer.MappingBlend, 0.0f, 1.0f);
    Vector3 scale = block.LastScale * (1.0f - t) + targetScale * t;
    const Vector3 d = target - block.LastPosition;
    Vector3 position = block.LastPosition + d.Normalized() * (d.Length() * k_PositionStep);
    // A hidden cube skips the easing and waits at its target with no size, so on its return it
    // grows in place instead of sliding across the shape.
    if (!visible)
    {
        position = target;
        scale = Vector3::zero;
    }
    blockTransform.SetPosition(position);
    blockTransform.SetScale(scale);
    block.LastPosition = position;
    block.LastScale = scale;
}

Handle<Class> SVisualizer::GetType() const
{
    return GetStaticType<SVisualizer>();
}
}
