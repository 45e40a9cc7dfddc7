// The door hinge's rotation over a long spin: renormalised after every
// step, so rounding never grows into the door's scale. Core runs alone here,
// the door system compiled in, so a hundred thousand frames take moments.

#include <gtest/gtest.h>

#include "Core/Core_CTransform.h"
#include "Core/Core_IAllocator.h"
#include "Core/Resources/Core_Model.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_PrototypeDoors.h"
#include "VocabularyFixture.h"
#include "ZRV_Engine/ModelView.h"

#include <cmath>

namespace Vireo::Test
{
namespace
{
Handle<Model> ModelNamed(const char* name)
{
    Model* model = New::Construct<Model>(New::EngineAllocator(), ZRV_Engine::ModelView());
    model->i_SetResourceName(name);
    return Handle<Model>(model, [](Model* m) { New::Destroy(m); });
}

class DoorSpin : public VocabularyFixture
{
};
}

TEST_F(DoorSpin, AHingeKeepsAUnitRotationOverAHundredThousandTurningFrames)
{
    const Handle<Entity> leaf = MakeEntity("Leaf");
    leaf->AddComponent<CTransform>();
    leaf->AddComponent<CModel>(ModelNamed("Mesh_Door_Left"));
    const Handle<CPrototypeDoors> door = leaf->AddComponent<CPrototypeDoors>();
    // Slow enough to keep turning for the whole run.
    door->OpenSpeed = 1.0e5f;
    door->Opened = true;
    constexpr int k_Frames = 100000;
    for (int i = 0; i < k_Frames + 2; ++i)
        RunFrame(1.0 / 60.0);
    const Handle<CTransform> hinge = leaf->GetComponent<CTransform>()->GetParent();
    ASSERT_TRUE(hinge.IsValid());
    // Summed as a float: within a few seconds of the exact time.
    EXPECT_NEAR(float(k_Frames) / 60.0f, door->OpenElapsed, 5.0f);
    EXPECT_NEAR(1.0f, std::sqrt(hinge->GetRotation().LengthSq()), 1e-6f);
    // 1.570795 / 1e5 a second for about 1667 s.
    const float turned = 2.0f * std::atan2(hinge->GetRotation().y, hinge->GetRotation().w) + 3.14159f;
    EXPECT_NEAR(1.570795f * door->OpenElapsed / 1.0e5f, turned, 1e-3f);
}
}
