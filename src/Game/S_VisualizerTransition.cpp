/*
 * Keeps a visualizer's rotation and requested mapping mode in step with the arena transition by
 * reading two plain events each update. Turns are multiplied onto the current rotation rather than
 * set outright, so a begin and a finish event have to alternate for the quarter turns to cancel.
 * Whether the first pull has happened is stored in VisualizerShared, which all visualizers use
 * together.
 */
#include "Game/S_VisualizerTransition.h"

#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Game/EventAs.h"
#include "Game/VisualizerState.h"

using Vireo::SVisualizerTransition;

VIREO_REGISTER_TYPE(SVisualizerTransition, "SVisualizerTransition")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_VisualizerTransition", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Quaternion;

constexpr unsigned k_PullBegins = 22;
constexpr unsigned k_TransitionFinished = 24;
constexpr int k_Cylindrical = 0;
constexpr int k_Flat = 1;
constexpr float k_Pi = 3.1415927f;
constexpr float k_HalfPi = 1.5707964f;
}

void SVisualizerTransition::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&,
                                       Handle<CTransform>& transform, Handle<CVisualizer>&)
{
    transform->SetRotation(transform->GetRotation() * Quaternion::RotateY(k_Pi));
}

void SVisualizerTransition::UpdateSpace(Handle<Space> space, Visualizers::Range visualizers)
{
    for (const auto entry : visualizers)
    {
        CTransform& transform = *entry.Get<CTransform>();
        CVisualizer& visualizer = *entry.Get<CVisualizer>();
        // Fetched again for each visualizer, so one visualizer reacting to a record does not use
        // it up for the next.
        for (const Event* record : EventDispatcher::GetEvents(space->GetName(), 1))
        {
            // Other records share these numbers (MIDI notes): only the bare events count.
            if (!IsPlainEvent(record))
                continue;
            if (record->Id == k_PullBegins)
            {
                visualizer.RequestedMappingMode = k_Cylindrical;
                Quaternion rotation = transform.GetRotation() * Quaternion::RotateX(k_HalfPi);
                // The closing quarter turn does not cancel this half turn: X(90) * Y(180) * X(-90)
                // leaves a half turn about Z. As the flag is shared, only the first visualizer
                // reached gets it.
                if (!VisualizerShared.firstTransitionDone)
                {
                    VisualizerShared.firstTransitionDone = true;
                    rotation = rotation * Quaternion::RotateY(k_Pi);
                }
                transform.SetRotation(rotation);
            }
            else if (record->Id == k_TransitionFinished)
            {
                visualizer.RequestedMappingMode = k_Flat;
                transform.SetRotation(transform.GetRotation() * Quaternion::RotateX(-k_HalfPi));
            }
        }
    }
}

Handle<Class> SVisualizerTransition::GetType() const
{
    return GetStaticType<SVisualizerTransition>();
}
}
