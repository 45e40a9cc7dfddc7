// 50 capsules diving at 48 units a second (level, without gravity) through a
// field of 200 static environment boxes, through Core::Update at 1/60 s. Frames alternate between
// the scene with its swept bodies and the same scene with the swept systems
// standing still (as if no body carried CSweptController); every 30 frames
// the capsules start their dive again. Prints the median ratio of the two
// frame times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Core_TypeOf.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Game/C_SweptController.h"
#include "Game/S_SweptController.h"
#include "Game/S_SweptControllerGravity.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"

using namespace Vireo;
using ZRV_Math::Vector3;

namespace
{
constexpr int k_Capsules = 50;
constexpr int k_BoxColumns = 20;
constexpr int k_BoxRows = 10;
constexpr int k_DiveFrames = 30;
constexpr int k_Frames = 3000;
constexpr float k_DiveSpeed = 48.0f;

struct Diver
{
    Handle<CTransform> transform;
    Handle<CRigidBody> body;
    Vector3 start;
};

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

template <typename T>
T* SystemOf()
{
    const Handle<Class> type = GetStaticType<T>();
    if (!type.IsValid())
        return nullptr;
    const RefVariant system = Core::GetSystem(*type);
    return system.IsValid() ? static_cast<T*>(static_cast<System*>(system.GetData())) : nullptr;
}

void Restart(std::vector<Diver>& divers)
{
    for (Diver& diver : divers)
    {
        diver.transform->SetPosition(diver.start);
        diver.body->SetLinearVelocity(Vector3(0.0f, 0.0f, k_DiveSpeed));
    }
}
}

int main()
{
    Frametime::SetManualDeltaTime(Frametime::k_FixedDeltaTime);
    Frametime::Initialize();
    Reflection::Initialize();
    Core::Initialize();
    Handle<Space> space = Core::AddSpace("Bench", UniqueId::Generate());
    SSweptController* sweep = SystemOf<SSweptController>();
    SSweptControllerGravity* gravity = SystemOf<SSweptControllerGravity>();
    if (sweep == nullptr || gravity == nullptr)
    {
        std::printf("the swept systems are not registered\n");
        return 1;
    }

    // Boxes 3 apart across and 4 apart along the dive, offset every other row.
    for (int row = 0; row < k_BoxRows; ++row)
        for (int column = 0; column < k_BoxColumns; ++column)
        {
            Handle<Entity> box = space->AddEntity("Box", UniqueId::Generate());
            box->GetTags().AddTag(5);
            box->AddComponent<CTransform>()->SetPosition((column - k_BoxColumns / 2) * 3.0f + (row % 2) * 1.5f, 1.0f,
                                                         row * 4.0f);
            box->AddComponent<CRigidBody>(rbt_Static);
            box->AddComponent<CBoxCollider>()->RayCastLayers = 3;
        }
    std::vector<Diver> divers;
    for (int n = 0; n < k_Capsules; ++n)
    {
        Handle<Entity> capsule = space->AddEntity("Diver", UniqueId::Generate());
        Diver diver;
        // Every other capsule dives down a lane between two columns, the rest straight at a box.
        const float lane = (n % 25 - 12) * 1.5f;
        diver.start = Vector3(lane, 1.0f, -6.0f - (n / 25) * 2.0f);
        diver.transform = capsule->AddComponent<CTransform>();
        diver.transform->SetPosition(diver.start);
        diver.body = capsule->AddComponent<CRigidBody>(rbt_Dynamic);
        diver.body->GravityScale = 0.0f;
        diver.body->SetLockedAxes(rbal_XAxis | rbal_YAxis | rbal_ZAxis);
        capsule->AddComponent<CCapsuleCollider>();
        capsule->AddComponent<CSweptController>();
        divers.push_back(diver);
    }
    // The first frame hands the entities to the systems.
    Frametime::Measure();
    Core::Update();
    Restart(divers);

    std::vector<double> swept;
    std::vector<double> plain;
    std::vector<double> ratios;
    for (int frame = 1; frame <= k_Frames; ++frame)
    {
        if (frame % k_DiveFrames == 0)
            Restart(divers);
        const bool sweeping = frame % 2 == 1;
        sweep->Enabled = sweeping;
        gravity->Enabled = sweeping;
        const auto start = std::chrono::steady_clock::now();
        Frametime::Measure();
        Core::Update();
        (sweeping ? swept : plain).push_back(Seconds(start));
        if (!sweeping)
            ratios.push_back(swept.back() / plain.back());
    }
    std::printf("frame with the sweep %.3f ms, without %.3f ms\n", Median(swept) * 1e3, Median(plain) * 1e3);
    std::printf("median frame-time ratio %.3f (aim under 1.5)\n", Median(ratios));
    Core::Uninitialize();
    return 0;
}
