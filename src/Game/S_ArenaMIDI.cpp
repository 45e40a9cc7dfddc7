/*
 * Reads the triggers of each arena's sound emitter, keeps the MIDI ones and dispatches a record
 * for each under the name of the arena's space. The system holds no state, so what it sends
 * depends only on the triggers present in that update.
 */
#include "Game/S_ArenaMIDI.h"

#include <cstdint>

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/ArenaMidiEvent.h"

VIREO_REGISTER_TYPE(Vireo::SArenaMIDI, "SArenaMIDI")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaMIDI", false);
}

namespace Vireo
{
namespace
{
constexpr std::uint32_t k_MidiTrigger = 0x10000;
// Scales a MIDI velocity of 0..127 to 0..1; 64 becomes about 0.504.
constexpr float k_VelocityScale = 1.0f / 127.0f;
}

void SArenaMIDI::UpdateSpace(Handle<Space> space, ArenaMidiTuple::Range arenas)
{
    for (const auto entry : arenas)
    {
        const Handle<CSoundEmitter>& emitter = entry.Get<CSoundEmitter>();
        if (!emitter.IsValid())
            continue;
        for (const EmitterTrigger& trigger : emitter->GetTriggers())
        {
            if (trigger.CallbackType != k_MidiTrigger)
                continue;
            // Bytes past 127 (a message without a note) read as negative numbers.
            const auto note = static_cast<std::int8_t>(trigger.Midi.GetNotePitch(MidiEvent::k_AnyChannel));
            const unsigned char velocity = trigger.Midi.GetNoteVelocity(MidiEvent::k_AnyChannel);
            ArenaMidiEvent record;
            // The sign is carried into the wider type: note 60 stays 60, but a byte of 255 reads
            // as -1 and becomes 4294967295.
            record.Id = static_cast<unsigned>(static_cast<std::int32_t>(note));
            record.Channels = 1;
            // ParamFloat takes the byte as signed and ParamChar takes it raw, so 200 gives about
            // -0.44 here and stays 200 there.
            record.ParamFloat = float(static_cast<std::int8_t>(velocity)) * k_VelocityScale;
            record.ParamChar = velocity;
            EventDispatcher::Dispatch(space->GetName(), record);
        }
    }
}
}
