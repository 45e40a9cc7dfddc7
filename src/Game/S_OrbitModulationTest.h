#pragma once

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Game/C_VortexCenter.h"

namespace Vireo
{
using OrbitRigTuple = EntityComponentTuple<const CTransform, CSoundEmitter, CMidiController, CVortexCenter>;

// A rig that shows the music through a vortex: every centre that also hears
// music gets ten stacked rings of small red lights whose radius and speed
// follow the first automation value of MIDI channel 0, most in the middle rings.
class SOrbitModulationTest : public ISystem<9, OrbitRigTuple>
{
public:
    static constexpr int k_RingCount = 10;
    // The top ring's height above the centre and the step down to the next one.
    static constexpr float k_TopRing = 10.0f;
    static constexpr float k_RingStep = 2.0f;
    // Radius and speed of a fully weighted ring at full automation; the speed never falls below its floor.
    static constexpr float k_RadiusGain = 5.0f;
    static constexpr float k_SpeedGain = 0.9f;
    static constexpr float k_SpeedFloor = 0.1f;

    SOrbitModulationTest();

    // Adds the ten rings after any the centre already has.
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<CSoundEmitter>& emitter,
                    Handle<CMidiController>& midi, Handle<CVortexCenter>& center) override;
    void UpdateSpace(Handle<Space> space, OrbitRigTuple::Range rigs) override;
    Handle<Class> GetType() const override { return GetStaticType<SOrbitModulationTest>(); }

    // Copied into every ring the rig adds.
    Archetype OrbiterTemplate;
};
}
