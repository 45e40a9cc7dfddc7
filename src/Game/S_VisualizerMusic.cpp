/*
 * Links the sound emitter of an in-game visualizer with the rest of the game in both directions.
 * Joining the tuple pushes the play event at the emitter; after that each update walks the
 * emitter's triggers and passes the two relayed kinds on through the EventDispatcher, so a
 * listener needs no handle to the emitter. The system keeps no state of its own between updates.
 */
#include "Game/S_VisualizerMusic.h"

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Game/S_MusicController.h"
#include "Game/StringEvent.h"

using Vireo::SVisualizerMusic;

VIREO_REGISTER_TYPE(SVisualizerMusic, "SVisualizerMusic")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_VisualizerMusic", false);
}

namespace Vireo
{
void SVisualizerMusic::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CSoundEmitter>& emitter,
                                  Handle<CVisualizer>&)
{
    emitter->PushEvent(SMusicController::k_PlayMusic);
}

void SVisualizerMusic::UpdateSpace(Handle<Space>, InGameVisualizers::Range visualizers)
{
    for (const InGameVisualizers::Entry entry : visualizers)
    {
        // Kinds are single bits compared whole: a combined kind is none of them.
        for (const EmitterTrigger& trigger : entry.Get<CSoundEmitter>()->GetTriggers())
        {
            if (trigger.CallbackType == k_Marker)
            {
                StringEvent marker;
                marker.Id = k_MarkerEvent;
                marker.Channels = k_MusicChannel;
                marker.StringID = trigger.Text;
                EventDispatcher::Broadcast(marker);
            }
            else if (trigger.CallbackType == k_PlaylistItemEnded)
            {
                // A plain Event is enough because an ended item carries no label; the id alone
                // tells it from a marker on the same channel.
                Event itemEnded;
                itemEnded.Id = k_PlaylistItemEvent;
                itemEnded.Channels = k_MusicChannel;
                EventDispatcher::Broadcast(itemEnded);
            }
        }
    }
}

Handle<Class> SVisualizerMusic::GetType() const
{
    return GetStaticType<SVisualizerMusic>();
}
}
