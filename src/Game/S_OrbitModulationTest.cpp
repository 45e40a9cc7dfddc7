/*
 * Lets a MIDI automation value drive a stack of orbit rings. The constructor builds one orbiter
 * template, TupleAdded hands it to each ring it appends to a vortex centre, and UpdateSpace
 * rewrites height and speed of the centre's rings on each frame. That covers every config in the
 * centre's list, also those that were there before.
 */
#include "Game/S_OrbitModulationTest.h"

#include <cmath>

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_VortexOrbiter.h"

using Vireo::SOrbitModulationTest;

VIREO_REGISTER_TYPE(SOrbitModulationTest, "SOrbitModulationTest")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_OrbitModulationTest", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

constexpr int k_MusicChannel = 0;
constexpr int k_Automation = 0;
}

SOrbitModulationTest::SOrbitModulationTest()
{
    OrbiterTemplate.AddComponent<CTransform>();
    OrbiterTemplate.AddComponent<CVortexOrbiter>();
    const Handle<CPointLight> light = OrbiterTemplate.AddComponent<CPointLight>(1.0f, Vector3(1.0f, 1.0f, 1.0f), 1.0f);
    light->Color = Vector3(1.0f, 0.0f, 0.0f);
    light->Radius = 3.0f;
    const Handle<CModel> model = OrbiterTemplate.AddComponent<CModel>();
    model->SetModel(Resources::Get<Model>("default_sphere"));
    model->GenerateDefaultMaterialKeys();
}

void SOrbitModulationTest::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<const CTransform>&,
                                      Handle<CSoundEmitter>&, Handle<CMidiController>&,
                                      Handle<CVortexCenter>& center)
{
    if (!center.IsValid())
        return;
    VortexOrbitConfig ring;
    ring.OrbiterArchetype = OrbiterTemplate;
    for (int i = 0; i < k_RingCount; ++i)
    {
        // Only the offset differs between the rings: it runs 10, 8, 6 and so on down to -8, which
        // puts the sixth ring level with the centre.
        ring.SetOrbitOffset(Vector3(0.0f, k_TopRing - k_RingStep * static_cast<float>(i), 0.0f));
        center->AddOrbitConfig(ring);
    }
}

void SOrbitModulationTest::UpdateSpace(Handle<Space>, OrbitRigTuple::Range rigs)
{
    for (const auto entry : rigs)
    {
        const Handle<CMidiController>& midi = entry.Get<CMidiController>();
        const Handle<CVortexCenter>& center = entry.Get<CVortexCenter>();
        if (!midi.IsValid() || !center.IsValid())
            continue;
        // A float, so that the division below keeps its fraction. With ten rings the weight is 0
        // at index 0, 1 at index 5 and 0.2 at index 9. An empty list never reaches the division.
        const float count = static_cast<float>(center->OrbitConfigs.size());
        for (std::size_t i = 0; i < center->OrbitConfigs.size(); ++i)
        {
            VortexOrbitConfig& ring = center->OrbitConfigs[i];
            // 0 at the first ring, 1 at the middle of the list.
            const float weight = 1.0f - std::fabs((static_cast<float>(i) / count - 0.5f) * 2.0f);
            const float level = midi->GetChannel(k_MusicChannel).automations[k_Automation].value;
            // At a level of 0.5 and full weight the height is 2.5 and the speed 0.55; at level 0
            // the height falls to 0 while the speed stays at 0.1.
            ring.OrbitHeight = level * k_RadiusGain * weight;
            ring.OrbitSpeed = level * k_SpeedGain * weight + k_SpeedFloor;
        }
    }
}
}
