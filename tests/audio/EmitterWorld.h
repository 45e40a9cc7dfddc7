#pragma once

#include "AudioTestSupport.h"

#include "Audio/AudioCommand.h"
#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Audio/Core_SSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"

#include <mutex>
#include <string>
#include <vector>

// The calls the engine made of the audio library, as the library saw them.
class AudioCalls
{
public:
    struct Call
    {
        AudioCommand::Kind Type;
        uint32_t GameObject;
        uint32_t EventId;
        uint32_t Flags;
        AudioCallback Callback;
        void* Cookie;
        float Values[6];
    };

    static void Hook(const AudioCommand& command)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Call call{command.Type, command.GameObject, command.EventId, command.Flags, command.Callback, command.Cookie, {}};
        std::copy(command.Values, command.Values + 6, call.Values);
        List().push_back(call);
    }
    // Every call since the last Take, of the kind given (all kinds for ack_Commit).
    static std::vector<Call> Take(AudioCommand::Kind kind = AudioCommand::ack_Commit)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<Call> taken;
        for (const Call& call : List())
        {
            if (kind == AudioCommand::ack_Commit || call.Type == kind)
                taken.push_back(call);
        }
        List().clear();
        return taken;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Call>& List()
    {
        static std::vector<Call> calls;
        return calls;
    }
};

// A running Core and sound engine on the manual clock. A frame is what the
// host does: Core::Update, Audio::Update, then the sound clock moves on by the
// frame time.
class EmitterWorld : public AudioSession
{
protected:
    void StartWorld(double frameTime)
    {
        i_FrameTime = frameTime;
        Vireo::Frametime::SetManualDeltaTime(0.0);
        Vireo::Frametime::Initialize();
        Vireo::Reflection::Initialize();
        Vireo::Core::Initialize();
        space = Vireo::Core::AddSpace("Gameplay", Vireo::UniqueId::Generate());
        Audio::SetCommandHook(&AudioCalls::Hook);
        Start();
        AudioCalls::Take();
    }

    void TearDown() override
    {
        // As at program end: the sound engine stops before Core.
        Audio::SetCommandHook(nullptr);
        AudioSession::TearDown();
        space = Vireo::Handle<Vireo::Space>();
        Vireo::Core::Uninitialize();
        Vireo::Frametime::UseRealTime();
        AudioCalls::Take();
    }

    void Frame()
    {
        Vireo::Frametime::SetManualDeltaTime(i_FrameTime);
        Vireo::Frametime::Measure();
        Vireo::Core::Update();
        Audio::Update();
        clock.Advance(i_FrameTime);
        ++frame;
    }

    // Runs count frames and returns every trigger the entity's emitter held after each.
    std::vector<Vireo::EmitterTrigger> FramesCollecting(const Vireo::Handle<Vireo::Entity>& entity, int count)
    {
        std::vector<Vireo::EmitterTrigger> all;
        for (int f = 0; f < count; ++f)
        {
            Frame();
            const auto& triggers = EmitterOf(entity).GetTriggers();
            all.insert(all.end(), triggers.begin(), triggers.end());
        }
        return all;
    }

    // An entity with an emitter of that type; a transform and a MIDI controller on request.
    Vireo::Handle<Vireo::Entity> AddEmitter(const std::string& name, Vireo::SoundEmitterType type,
                                            bool withTransform, bool withMidi)
    {
        Vireo::Handle<Vireo::Entity> entity = space->AddEntity(name, Vireo::UniqueId::Generate());
        if (withTransform)
            entity->AddComponent<Vireo::CTransform>();
        entity->AddComponent<Vireo::CSoundEmitter>(type);
        if (withMidi)
            entity->AddComponent<Vireo::CMidiController>();
        return entity;
    }

    static Vireo::SSoundEmitter& System()
    {
        const Vireo::RefVariant system = Vireo::Core::GetSystem(*Vireo::GetStaticType<Vireo::SSoundEmitter>());
        return *static_cast<Vireo::SSoundEmitter*>(static_cast<Vireo::System*>(system.GetData()));
    }

    static Vireo::CSoundEmitter& EmitterOf(const Vireo::Handle<Vireo::Entity>& entity)
    {
        return *entity->GetComponent<Vireo::CSoundEmitter>();
    }

    Vireo::Handle<Vireo::Space> space;
    int frame = 0;

private:
    double i_FrameTime = 0.02;
};
