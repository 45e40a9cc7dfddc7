/*
 * Ties the soundtrack to an entity's arrival: when a main visualizer with a sound emitter is
 * added, the play event is pushed on that emitter.
 */
#include "Game/S_MusicController.h"

#include "Core/Core_Registration.h"

using Vireo::SMusicController;

VIREO_REGISTER_TYPE(SMusicController, "SMusicController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_MusicController", false);
}

namespace Vireo
{
void SMusicController::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CVisualizer>&,
                                  Handle<CSoundEmitter>& emitter)
{
    emitter->PushEvent(k_PlayMusic);
}

// No work per frame: the push in TupleAdded is this system's whole effect.
void SMusicController::UpdateSpace(Handle<Space>, MainVisualizers::Range)
{
}

Handle<Class> SMusicController::GetType() const
{
    return GetStaticType<SMusicController>();
}
}
