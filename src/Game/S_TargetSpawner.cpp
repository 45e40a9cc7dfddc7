/*
 * Stamps targets out of one archetype shared by all spawners. TupleAdded fills that template;
 * UpdateSpace tumbles each spawner, then for a player in range draws an offset, writes the place
 * into the template's transform and creates an entity from it. The new id joins the spawner's
 * list, which WantsTarget holds against numberOfTargets. STarget shortens both when a target is
 * destroyed, so a spawner stops for good once its count has run down to 0.
 */
#include "Game/S_TargetSpawner.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_Target.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Random.h"

VIREO_REGISTER_TYPE(Vireo::STargetSpawner, "STargetSpawner")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_TargetSpawner", false);
}

namespace Vireo
{
namespace
{
// In radians. Tumble turns by 7, 4 and 10 of these per second about y, x and z.
constexpr float k_QuarterTurn = 1.5707964f;
// Every target floats at this height, whatever the spawner's.
constexpr float k_TargetHeight = 1.3f;
// STarget grows the target from this size until its x scale reaches 1.
constexpr float k_StartScale = 0.05f;
constexpr const char* k_TargetModel = "Mesh_PowerNode";
constexpr const char* k_TargetName = "GeneratedTarget";
}

void STargetSpawner::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTargetSpawner>&,
                                Handle<CModel>&, Handle<CTransform>&, Handle<CBoxCollider>&, Handle<CRigidBody>&)
{
    // Every add finds the template's component once it exists: later spawners re-apply the same values.
    targetArchetype.AddComponent<CTarget>();
    const Handle<CModel> model = targetArchetype.AddComponent<CModel>();
    if (model.IsValid())
    {
        model->SetModel(Resources::Get<Model>(k_TargetModel));
        model->GenerateDefaultMaterialKeys();
    }
    const Handle<CTransform> transform = targetArchetype.AddComponent<CTransform>();
    if (transform.IsValid())
        transform->SetScale(k_StartScale, k_StartScale, k_StartScale);
    // STarget reacts to trigger contacts, so the box has to be a sensor.
    const Handle<CBoxCollider> box = targetArchetype.AddComponent<CBoxCollider>();
    if (box.IsValid())
    {
        box->SetExtents(3.5f, 3.0f, 1.0f);
        box->SetSensor(true);
    }
    // Without gravity the target keeps the height it was created at.
    const Handle<CRigidBody> body = targetArchetype.AddComponent<CRigidBody>();
    if (body.IsValid())
        body->GravityScale = 0.0f;
}

ZRV_Math::Quaternion STargetSpawner::Tumble(const ZRV_Math::Quaternion& rotation, float dt)
{
    ZRV_Math::Quaternion q = rotation;
    // Each *= puts its turn on the left; without renormalising the length drifts and scales the model.
    q *= ZRV_Math::Quaternion::RotateY(dt * k_QuarterTurn * 7.0f);
    q.Normalize();
    // Rotations do not commute, so changing the order of the three turns changes the motion. A dt
    // of 0.1 gives 63 degrees about y, then 36 about x, then 90 about z.
    q *= ZRV_Math::Quaternion::RotateX(dt * k_QuarterTurn * 4.0f);
    q.Normalize();
    q *= ZRV_Math::Quaternion::RotateZ(dt * k_QuarterTurn * 10.0f);
    q.Normalize();
    return q;
}

std::int32_t STargetSpawner::DrawSteps(std::int32_t range)
{
    // The floor of 1 prevents a remainder by zero and makes such a range yield 0. For remainders 0
    // to 4, a range of 5 gives -2 to 2; an even range of 4 gives -2 to 1 for remainders 0 to 3.
    const std::int32_t steps = std::max<std::int32_t>(range, 1);
    return ZRV_Math::RandomInt() % steps - steps / 2;
}

bool STargetSpawner::WantsTarget(const CTargetSpawner& spawner)
{
    // The sign is tested first, because a negative count cast to size_t would turn into a huge
    // limit.
    return spawner.numberOfTargets > 0 &&
           spawner.spawnedTargets.size() < static_cast<std::size_t>(spawner.numberOfTargets);
}

void STargetSpawner::UpdateSpace(Handle<Space> space, SpawnerTuple::Range spawners, SpawnerPlayerTuple::Range players)
{
    const Handle<CTransform> templateTransform = targetArchetype.GetComponent<CTransform>();
    for (const auto entry : spawners)
    {
        CTargetSpawner& spawner = *entry.Get<CTargetSpawner>();
        CTransform& transform = *entry.Get<CTransform>();
        transform.SetRotation(Tumble(transform.GetRotation(), Frametime::GetDeltaTimeF()));

        // WantsTarget is asked again for each player, after any earlier push: with 3 wanted and 2
        // listed, two players in range still get one target between them.
        for (const auto player : players)
        {
            const ZRV_Math::Vector3 position = transform.GetPosition();
            const float distanceSq = (player.Get<CTransform>()->GetPosition() - position).LengthSq();
            // Squared lengths save a square root, and the negated comparison also skips a distance
            // that is NaN.
            if (!(distanceSq < spawner.spawnRadius * spawner.spawnRadius) || !WantsTarget(spawner) ||
                !templateTransform.IsValid())
                continue;
            // z is drawn before x.
            const std::int32_t rz = DrawSteps(spawner.zRand);
            const std::int32_t rx = DrawSteps(spawner.xRand);
            const ZRV_Math::Vector3 offset =
                ZRV_Math::Vector3(static_cast<float>(rx), 0.0f, static_cast<float>(rz)) * spawner.distanceMultiplier;
            const ZRV_Math::Vector3 at = position + offset;
            // The template must be placed before CreateEntity builds from it. A spawner at (10, 5,
            // 10) with steps x -1 and z 2 and a multiplier of 2 puts the target at (8, 1.3, 14).
            templateTransform->SetPosition(at.x, k_TargetHeight, at.z);
            spawner.spawnedTargets.push_back(space->CreateEntity(k_TargetName, targetArchetype));
        }
    }
}

Handle<Class> STargetSpawner::GetType() const
{
    return GetStaticType<STargetSpawner>();
}
}
