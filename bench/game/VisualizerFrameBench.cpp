// One frame of both visualizers and the lights: the note grid's 576 cubes in
// its flat mapping, the spring grid's 576 blocks on their cells and the six
// lights over the note grid, through Core::Update at 1/60 s, against the same
// per-cube maths on plain arrays (the same grid records, the cubes' places in
// arrays of vectors instead of entities). A note and a controller change
// arrive every few frames, as the music sends them. Prints both medians and
// the median ratio of the two.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/FrameTiming.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Audio/Core_MidiEvent.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_GameVisualizer.h"
#include "Game/C_Visualizer.h"
#include "Game/GameEntityTags.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Vector2.h"

using namespace Vireo;
using Vireo::Bench::Median;
using Vireo::Bench::Seconds;
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;

namespace
{
constexpr int k_Frames = 2000;
constexpr int k_Cells = VisualizerGrid::k_CellCount;
constexpr float k_Dt = 1.0f / 60.0f;

// The music of the run: a note on or off and a controller change every few frames.
void Play(int frame, VisualizerGrid& notes, CMidiController& midi)
{
    // 7 and 96 share no factor, so the pitches run through all 96 values before one repeats, and
    // the largest, 95, fits an int8_t.
    const auto pitch = static_cast<std::int8_t>((frame * 7) % 96);
    if (frame % 3 == 0)
        notes.AddNote(pitch);
    // Releases the note that the frame before added: frame 3 adds 21 % 96 = 21, and frame 4
    // computes (4 - 1) * 7 % 96 = 21 again.
    if (frame % 3 == 1)
        notes.ReleaseNote(static_cast<std::int8_t>(((frame - 1) * 7) % 96));
    MidiEvent change;
    change.SetChannel(0);
    const unsigned char controllers[6] = {1, 2, 4, 5, 91, 93};
    // The remainder by 128 keeps the value in MIDI's 7-bit range, 0 to 127.
    change.SetAutomation(controllers[frame % 6], static_cast<unsigned char>(frame % 128));
    midi.AddEvent(change);
}

// The cubes of both grids as plain arrays, moved by the systems' maths.
struct PlainField
{
    VisualizerGrid notes;
    GameVisualizerGrid spring;
    // All cell arrays are row by row, 24 cells to a row, the order in which main also reads
    // BlockIds.
    std::array<Vector3, k_Cells> notePosition{};
    std::array<Vector3, k_Cells> noteScale{};
    std::array<Vector3, k_Cells> blockPosition{};
    std::array<Vector3, k_Cells> blockScale{};
    std::array<float, 6> intensity{};

    // Takes only settings and controller values from the scene; grid state, positions and scales
    // are its own. Geometry is updated before the cells are placed, because the corners and axes
    // feed every position.
    void Frame(const CVisualizer& look, const CGameVisualizer& blocks, const MidiChannel& channel)
    {
        // The position and scale repeat what Visualizer() gives its transform. Change them in both
        // places, or the two fields drift apart and the printed gap grows.
        notes.UpdateGeometry(Vector3(0, -200, 0), Vector3(100, 1, 100), Vector3::unit_z, Vector3::unit_x, k_Dt);
        const Vector3 rowAxis = notes.Corner2 - notes.Corner0;
        const Vector3 columnAxis = notes.Corner1 - notes.Corner0;
        const Vector3 up = rowAxis.Cross(columnAxis).Normalized();
        // The clamp stops a large step or blend speed from carrying the scale past its target.
        const float t = std::clamp(k_Dt * look.MappingBlendSpeed, 0.0f, 1.0f);
        const Vector3 targetScale(look.BlockXZScale, look.BlockYScale, look.BlockXZScale);
        for (int cell = 0; cell < k_Cells; ++cell)
        {
            // Cell 300 is column 300 % 24 = 12 and row 300 / 24 = 12; k_Step turns both into
            // fractions along the grid's edges.
            const float u = float(cell % 24) * VisualizerGrid::k_Step;
            const float v = float(cell / 24) * VisualizerGrid::k_Step;
            const float h = look.BlockHeightScale * notes.Cells[cell] * 0.95f;
            const Vector3 target = notes.Corner0 + rowAxis * v + columnAxis * u + up * h;
            const Vector3 d = target - notePosition[cell];
            // Covers a tenth of the remaining distance each frame, whatever the time step, so a
            // cube 10 units away moves 1 unit, then 0.9.
            notePosition[cell] = notePosition[cell] + d.Normalized() * (d.Length() * 0.1f);
            noteScale[cell] = noteScale[cell] * (1.0f - t) + targetScale * t;
        }

        // SpringGrid() sets a scale but no position, hence the origin here.
        spring.UpdateGeometry(Vector3(0, 0, 0), Vector3(100, 1, 100), Vector3::unit_z, Vector3::unit_x, k_Dt);
        const Vector3 normal = spring.RowAxis.Cross(spring.ColumnAxis).Normalized();
        const float growth = std::clamp(k_Dt * 4.0f, 0.0f, 1.0f);
        for (int cell = 0; cell < k_Cells; ++cell)
        {
            const int x = cell % 24;
            const int y = cell / 24;
            const Vector3 point = spring.GetCellPosition(Vector2(float(x), float(y))) +
                                  normal * (spring.GetCellHeight(x, y) * blocks.BlockHeightScale);
            // Width and depth take the setting at once, while the height is carried over from the
            // last frame so that it can grow gradually.
            Vector3 scale(blocks.BlockXZScale, blockScale[cell].y, blocks.BlockXZScale);
            // The height starts to grow only when the cell's tween has run out. At 1/60 s growth
            // is 4 / 60, about 0.067 of the missing height per frame.
            if (spring.GetCell(x, y).TweenElapsed >= spring.GetCell(x, y).TweenDuration)
                scale.y += (blocks.BlockYScale - scale.y) * growth;
            // The block sits half its height under the point, so a unit cube centred on its
            // position keeps its top at the point while it grows downwards.
            blockPosition[cell] = point - Vector3(0.0f, scale.y * 0.5f, 0.0f);
            blockScale[cell] = scale;
        }
        // Stepped after the blocks are placed, so this frame's positions use the heights from
        // before the step.
        spring.Step(k_Dt);

        intensity[0] = 5.0f * channel.automations[0].value;
        intensity[1] = channel.automations[1].value;
        for (int i = 0; i < 4; ++i)
            intensity[2 + i] = 5.0f * channel.automations[2 + i].value;
    }
};

// The transform's numbers are repeated as literals in PlainField::Frame and have to stay equal to
// those.
Handle<Entity> Visualizer(const Handle<Space>& space)
{
    Handle<Entity> entity = space->AddEntity("Visualizer", UniqueId::Generate());
    entity->GetTags().AddTag(tag_VisualizerMain);
    const Handle<CTransform> transform = entity->AddComponent<CTransform>();
    transform->SetPosition(Vector3(0.0f, -200.0f, 0.0f));
    transform->SetScale(Vector3(100.0f, 1.0f, 100.0f));
    entity->AddComponent<CVisualizer>();
    entity->AddComponent<CSoundEmitter>();
    entity->AddComponent<CMidiController>();
    return entity;
}

// BlockXZScale needs no second copy, since PlainField::Frame reads it from this component.
Handle<Entity> SpringGrid(const Handle<Space>& space)
{
    Handle<Entity> entity = space->AddEntity("GameVisualizer", UniqueId::Generate());
    entity->GetTags().AddTag(tag_GameplayVisualizer);
    entity->AddComponent<CTransform>()->SetScale(Vector3(100.0f, 1.0f, 100.0f));
    entity->AddComponent<CGameVisualizer>()->BlockXZScale = 4.16f;
    entity->AddComponent<CStateMachineManager>();
    return entity;
}
}

int main()
{
    // A fixed step makes the movement independent of how long a frame really takes, so the scene
    // and the arrays advance by the same k_Dt.
    Frametime::SetManualDeltaTime(k_Dt);
    Frametime::Initialize();
    Reflection::Initialize();
    Resources::Initialize(VIREO_BENCH_RESOURCES);
    CoreResourceProvider archetypes;
    archetypes.Initialize();
    // The archetypes have to be loaded before the first Core::Update, which builds the lights. A
    // missing one ends the run here with its name.
    for (const char* name : {"VisualizerPointLight", "VisualizerPointLightMain", "VisualizerEdgeLight"})
        if (!Resources::Load<Archetype>(std::string(name) + ".archetype", name, false, UniqueId::Generate()).IsValid())
        {
            std::printf("the light archetype %s is not in %s\n", name, VIREO_BENCH_RESOURCES);
            return 1;
        }
    Core::Initialize();
    const Handle<Space> space = Core::AddSpace("Gameplay", UniqueId::Generate());
    const Handle<Entity> main = Visualizer(space);
    const Handle<Entity> springOwner = SpringGrid(space);
    // The first frame builds the 1152 cubes and the lights; the second hands them to the systems.
    for (int i = 0; i < 3; ++i)
    {
        Frametime::Measure();
        Core::Update();
    }
    std::size_t cubes = 0;
    std::size_t lights = 0;
    for (const Handle<Entity>& entity : space->GetEntities())
    {
        cubes += entity->GetName() == "GridBlock" ? 1 : 0;
        // rfind with position 0 is a prefix test, so it counts both VisualizerPointLight and
        // VisualizerPointLightMain.
        lights += entity->GetName().rfind("VisualizerPointLight", 0) == 0 || entity->GetName() == "VisualizerEdgeLight";
    }
    // An incomplete scene would time less work than the arrays do and make the ratio meaningless,
    // so the run stops.
    if (cubes != 2 * k_Cells || lights != 6)
    {
        std::printf("expected 1152 cubes and 6 lights, found %zu and %zu\n", cubes, lights);
        return 1;
    }

    CVisualizer& look = *main->GetComponent<CVisualizer>();
    CMidiController& midi = *main->GetComponent<CMidiController>();
    const CGameVisualizer& blocks = *springOwner->GetComponent<CGameVisualizer>();
    // The arrays start without the warm-up frames the scene has had. Easing a tenth of the way
    // each frame wears such a difference down to nothing long before frame 2000.
    PlainField plain;
    std::vector<double> engine;
    std::vector<double> arrays;
    std::vector<double> ratios;
    for (int frame = 0; frame < k_Frames; ++frame)
    {
        // Notes and controller changes are fed in before the clock starts, so neither side's time
        // includes them.
        Play(frame, look.GridData, midi);
        auto start = std::chrono::steady_clock::now();
        Frametime::Measure();
        Core::Update();
        engine.push_back(Seconds(start));

        // The arrays' own grid gets the same note as the scene's. The controller is shared, so it
        // receives the same change a second time.
        Play(frame, plain.notes, midi);
        start = std::chrono::steady_clock::now();
        plain.Frame(look, blocks, midi.GetChannel(0));
        arrays.push_back(Seconds(start));
        // Each ratio pairs two measurements taken right after each other, so a slow spell of the
        // machine tends to hit both. The median of these is not the same as the ratio of the two
        // medians.
        ratios.push_back(engine.back() / arrays.back());
    }
    // Both runs moved the same cubes the same way: the largest gap between them.
    float gap = 0.0f;
    for (int cell = 0; cell < k_Cells; ++cell)
    {
        const Handle<Entity> cube = space->GetEntity(look.BlockIds[cell]);
        const Handle<Entity> block = space->GetEntity(blocks.BlockIds[cell]);
        gap = std::max(gap, cube->GetComponent<CTransform>()->GetPosition().Distance(plain.notePosition[cell]));
        gap = std::max(gap, block->GetComponent<CTransform>()->GetWorldPosition().Distance(plain.blockPosition[cell]));
    }
    // Cell 300 lies in row 12, column 12, near the middle. Its printed position tells a true match
    // from two fields that never moved.
    const Vector3 sample = plain.notePosition[300];
    const Vector3 blockSample = plain.blockPosition[300];
    std::printf("largest gap between the two fields' cubes %.5f (a cube at %.2f %.2f %.2f, a block at %.2f %.2f %.2f)\n",
                gap, sample.x, sample.y, sample.z, blockSample.x, blockSample.y, blockSample.z);
    std::printf("frame through Core::Update %.3f ms (aim under 2 ms), plain arrays %.3f ms\n", Median(engine) * 1e3,
                Median(arrays) * 1e3);
    std::printf("median frame-time ratio %.3f (aim under 2)\n", Median(ratios));
    Core::Uninitialize();
    Resources::Uninitialize();
    return 0;
}
