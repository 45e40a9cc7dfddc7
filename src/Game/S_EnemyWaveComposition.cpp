/*
 * Plays enemy waves to the music: each note-on of the beat note fires the current beat of a
 * composition's current track, and i_Spawn places that beat's enemies on the visualizer grid. The
 * ids of the spawned enemies sit in the beat's AliveEntities until the space no longer knows them,
 * then move to DeadEntities. A track is complete when its dead count matches its total, and the
 * next one starts. CurrentTrack is the cursor throughout: -1 before the start, the number of
 * tracks once finished. Progress is announced as events to the space.
 */
#include "Game/S_EnemyWaveComposition.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector2.h"

using Vireo::SEnemyWaveComposition;

VIREO_REGISTER_TYPE(SEnemyWaveComposition, "SEnemyWaveComposition")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_EnemyWaveComposition", false);
}

namespace Vireo
{
namespace
{
// One beat per note-on for the whole module: armed while the beat note is
// read off, disarmed by the beat it gives.
bool s_BeatArmed = true;

enum CompositionEvents : std::int32_t
{
    ce_Started = 26,
    ce_Finished = 27,
    ce_TrackStarted = 28,
    ce_TrackCompleted = 29,
    ce_Beat = 30,
};

// The five events share one record and differ by Id; callers pass 0 for a field that does not
// apply, and -1 as the old track when the first one starts.
void Send(const Space& space, std::int32_t type, std::int32_t oldTrack, std::int32_t newTrack, std::int32_t beat)
{
    EnemyWaveCompositionEvent record;
    record.Id = static_cast<unsigned>(type);
    record.OldTrackId = oldTrack;
    record.NewTrackId = newTrack;
    record.BeatId = beat;
    EventDispatcher::Dispatch(space.GetName(), record);
}

// The yaw about +Y that turns +Z towards target, seen from origin in the
// ground plane; straight ahead or behind along Z takes the negative side.
float YawTowards(const ZRV_Math::Vector3& origin, const ZRV_Math::Vector3& target)
{
    ZRV_Math::Vector3 d = (target - origin).Normalized();
    d.y = 0.0f;
    // The arc cosine gives an angle from 0 to pi without a side, so the sign of x supplies it: a
    // target along +X gives pi/2, one along -X gives -pi/2.
    const float sign = d.Dot(ZRV_Math::Vector3::unit_x) > 0.0f ? 1.0f : -1.0f;
    return std::acos(d.Dot(ZRV_Math::Vector3::unit_z)) * sign;
}
}

// What one UpdateSpace call shares with its helpers. It holds references into that call, so it
// must not be kept beyond it.
struct SEnemyWaveComposition::Frame
{
    const Handle<Space>& space;
    const CGameVisualizer& grid;
    CSoundEmitter& emitter;
    const CMidiController& midi;
    Players::Range players;
};

SEnemyWaveComposition::SEnemyWaveComposition()
{
    // The keys must match the archetype names used by the spawn instances; a name without an entry
    // spawns without a sound.
    SpawnSounds.emplace("SpiderBot", 0x8C529BFDu);
    SpawnSounds.emplace("Sentry", 0x00417ED4u);
    SpawnSounds.emplace("Turret", 0x5CD7F887u);
}

void SEnemyWaveComposition::UpdateSpace(Handle<Space> space, Compositions::Range compositions,
                                        GameVisualizers::Range gameVisualizers, Players::Range players,
                                        MainVisualizers::Range mainVisualizers)
{
    // Until both visualizers exist nothing starts and no event is sent. Where there are several,
    // the first of each is used.
    if (gameVisualizers.begin() == gameVisualizers.end() || mainVisualizers.begin() == mainVisualizers.end())
        return;
    const GameVisualizers::Entry visualizer = *gameVisualizers.begin();
    const MainVisualizers::Entry main = *mainVisualizers.begin();
    Frame frame{space, *visualizer.Get<0>(), *main.Get<0>(), *main.Get<1>(), players};
    for (const Compositions::Entry entry : compositions)
    {
        if (!i_PlayComposition(frame, entry))
            return;
    }
}

bool SEnemyWaveComposition::i_PlayComposition(Frame& frame, const Compositions::Entry& entry)
{
    CEnemyWaveComposition& composition = *entry.Get<0>();
    const std::int32_t trackCount = static_cast<std::int32_t>(composition.Tracks.size());
    if (trackCount == 0 || composition.CurrentTrack == trackCount)
        return true;
    // Goes on into the first track without returning, so its first beat can fire in the same
    // update.
    if (composition.CurrentTrack == -1)
    {
        Send(*frame.space, ce_Started, 0, 0, 0);
        Send(*frame.space, ce_TrackStarted, -1, 0, 0);
        composition.CurrentTrack = 0;
    }
    // The editor can erase tracks under the cursor: a cursor past them plays nothing.
    if (composition.CurrentTrack < 0 || composition.CurrentTrack >= trackCount)
        return true;
    EnemyWaveTrack& track = composition.Tracks[static_cast<std::size_t>(composition.CurrentTrack)];
    const std::int32_t beatCount = static_cast<std::int32_t>(track.Beats.size());
    if (beatCount == 0)
        return true;

    bool beat = false;
    // A note held over three updates gives a beat in the first and none in the other two; it has
    // to be seen off before the next one counts.
    if (frame.midi.GetChannel(k_BeatChannel).notes[k_BeatNote].on)
    {
        beat = s_BeatArmed;
        s_BeatArmed = false;
    }
    else
        s_BeatArmed = true;

    // With its loops used up a track fires no more and just waits for its enemies to die.
    if (beat && track.CurrentLoop < track.LoopAmount)
    {
        // The editor can erase beats under the cursor.
        track.CurrentBeat = std::clamp(track.CurrentBeat, 0, beatCount - 1);
        Send(*frame.space, ce_Beat, 0, 0, track.CurrentBeat);
        EnemyWaveBeat& firing = track.Beats[static_cast<std::size_t>(track.CurrentBeat)];
        for (std::size_t i = 0; i < firing.SpawnInstances.size(); ++i)
            i_Spawn(frame, entry, firing.SpawnInstances[i], firing);
        // Three beats with a LoopAmount of 2 fire as 0, 1, 2, 0, 1, 2, and the sixth brings
        // CurrentLoop to 2.
        if (++track.CurrentBeat == beatCount)
        {
            ++track.CurrentLoop;
            track.CurrentBeat = 0;
            // The completion check is left to the next update, and UpdateSpace stops at this
            // composition for this one.
            if (track.CurrentLoop >= track.LoopAmount)
                return false;
        }
    }

    for (EnemyWaveBeat& each : track.Beats)
    {
        // Compacts the list in place and in order: from A, B, C with B gone, A and C move to the
        // front, B goes to DeadEntities and the leftover tail is erased. The write position never
        // passes the read position.
        auto kept = each.AliveEntities.begin();
        for (const UniqueId& id : each.AliveEntities)
        {
            if (frame.space->GetEntity(id).IsValid())
                *kept++ = id;
            else
                each.DeadEntities.push_back(id);
        }
        each.AliveEntities.erase(kept, each.AliveEntities.end());
    }

    const std::int32_t total = track.GetTotalSpawnCount();
    // A total of zero counts as complete, which also avoids dividing by it. Otherwise the share
    // must be exactly 1: 7 dead of 8 gives 0.875 and the track goes on.
    const bool complete =
        total <= 0 || static_cast<float>(track.GetDeadCount()) / static_cast<float>(total) == 1.0f;
    if (!complete)
        return true;
    // Kept because the cursor moves on below, while the events still have to name the track just
    // completed.
    const std::int32_t completed = composition.CurrentTrack;
    Send(*frame.space, ce_TrackCompleted, completed, 0, 0);
    if (++composition.CurrentTrack == trackCount)
        Send(*frame.space, ce_Finished, completed, 0, 0);
    else
        Send(*frame.space, ce_TrackStarted, completed, composition.CurrentTrack, 0);
    return true;
}

void SEnemyWaveComposition::i_Spawn(Frame& frame, const Compositions::Entry& entry,
                                    const EnemySpawnInstance& instance, EnemyWaveBeat& beat)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>(instance.Archetype);
    if (!archetype.IsValid())
        return;
    const Handle<CTransform> placed = archetype->GetComponent<CTransform>();
    if (!placed.IsValid())
    {
        // Skipped like an unknown name, so its track waits; told once per composition.
        if (Reported.emplace(entry.GetId(), instance.Archetype).second)
            std::fprintf(stderr,
                         "Game: the archetype \"%s\" has no CTransform and cannot be placed; the enemy-wave "
                         "composition of \"%s\" skips it\n",
                         instance.Archetype.c_str(), entry.GetEntity()->GetName().c_str());
        return;
    }
    // Comes after the checks above, so an enemy that cannot be placed makes no sound.
    if (const auto sound = SpawnSounds.find(instance.Archetype); sound != SpawnSounds.end())
        frame.emitter.PushEvent(sound->second);

    const GameVisualizerGrid& grid = frame.grid.GridData;
    ZRV_Math::Vector3 point = grid.GetCellPosition(
        ZRV_Math::Vector2(static_cast<float>(instance.GridX), static_cast<float>(instance.GridY)));
    // Replaces the cell's own height before the distances and the yaw are measured from this
    // point.
    point.y = k_SpawnHeight;

    // FacePlayer outranks FaceCenter, and both outrank the fixed Rotation. With FacePlayer set but
    // no player present the fixed Rotation stands, even if FaceCenter is set too.
    float yaw = instance.Rotation;
    if (instance.FacePlayer)
    {
        float best = FLT_MAX;
        std::remove_cvref_t<decltype(Players::Entry().Get<0>())> nearest;
        for (const Players::Entry player : frame.players)
        {
            // Squared distances order the players just as well without a root; on a tie the first
            // one found stays.
            const float distance = player.Get<0>()->GetWorldPosition().DistanceSq(point);
            if (distance < best)
            {
                best = distance;
                nearest = player.Get<0>();
            }
        }
        if (nearest.IsValid())
            yaw = YawTowards(point, nearest->GetWorldPosition());
    }
    else if (instance.FaceCenter)
        yaw = YawTowards(point, grid.Center);

    // Written to the shared archetype just before the entity is made from it. The values stay
    // there, but the next spawn overwrites both.
    placed->SetPosition(point);
    placed->SetRotation(ZRV_Math::Quaternion::RotateY(yaw));
    const UniqueId& id = Space::CreateEntity(frame.space, archetype->GetResourceName(), *archetype);
    // This is what lets i_PlayComposition notice the death later; an enemy left out of the list
    // would never be moved to DeadEntities.
    beat.AliveEntities.push_back(id);
}

Handle<Class> SEnemyWaveComposition::GetType() const
{
    return GetStaticType<SEnemyWaveComposition>();
}
}
