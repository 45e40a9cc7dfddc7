// 1000 unit boxes falling onto a static ground box, once through Core::Update
// with SPhysics (one fixed step a frame) and once in a bare scene stepped once
// a frame. Frames are timed alternately; prints the median time ratio while
// the boxes fall (frames 1 to 120) and at rest (frames 300 to 420), and a
// checksum of the final poses of both.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/FrameTiming.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Physics/phScene.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_SPhysics.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"

using namespace Vireo;
using Vireo::Bench::Median;
using Vireo::Bench::Seconds;
using ZRV_Math::Vector3;

namespace
{
// Boxes along one edge of the lattice: 10 * 10 * 10 gives the 1000.
constexpr int k_Side = 10;
// Unit boxes 1.2 apart leave gaps of 0.2, so the lattice starts without contacts.
constexpr float k_Spacing = 1.2f;
// Half extents: the ground is 100 x 1 x 100, and with its centre at y = -0.5 its top lies at 0.
const Vector3 k_GroundExtents(50.0f, 0.5f, 50.0f);

// j counts upwards. (0, 0, 0) gives (-6, 1, -6) and (9, 9, 9) gives (4.8, 11.8, 4.8).
Vector3 LatticePoint(int i, int j, int k)
{
    return Vector3((i - k_Side / 2) * k_Spacing, 1.0f + j * k_Spacing, (k - k_Side / 2) * k_Spacing);
}

// Builds in the bare scene the counterpart of an entity with a rigid body and a box collider.
// Takes half extents, as CBoxCollider does for the ground, and doubles them for the hull, which is
// scaled only when the size is not one unit.
phBody* AddBox(phScene& scene, const Vector3& position, const Vector3& extents, phBodyType type)
{
    phBodyDef def;
    def.bodyType = type;
    def.axis = phVec3(1.0f, 0.0f, 0.0f);
    def.position = phVec3(position.x, position.y, position.z);
    phBody* body = scene.CreateBody(def);
    phHull* hull = scene.CreateBoxHull();
    const Vector3 size = extents * 2.0f;
    if (size != Vector3(1.0f, 1.0f, 1.0f))
        hull->Scale(phVec3(size.x, size.y, size.z));
    phShapeDef shape;
    shape.SetHull(phTransform(), hull);
    shape.friction = 0.2f;
    shape.restitution = 0.2f;
    shape.density = 1.0f;
    body->AddShape(shape);
    return body;
}

}

int main()
{
    // Makes the frame time equal to the fixed step whatever the real time was, so that a frame
    // holds one step and keeps pace with the single bare.Step() below.
    Frametime::SetManualDeltaTime(Frametime::k_FixedDeltaTime);
    Frametime::Initialize();
    Reflection::Initialize();
    Core::Initialize();
    Handle<Space> space = Core::AddSpace("Bench", UniqueId::Generate());
    SPhysics* physics = SPhysics::GetInstance();

    // Takes step length and worker count from the system under test, so that the ratio shows the
    // cost of the integration and not of different settings.
    phScene bare(Frametime::GetFixedDeltaTimeF(), phVec3(0.0f, -9.8f, 0.0f), physics->GetScene().GetWorkerCount());

    // Filled in the same loop as bareBoxes, so index n means the same box in both lists; the
    // checksum depends on it.
    std::vector<Handle<CTransform>> transforms;
    {
        Handle<Entity> ground = space->AddEntity("Ground", UniqueId::Generate());
        ground->AddComponent<CTransform>()->SetPosition(0.0f, -0.5f, 0.0f);
        ground->AddComponent<CRigidBody>(rbt_Static);
        ground->AddComponent<CBoxCollider>(k_GroundExtents);
        AddBox(bare, Vector3(0.0f, -0.5f, 0.0f), k_GroundExtents, e_staticBody);
    }
    std::vector<phBody*> bareBoxes;
    for (int i = 0; i < k_Side; ++i)
        for (int j = 0; j < k_Side; ++j)
            for (int k = 0; k < k_Side; ++k)
            {
                const Vector3 p = LatticePoint(i, j, k);
                Handle<Entity> box = space->AddEntity("Box", UniqueId::Generate());
                transforms.push_back(box->AddComponent<CTransform>());
                transforms.back()->SetPosition(p);
                box->AddComponent<CRigidBody>(rbt_Dynamic);
                box->AddComponent<CBoxCollider>();
                bareBoxes.push_back(AddBox(bare, p, Vector3(0.5f, 0.5f, 0.5f), e_dynamicBody));
            }
    // The first frame hands the entities to the systems (no step yet).
    Frametime::Measure();
    Core::Update();

    std::vector<double> falling;
    std::vector<double> resting;
    std::vector<double> bareFalling;
    std::vector<double> bareResting;
    // Frames 121 to 299 run but are not recorded: the pile is settling then and belongs to neither
    // phase.
    for (int frame = 1; frame <= 420; ++frame)
    {
        auto start = std::chrono::steady_clock::now();
        // Inside the timed span, so the system's figure includes the clock update.
        Frametime::Measure();
        Core::Update();
        const double system = Seconds(start);
        start = std::chrono::steady_clock::now();
        bare.Step();
        const double engine = Seconds(start);
        if (frame <= 120)
        {
            // The ratio is taken frame by frame before the median, so both sides of it come from
            // the same moment of the fall. 1.2 ms against 1.0 ms gives 1.2.
            falling.push_back(system / engine);
            bareFalling.push_back(engine);
        }
        else if (frame >= 300)
        {
            resting.push_back(system / engine);
            bareResting.push_back(engine);
        }
    }

    double systemSum = 0.0;
    double bareSum = 0.0;
    for (std::size_t n = 0; n < transforms.size(); ++n)
    {
        const Vector3 p = transforms[n]->GetPosition();
        const phVec3& q = bareBoxes[n]->GetPosition();
        // The weights 1, 2, 3 make swapped axes visible: (1, 2, 3) adds 14 but (3, 2, 1) adds 10.
        systemSum += p.x + 2.0 * p.y + 3.0 * p.z;
        bareSum += q.x + 2.0 * q.y + 3.0 * q.z;
    }
    std::printf("checksum: system %.4f, bare scene %.4f\n", systemSum, bareSum);
    // Seconds are multiplied by 1e3 to print milliseconds.
    std::printf("falling (frames 1-120): median ratio %.3f (aim under 1.3), bare step %.3f ms\n", Median(falling),
                Median(bareFalling) * 1e3);
    std::printf("at rest (frames 300-420): median ratio %.3f (aim under 2), bare step %.3f ms\n", Median(resting),
                Median(bareResting) * 1e3);
    Core::Uninitialize();
    return 0;
}
