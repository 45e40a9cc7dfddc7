// The sound emitter system in Core's frame on the real audio layer and its manual clock.
#include "EmitterWorld.h"

#include "Core/Core_Registration.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Rotation.h"

#include <cmath>
#include <map>

using namespace Vireo;
using namespace MidiBytes;

namespace EmitterProbes
{
// A game system: it runs before the sound emitter system and notes, per frame,
// the triggers each emitter holds while it runs.
class SEmitterReader : public ISystem<100, EntityComponentTuple<const CSoundEmitter>>
{
public:
    using Tuple = EntityComponentTuple<const CSoundEmitter>;
    void UpdateSpace(Handle<Space>, Tuple::Range emitters) override
    {
        // The system is registered for this whole program, so it can run in tests that do not use
        // it. It does nothing until a test points s_Seen at a map.
        if (s_Seen == nullptr)
            return;
        for (const auto entry : emitters)
        {
            // The map is touched only when a trigger exists, so a frame without triggers leaves no
            // key. The test relies on this when it counts keys.
            for (const EmitterTrigger& trigger : entry.Get<0>()->GetTriggers())
                (*s_Seen)[s_Frame].push_back(trigger.Id);
        }
    }
    Handle<Class> GetType() const override { return GetStaticType<SEmitterReader>(); }

    // Static, because the test does not create the system itself and so has no instance to give a
    // map to. The test that sets it resets it before its map goes out of scope.
    static inline std::map<int, std::vector<uint32_t>>* s_Seen = nullptr;
    static inline int s_Frame = 0;
};
}

VIREO_REGISTER_TYPE(EmitterProbes::SEmitterReader, "SEmitterReader")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}

namespace
{
// Events 5 to 13 have no actions, so a post of one of them brings back nothing but its end. Event
// 20 plays a 50 ms sound with one marker, and event 30 plays music that loops without a count.
const char* k_Bank = R"({
  "Sounds": [ { "Name": "Ping", "Duration": 0.05, "Markers": [ { "Time": 0.01, "Label": "Hold" } ] } ],
  "Music": [ { "Name": "Loop", "Midi": "loop.mid", "Loop": {} } ],
  "Events": [
    { "Id": 5, "Actions": [] }, { "Id": 9, "Actions": [] },
    { "Id": 11, "Actions": [] }, { "Id": 12, "Actions": [] }, { "Id": 13, "Actions": [] },
    { "Id": 20, "Actions": [ { "Type": "Play", "Target": "Ping" } ] },
    { "Id": 30, "Actions": [ { "Type": "Play", "Target": "Loop" } ] }
  ]
})";

// Half a second a pass: a marker and a note at its start, the note's end at a quarter second.
Bytes LoopMidi()
{
    // At 480 ticks a quarter note and the default tempo, 240 ticks are 0.25 s. A note message with
    // velocity 0 ends the note, so one pass gives three records: a marker and two MIDI messages.
    return File(0, 480, {Track({Text(0, 0x06, "Bar"), Event(0, {0x92, 40, 90}), Event(240, {0x92, 40, 0}),
                                EndOfTrack(240)})});
}

std::vector<uint32_t> Ids(const std::vector<EmitterTrigger>& triggers)
{
    std::vector<uint32_t> ids;
    for (const EmitterTrigger& trigger : triggers)
        ids.push_back(trigger.Id);
    return ids;
}

std::vector<uint32_t> ObjectsOf(const std::vector<AudioCalls::Call>& calls)
{
    std::vector<uint32_t> objects;
    for (const AudioCalls::Call& call : calls)
        objects.push_back(call.GameObject);
    return objects;
}

class SoundEmitterSystem : public EmitterWorld
{
protected:
    void SetUp() override
    {
        folder.Write("loop.mid", LoopMidi());
        folder.Write("game.json", k_Bank);
        // Sound time moves on 0.02 s per frame on the manual clock, which the frame counts in the
        // tests below depend on. The media and bank files are written before this, so they are in
        // place when the world starts.
        StartWorld(0.02);
        // This bank defines the event posted when an emitter is removed. Without it that post
        // would name an unknown event.
        ASSERT_TRUE(Audio::LoadBank(VIREO_SHIPPED_SOUNDS "engine.json"));
    }

    // at() throws for an entity without a game object. Indexing would add an entry of 0 instead,
    // and 0 is a valid object number.
    uint32_t GameObjectOf(const Handle<Entity>& entity) { return System().GameObjectIds.at(entity->GetId()); }
};
}

TEST_F(SoundEmitterSystem, GameObjectsAreNumberedAsEntitiesEnterAndNeverReused)
{
    // The last two arguments of AddEmitter choose whether the entity also gets a transform and a
    // MIDI controller.
    const Handle<Entity> first = AddEmitter("First", Positional, false, false);
    const Handle<Entity> second = AddEmitter("Second", NonPositional, true, true);
    // The id is copied now because it is needed for lookups after the entity has been removed.
    const UniqueId firstId = first->GetId();
    Frame();
    // Numbering starts at 0, so 0 cannot be used to mean "no game object".
    EXPECT_EQ(ObjectsOf(AudioCalls::Take(AudioCommand::ack_Register)), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(GameObjectOf(first), 0u);
    EXPECT_EQ(GameObjectOf(second), 1u);

    // A removal and an addition in one frame: the removal posts its event, then unregisters.
    space->RemoveEntity(firstId);
    const Handle<Entity> third = AddEmitter("Third", Positional, false, false);
    Frame();
    const std::vector<AudioCalls::Call> calls = AudioCalls::Take();
    ASSERT_EQ(calls.size(), 3u);
    // The post has to come before the unregistering, since it names the game object that is about
    // to go.
    EXPECT_EQ(calls[0].Type, AudioCommand::ack_Post);
    EXPECT_EQ(calls[0].EventId, 570710635u);
    EXPECT_EQ(calls[0].GameObject, 0u);
    // No flags, callback or cookie: the emitter and its queue are going away, so nothing is left
    // to receive a notification.
    EXPECT_EQ(calls[0].Flags, 0u);
    EXPECT_EQ(calls[0].Callback, nullptr);
    EXPECT_EQ(calls[0].Cookie, nullptr);
    EXPECT_EQ(calls[1].Type, AudioCommand::ack_Unregister);
    EXPECT_EQ(calls[1].GameObject, 0u);
    EXPECT_EQ(calls[2].Type, AudioCommand::ack_Register);
    // The number is 2 although 0 has just been freed. Reusing 0 could deliver late notifications
    // of the removed emitter to the new one.
    EXPECT_EQ(calls[2].GameObject, 2u);
    EXPECT_EQ(GameObjectOf(third), 2u);
    EXPECT_EQ(System().GameObjectIds.count(firstId), 0u);
    EXPECT_EQ(System().TriggerQueues.count(0), 0u);

    // Without the flag the game object is only unregistered.
    EmitterOf(second).PostRemovalEvent = false;
    space->RemoveEntity(second->GetId());
    Frame();
    const std::vector<AudioCalls::Call> removal = AudioCalls::Take();
    ASSERT_EQ(removal.size(), 1u);
    EXPECT_EQ(removal[0].Type, AudioCommand::ack_Unregister);
    EXPECT_EQ(removal[0].GameObject, 1u);
    EXPECT_EQ(ReportedMessages::CountContaining(ReportedMessages::Take(), "570710635"), 0u);
}

TEST_F(SoundEmitterSystem, AnEntityOfTheSameIdInAnotherSpaceHasAGameObjectOfItsOwn)
{
    const Handle<Entity> first = AddEmitter("Twin", NonPositional, false, false);
    const UniqueId id = first->GetId();
    Handle<Space> menu = Core::AddSpace("Menu", UniqueId::Generate());
    // The same id is passed on purpose: ids are unique within a space here, not across spaces.
    Handle<Entity> second = menu->AddEntity("Twin", id);
    ASSERT_TRUE(second.IsValid());
    second->AddComponent<CSoundEmitter>(NonPositional);
    Frame();
    EXPECT_EQ(ObjectsOf(AudioCalls::Take(AudioCommand::ack_Register)), (std::vector<uint32_t>{0, 1}));

    // Each posts on its own game object.
    EmitterOf(first).PushEvent(5);
    EmitterOf(second).PushEvent(9);
    Frame();
    const std::vector<AudioCalls::Call> posts = AudioCalls::Take(AudioCommand::ack_Post);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].EventId, 5u);
    EXPECT_EQ(posts[0].GameObject, 0u);
    EXPECT_EQ(posts[1].EventId, 9u);
    EXPECT_EQ(posts[1].GameObject, 1u);

    // The second leaving releases its own object; the first keeps posting on its own.
    second = Handle<Entity>();
    Core::RemoveSpace(menu->GetId());
    menu = Handle<Space>();
    Frame();
    EXPECT_EQ(ObjectsOf(AudioCalls::Take(AudioCommand::ack_Unregister)), (std::vector<uint32_t>{1}));
    // GameObjectIds is looked up by entity id, which both twins share. The second one leaving must
    // not take away the entry of the first.
    EXPECT_EQ(GameObjectOf(first), 0u);
    EmitterOf(first).PushEvent(11);
    Frame();
    const std::vector<AudioCalls::Call> later = AudioCalls::Take(AudioCommand::ack_Post);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].GameObject, 0u);

    space->RemoveEntity(id);
    Frame();
    EXPECT_EQ(ObjectsOf(AudioCalls::Take(AudioCommand::ack_Unregister)), (std::vector<uint32_t>{0}));
    EXPECT_EQ(System().GameObjectIds.count(id), 0u);
}

TEST_F(SoundEmitterSystem, QueuedIdsArePostedInTheirFrameInOrderAndTheirEndsComeBack)
{
    struct Case
    {
        const char* name;
        bool withMidi;
        uint32_t flags;
    };
    // The two cases differ in one bit: with a MIDI controller on the entity, the post also carries
    // 0x10000.
    const Case cases[] = {{"without a MIDI controller", false, 0x7}, {"with a MIDI controller", true, 0x10007}};
    std::vector<Handle<Entity>> entities;
    for (const Case& c : cases)
        entities.push_back(AddEmitter(c.name, NonPositional, false, c.withMidi));
    // This frame lets the emitters enter and get their game objects before any id is queued.
    Frame();
    for (const Handle<Entity>& entity : entities)
    {
        for (const uint32_t id : {11u, 12u, 13u})
            EmitterOf(entity).PushEvent(id);
    }
    // Drops the calls recorded so far, so that only those of the next frame are counted.
    AudioCalls::Take();
    Frame();
    const std::vector<AudioCalls::Call> posts = AudioCalls::Take(AudioCommand::ack_Post);
    ASSERT_EQ(posts.size(), 6u);
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        for (size_t k = 0; k < 3; ++k)
        {
            // Posts come grouped by emitter, three to each: for i = 1 and k = 1 this is call 4,
            // event 12 of the second emitter.
            const AudioCalls::Call& post = posts[i * 3 + k];
            EXPECT_EQ(post.EventId, 11u + k);
            EXPECT_EQ(post.GameObject, GameObjectOf(entities[i]));
            EXPECT_EQ(post.Flags, cases[i].flags);
            EXPECT_EQ(post.Callback, &SSoundEmitter::SoundEmitterCallback);
            // The cookie is the map of queues and not the emitter. The callback can look up the
            // queue by game object number, so it needs no pointer to a component that may be gone.
            EXPECT_EQ(post.Cookie, &System().TriggerQueues);
        }
        EXPECT_TRUE(EmitterOf(entities[i]).Events.empty());
    }
    // Posted in frame 1, ended by the sound thread after that frame's drain, drained in frame 2.
    EXPECT_TRUE(EmitterOf(entities[0]).GetTriggers().empty());
    Frame();
    for (const Handle<Entity>& entity : entities)
    {
        const std::vector<EmitterTrigger>& triggers = EmitterOf(entity).GetTriggers();
        // The ends come back in the order of the posts.
        EXPECT_EQ(Ids(triggers), (std::vector<uint32_t>{11, 12, 13}));
        for (const EmitterTrigger& trigger : triggers)
            EXPECT_EQ(trigger.CallbackType, uint32_t(act_EndOfEvent));
    }
}

TEST_F(SoundEmitterSystem, AnIdZeroHoldsBackTheIdsBehindItForAFrame)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> pushed;
        std::vector<uint32_t> firstFrame, secondFrame;
    };
    // For 5, 0, 9 the first frame posts 5, uses up the 0 and stops, and the second posts 9. For 0,
    // 9 the first frame posts nothing at all.
    const Case cases[] = {{"5, 0, 9", {5, 0, 9}, {5}, {9}}, {"0, 9", {0, 9}, {}, {9}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Handle<Entity> entity = AddEmitter(c.name, NonPositional, false, false);
        Frame();
        for (const uint32_t id : c.pushed)
            EmitterOf(entity).PushEvent(id);
        AudioCalls::Take();
        Frame();
        std::vector<uint32_t> posted;
        for (const AudioCalls::Call& post : AudioCalls::Take(AudioCommand::ack_Post))
            posted.push_back(post.EventId);
        EXPECT_EQ(posted, c.firstFrame);
        // Only the 9 is left: the zero is taken out of the queue with the ids before it, or it
        // would hold back the 9 again in the next frame.
        EXPECT_EQ(std::vector<uint32_t>(EmitterOf(entity).Events.begin(), EmitterOf(entity).Events.end()),
                  (std::vector<uint32_t>{9}));
        Frame();
        posted.clear();
        for (const AudioCalls::Call& post : AudioCalls::Take(AudioCommand::ack_Post))
            posted.push_back(post.EventId);
        EXPECT_EQ(posted, c.secondFrame);
        // Each case removes its emitter and lets a frame pass, so the next one starts without it.
        space->RemoveEntity(entity->GetId());
        Frame();
    }
}

TEST_F(SoundEmitterSystem, PositionalEmittersFollowTheirTransforms)
{
    using ZRV_Math::Quaternion;
    const float k_Pi = 3.14159265358979f;
    // A unit quaternion, w first, for a turn about z. It takes half the angle in radians, hence
    // the division by 360: 30 degrees give 0.2618.
    auto aboutZ = [](float degrees) {
        const float half = degrees * 3.14159265358979f / 360.0f;
        return Quaternion(std::cos(half), 0.0f, 0.0f, std::sin(half));
    };

    const Handle<Entity> still = AddEmitter("Still", Positional, true, false);
    const Handle<Entity> quiet = AddEmitter("Quiet", NonPositional, true, false);
    const Handle<Entity> bare = AddEmitter("Bare", Positional, false, false);
    const Handle<Entity> parent = space->AddEntity("Parent", UniqueId::Generate());
    const Handle<CTransform> parentTransform = parent->AddComponent<CTransform>();
    const Handle<Entity> child = AddEmitter("Child", Positional, true, false);
    still->GetComponent<CTransform>()->SetPosition(1.0f, 2.0f, 3.0f);
    parentTransform->SetPosition(1.0f, 2.0f, 3.0f);
    parentTransform->SetRotation(aboutZ(30.0f));
    const Handle<CTransform> childTransform = child->GetComponent<CTransform>();
    ASSERT_TRUE(childTransform->SetParent(parentTransform));
    childTransform->SetPosition(2.0f, 0.0f, 0.0f);
    childTransform->SetRotation(aboutZ(20.0f));

    // The child's world place, by hand: 50 degrees about z, at the parent plus its offset turned 30 degrees.
    const float childPlace[3] = {1.0f + 2.0f * std::cos(k_Pi / 6), 2.0f + 2.0f * std::sin(k_Pi / 6), 3.0f};
    // The two turns share an axis, so 30 and 20 degrees add up to 50. The place works out as (1 +
    // 1.732, 2 + 1, 3) = (2.732, 3, 3).
    const ZRV_Math::Vector3 childAngles = ZRV_Math::ToEuler(aboutZ(50.0f));
    // Makes sure the expected angle is clearly not zero, so that an emitter sent without its
    // rotation cannot match by chance.
    ASSERT_GT(std::fabs(childAngles.z), 0.1f);

    std::map<uint32_t, std::vector<AudioCalls::Call>> sent;
    // Runs one frame and sorts its transform calls by game object. The map is cleared first, so it
    // describes that frame alone.
    auto frameSends = [&] {
        Frame();
        sent.clear();
        for (const AudioCalls::Call& call : AudioCalls::Take(AudioCommand::ack_Transform))
            sent[call.GameObject].push_back(call);
    };
    auto expectChild = [&] {
        ASSERT_EQ(sent[GameObjectOf(child)].size(), 1u);
        // Values 0 to 2 are the position and 3 to 5 the Euler angles.
        const float* values = sent[GameObjectOf(child)][0].Values;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(values[i], childPlace[i], 1e-5f) << i;
        EXPECT_NEAR(values[3], childAngles.x, 1e-5f);
        EXPECT_NEAR(values[4], childAngles.y, 1e-5f);
        EXPECT_NEAR(values[5], childAngles.z, 1e-5f);
    };

    // Entering: each positional emitter with a transform is placed once.
    frameSends();
    // Only Still and Child are sent: Quiet is not positional and Bare has no transform. The size
    // is checked before the lookups below, because indexing the map would add empty entries.
    EXPECT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[GameObjectOf(still)].size(), 1u);
    EXPECT_EQ(sent[GameObjectOf(still)][0].Values[0], 1.0f);
    EXPECT_EQ(sent[GameObjectOf(still)][0].Values[2], 3.0f);
    expectChild();

    // Each step changes the transforms, runs a frame and says whether Still must be sent. Quiet is
    // moved in the first two steps to show that its changes send nothing.
    struct Step
    {
        const char* name;
        void (*change)(CTransform& still, CTransform& quiet);
        bool stillSends;
    };
    const Step steps[] = {
        {"nothing changed", [](CTransform&, CTransform& q) { q.SetPosition(9.0f, 9.0f, 9.0f); }, false},
        {"moved", [](CTransform& s, CTransform& q) { s.SetPosition(4.0f, 5.0f, 6.0f); q.SetPosition(8.0f, 8.0f, 8.0f); },
         true},
        {"scaled only", [](CTransform& s, CTransform&) { s.SetScale(2.0f, 2.0f, 2.0f); }, false},
        {"turned", [](CTransform& s, CTransform&) { s.SetRotation(0.0f, 1.0f, 0.0f, 0.0f); }, true},
        {"still again", [](CTransform&, CTransform&) {}, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change(*still->GetComponent<CTransform>(), *quiet->GetComponent<CTransform>());
        frameSends();
        // A new position or rotation is sent and a new scale is not, since a call carries only
        // place and angles. count() leaves the map as it is, unlike indexing.
        EXPECT_EQ(sent.count(GameObjectOf(still)), step.stillSends ? 1u : 0u);
        EXPECT_EQ(sent.count(GameObjectOf(quiet)), 0u);
        EXPECT_EQ(sent.count(GameObjectOf(bare)), 0u);
        // Parented: every frame, whatever moved.
        expectChild();
    }
    const ZRV_Math::Vector3 turned = ZRV_Math::ToEuler(Quaternion(0.0f, 1.0f, 0.0f, 0.0f));
    // The same rotation as in the "turned" step. Setting it again sends again, so it is the call
    // that counts as a change and not a difference in value.
    still->GetComponent<CTransform>()->SetRotation(0.0f, 1.0f, 0.0f, 0.0f);
    frameSends();
    ASSERT_EQ(sent[GameObjectOf(still)].size(), 1u);
    // The position comes from the earlier "moved" step: a call carries the whole placement, not
    // only the part that changed.
    EXPECT_EQ(sent[GameObjectOf(still)][0].Values[0], 4.0f);
    EXPECT_EQ(sent[GameObjectOf(still)][0].Values[3], turned.x);
    EXPECT_EQ(sent[GameObjectOf(still)][0].Values[5], turned.z);
}

TEST_F(SoundEmitterSystem, ARecordPushedAfterADrainIsReadByGameSystemsTwoFramesLater)
{
    std::map<int, std::vector<uint32_t>> seen;
    EmitterProbes::SEmitterReader::s_Seen = &seen;
    const Handle<Entity> entity = AddEmitter("Reader", NonPositional, false, false);
    // The emitter enters in this frame, outside the numbered ones, so the id pushed next is posted
    // in frame 1.
    Frame();
    EmitterOf(entity).PushEvent(11);
    for (int f = 1; f <= 4; ++f)
    {
        EmitterProbes::SEmitterReader::s_Frame = f;
        Frame();
    }
    EmitterProbes::SEmitterReader::s_Seen = nullptr;
    // Posted in frame 1 and ended after frame 1's drain: drained in frame 2, read in frame 3.
    EXPECT_EQ(seen.count(1), 0u);
    // The reader runs before the emitter system, so in frame 2 it looks before that frame's drain
    // has filled the triggers.
    EXPECT_EQ(seen.count(2), 0u);
    EXPECT_EQ(seen[3], (std::vector<uint32_t>{11}));
    // Triggers last until the next drain. The one in frame 3 replaces them with nothing, so the
    // record is seen once.
    EXPECT_EQ(seen.count(4), 0u);
}

TEST_F(SoundEmitterSystem, NotificationsAfterARemovalReachNoEmitter)
{
    const Handle<Entity> leaving = AddEmitter("Leaving", NonPositional, false, true);
    const Handle<Entity> staying = AddEmitter("Staying", NonPositional, false, true);
    Frame();
    EmitterOf(leaving).PushEvent(30);
    EmitterOf(staying).PushEvent(30);
    Frame();
    // Shows that the music really sends records to this emitter before it is removed; otherwise
    // the silence checked later would prove nothing.
    EXPECT_FALSE(FramesCollecting(leaving, 5).empty());
    // Read before the removal, because afterwards the entity no longer has an entry to look up.
    const uint32_t gone = GameObjectOf(leaving);
    space->RemoveEntity(leaving->GetId());
    const Handle<Entity> newcomer = AddEmitter("Newcomer", NonPositional, false, true);
    Frame();

    // A late notification for the removed game object finds no queue and makes none.
    AudioCallbackInfo late;
    late.Cookie = &System().TriggerQueues;
    late.GameObject = gone + 2;
    late.EventId = 30;
    SSoundEmitter::SoundEmitterCallback(act_Marker, &late);
    EXPECT_EQ(System().TriggerQueues.count(gone), 0u);

    // The newcomer posts nothing itself, so a trigger found on it could only have been meant for
    // another emitter.
    size_t stayingRecords = 0;
    for (int f = 0; f < 60; ++f)
    {
        Frame();
        stayingRecords += EmitterOf(staying).GetTriggers().size();
        EXPECT_TRUE(EmitterOf(newcomer).GetTriggers().empty()) << f;
    }
    // The looping music goes on for the emitter that stayed: 60 frames of 20 ms is 2.4 passes of three records.
    EXPECT_GE(stayingRecords, 6u);
}

TEST_F(SoundEmitterSystem, NotificationsKeepBeingDrainedWhilePaused)
{
    const Handle<Entity> entity = AddEmitter("Menu", NonPositional, false, false);
    Frame();
    // A pause far longer than the test, so it cannot run out while the frames are counted.
    Core::PauseScene(1.0e30f);
    EXPECT_TRUE(System().Enabled);
    EmitterOf(entity).PushEvent(20);
    // The 50 ms sound is posted, played and handed over while the scene stays paused.
    std::vector<uint32_t> kinds;
    // Six frames of 20 ms are 120 ms, enough for the post, the 50 ms sound and the later drain.
    for (const EmitterTrigger& trigger : FramesCollecting(entity, 6))
        kinds.push_back(trigger.CallbackType);
    EXPECT_TRUE(Core::IsPaused());
    // The marker at 10 ms comes before the end at 50 ms.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{act_Marker, act_EndOfEvent}));
    Core::ResumeScene();
}

TEST_F(SoundEmitterSystem, ASavedSceneKeepsTheComponentsAndTheirChannelsButNoMachines)
{
    const Handle<Entity> entity = AddEmitter("Listener", NonPositional, true, true);
    // A machine is created so that the empty collection after loading shows that it was dropped,
    // not that there never was one.
    entity->AddComponent<CStateMachineManager>()->CreateStateMachine(0, 3);
    CMidiController& controller = *entity->GetComponent<CMidiController>();
    MidiEvent note;
    // Channel 4 with note 61 at velocity 80 is the state looked for after loading.
    note.SetChannel(4);
    note.SetNote(61, 80, true);
    controller.AddEvent(note);
    Frame();
    Object scene(ot_Composition);
    ASSERT_TRUE(Core::SaveScene(scene));
    ASSERT_TRUE(Core::LoadScene(scene));
    Frame();

    // The space and entity are looked up again by name, because the handles from before the load
    // belong to the scene it replaced.
    space = Core::GetSpace("Gameplay");
    ASSERT_TRUE(space.IsValid());
    const Handle<Entity> loaded = space->GetEntity("Listener");
    ASSERT_TRUE(loaded.IsValid());
    ASSERT_TRUE(loaded->GetComponent<CSoundEmitter>().IsValid());
    const Handle<CMidiController> channels = loaded->GetComponent<CMidiController>();
    ASSERT_TRUE(channels.IsValid());
    EXPECT_TRUE(channels->GetChannel(4).notes[61].on);
    EXPECT_EQ(channels->GetChannel(4).notes[61].velocity, 80.0f);
    // The neighbouring note stays off, so the one that is on came from the saved state and not
    // from a channel with its notes all set.
    EXPECT_FALSE(channels->GetChannel(4).notes[60].on);
    const Handle<CStateMachineManager> machines = loaded->GetComponent<CStateMachineManager>();
    ASSERT_TRUE(machines.IsValid());
    // The manager itself comes back, but without its machines.
    EXPECT_TRUE(machines->GetStateMachineCollection().empty());
    // The loaded emitter is a game object of its own, numbered on from the first.
    EXPECT_EQ(System().GameObjectIds.size(), 1u);
    // The original emitter had number 0, so the loaded one gets 1. The single entry above shows
    // that the original's was removed.
    EXPECT_EQ(System().GameObjectIds.at(loaded->GetId()), 1u);
}
