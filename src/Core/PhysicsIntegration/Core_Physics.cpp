/*
 * Answers ray, box, time-of-impact and distance queries against the physics scene, predicts a
 * body's pose within a step, and breaks a hull body into new entities. Ray and box queries hand a
 * callback to the scene, which filters shapes by layer through their user data. The two-body
 * queries look up each body with FindBody, build its motion with MakeSweep, and test each pair of
 * sub-shapes from Candidates. Poses and velocities come from the components, while shapes and the
 * centre of mass come from the engine body. Results are written back into the query structs.
 */
#include "Core/PhysicsIntegration/Core_Physics.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Physics/phDistance.h"
#include "Core/Physics/phMeshData.h"
#include "Core/Physics/phScene.h"
#include "Core/Physics/phTimeOfImpact.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/PhysicsIntegration/Core_PhysicsMath.h"
#include "Core/PhysicsIntegration/Core_SPhysics.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Rotation.h"

namespace Vireo
{
namespace
{
phVec3 ToPh(const ZRV_Math::Vector3& v)
{
    return phVec3(v.x, v.y, v.z);
}

ZRV_Math::Vector3 FromPh(const phVec3& v)
{
    return ZRV_Math::Vector3(v.x, v.y, v.z);
}

// A shape counts when its user data names a live collider that shares at least one layer bit with
// the query: layers 6 against a query for 2 pass, against 1 they do not. The null and handle
// checks must come before the collider is read.
bool Accepts(const phShape* shape, std::uint32_t layers)
{
    const ShapeUserData* data = static_cast<const ShapeUserData*>(shape->userData);
    return data != nullptr && data->Collider.IsValid() && (data->Collider->RayCastLayers & layers) != 0;
}

// Keeps the nearest accepted hit along the whole segment.
class NearestRayHit : public phQueryCallback
{
public:
    NearestRayHit(const phRayCastRecord& ray, std::uint32_t layers) : i_Ray(ray), i_Layers(layers) {}

    bool Report(phShape* shape) override
    {
        // The first accepted hit is taken whatever its fraction, since Fraction has no meaning
        // until Hit is set. On a tie the earlier hit stays.
        if (Accepts(shape, i_Layers) && (Hit == nullptr || i_Ray.fraction < Fraction))
        {
            Hit = shape;
            Fraction = i_Ray.fraction;
            Normal = i_Ray.normal;
        }
        // The answer is true for rejected and farther shapes too, so that the search goes on:
        // shapes need not be reported in order of distance.
        return true;
    }

    phShape* Hit = nullptr;
    float Fraction = 0.0f;
    phVec3 Normal;

private:
    // Must refer to the same record that is passed to the scene's RayCast, because Report reads
    // the current hit's fraction and normal from it.
    const phRayCastRecord& i_Ray;
    std::uint32_t i_Layers;
};

// Appends the id and tags of each accepted shape to the query. An entity with several accepted
// shapes is added once for each shape reported.
class BoxHits : public phQueryCallback
{
public:
    explicit BoxHits(AABBQuery& query) : i_Query(query) {}

    bool Report(phShape* shape) override
    {
        if (!Accepts(shape, i_Query.Layers))
            return true;
        const ShapeUserData* data = static_cast<const ShapeUserData*>(shape->userData);
        // Both lists grow together, so entries added here share an index as long as the caller
        // passes lists of equal length.
        i_Query.HitIds.push_back(data->EntityId);
        i_Query.HitTags.push_back(data->Tags);
        Found = true;
        return true;
    }

    // Kept apart from the lists, which may already hold results from an earlier query.
    bool Found = false;

private:
    AABBQuery& i_Query;
};

// One side of a two-body query: the body, its first shape and its motion.
struct QueryBody
{
    phBody* Body = nullptr;
    phShape* Shape = nullptr;
    ZRV_Math::Vector3 Position;
    ZRV_Math::Quaternion Rotation;
};

// Fills out for the entity that owns the transform, or returns false and leaves it untouched when
// there is no usable record, body or shape. A body with several shapes is represented by the first
// one. The pose is read from the transform, not from the engine body.
bool FindBody(SPhysics& system, const Handle<CTransform>& transform, QueryBody& out)
{
    if (!transform.IsValid())
        return false;
    SPhysics::BodyRecord* record = system.FindRecord(transform->GetOwnerId());
    if (record == nullptr || record->Body == nullptr || record->Gone || record->Shapes.empty())
        return false;
    out.Body = record->Body;
    out.Shape = record->Shapes.front();
    out.Position = PhysicsMath::WorldPosition(*transform);
    out.Rotation = transform->GetWorldRotation();
    return true;
}

// The sweep of the shape's frame over span seconds, starting at the present
// pose: the centre of mass starts at P + R c, so the body starts at P.
phSweep MakeSweep(const QueryBody& side, const Handle<CRigidBody>& rigidBody, float span)
{
    const ZRV_Math::Vector3 axis = side.Rotation.GetAxis();
    const float angle = side.Rotation.GetAngle();
    phMat3 rotation;
    rotation.Set(ToPh(axis), angle);
    const phVec3 centre = side.Body->sweep.localCenter;
    phSweep sweep;
    // Hull and mesh proxies are in the shape frame: sweep that frame.
    sweep.localCenter = side.Shape->kind >= e_hullShape ? centre - side.Shape->transform.position : centre;
    sweep.c0 = ToPh(side.Position) + rotation * centre;
    // Without a rigid body component the side is treated as standing still.
    const ZRV_Math::Vector3 v = rigidBody.IsValid() ? rigidBody->GetLinearVelocity() : ZRV_Math::Vector3::zero;
    const ZRV_Math::Vector3 w = rigidBody.IsValid() ? rigidBody->GetAngularVelocity() : ZRV_Math::Vector3::zero;
    sweep.c = sweep.c0 + ToPh(v) * span;
    sweep.axis = ToPh(axis);
    sweep.a0 = angle;
    sweep.a = angle + w.Length() * span;
    sweep.alpha0 = 0.0f;
    return sweep;
}

// Shapes that already overlap at the start have no time of impact (the
// engine calls point-like cores with radii "touching" at once).
bool Overlapping(const phTOIInput& input)
{
    phDistanceInput distance;
    distance.proxyA = input.proxyA;
    distance.proxyB = input.proxyB;
    input.sweepA.GetTransform(distance.transformA, 0.0f);
    input.sweepB.GetTransform(distance.transformB, 0.0f);
    distance.useRadii = false;
    phDistanceOutput output;
    phDistance(distance, output);
    // The distance is between cores, so the radii are added here. With two radii of 0.5 the limit
    // is 0.985: cores 0.98 apart overlap, cores 0.99 apart merely touch.
    return output.distance < input.proxyA.radius + input.proxyB.radius - 0.015f;
}

// The sub-shapes to test: the triangles of a mesh near region, else the shape itself.
std::vector<int> Candidates(const QueryBody& side, const ZRV_Math::AABB& region)
{
    if (side.Shape->kind != e_meshShape || side.Shape->mesh == nullptr)
        return std::vector<int>(1, 0);
    phTransform body;
    body.position = ToPh(side.Position);
    body.rotation.Set(ToPh(side.Rotation.GetAxis()), side.Rotation.GetAngle());
    // Takes mesh space to world space; phMulT below applies the inverse to bring the region's
    // corners into the mesh frame. The pose is the present one, not one along the sweep.
    const phTransform frame = phMul(body, side.Shape->transform);
    // The box of all eight corners in the mesh frame, so a turned mesh still selects.
    phAABB local;
    for (unsigned i = 0; i < 8; ++i)
    {
        const phVec3 corner = phMulT(frame, ToPh(region.GetCorner(i)));
        local.lower = i == 0 ? corner : phMin(local.lower, corner);
        local.upper = i == 0 ? corner : phMax(local.upper, corner);
    }
    const phMeshData& mesh = *side.Shape->mesh;
    // Query writes node indices into a plain buffer without being told its size. One slot per tree
    // node is enough for each leaf to be reported once.
    std::vector<std::int32_t> leaves(static_cast<std::size_t>(std::max(mesh.tree.nodeCount, 1)));
    std::int32_t count = 0;
    mesh.Query(local, leaves.data(), count);
    std::vector<int> triangles;
    triangles.reserve(static_cast<std::size_t>(count));
    // A leaf's child2 holds the triangle index, which is what the proxies need, not the node
    // index.
    for (std::int32_t i = 0; i < count; ++i)
        triangles.push_back(mesh.tree.nodes[leaves[static_cast<std::size_t>(i)]].child2);
    return triangles;
}
}

bool Physics::RayCast(const SpaceView& space, RayCastQuery& query)
{
    (void)space;
    SPhysics* system = SPhysics::GetInstance();
    const float length = query.Direction.Length();
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (system == nullptr || !(length > 0.0f) || !std::isfinite(length))
        return false;
    // The engine takes a unit direction and answers distances.
    phRayCastRecord ray;
    ray.origin = ToPh(query.Origin);
    ray.direction = ToPh(query.Direction / length);
    // Distances replace fractions here: direction (0, 0, 2) with MaxFraction 10 makes a ray 20
    // long, and a hit at distance 5 comes back as HitFraction 2.5.
    ray.maxFraction = length * query.MaxFraction;
    NearestRayHit callback(ray, query.Layers);
    system->GetScene().RayCast(&callback, ray);
    // A miss leaves the hit fields as they were. HitTags and HitFraction have no initial value, so
    // callers may read them only after a true result.
    if (callback.Hit == nullptr)
        return false;
    const ShapeUserData* data = static_cast<const ShapeUserData*>(callback.Hit->userData);
    query.HitId = data->EntityId;
    query.HitTags = data->Tags;
    query.HitFraction = callback.Fraction / length;
    query.HitNormal = FromPh(callback.Normal);
    return true;
}

bool Physics::QueryAABB(const SpaceView& space, AABBQuery& query)
{
    (void)space;
    SPhysics* system = SPhysics::GetInstance();
    if (system == nullptr)
        return false;
    phAABB box;
    // Corners 0 and 7 are taken as the smallest and largest corner of the box.
    box.lower = ToPh(query.Box.GetCorner(0));
    box.upper = ToPh(query.Box.GetCorner(7));
    BoxHits callback(query);
    system->GetScene().QueryAABB(&callback, box);
    return callback.Found;
}

// Tests each pair of sub-shapes along the same two sweeps and keeps the earliest touch. Fraction
// is input and output: it limits the search, then receives the result. When both bodies were found
// but nothing touched, it is left at FLT_MAX, so it must be set again before the query is reused.
bool Physics::QueryTOI(const SpaceView& space, TOIQuery& query)
{
    (void)space;
    SPhysics* system = SPhysics::GetInstance();
    QueryBody a;
    QueryBody b;
    if (system == nullptr || !FindBody(*system, query.TransformA, a) || !FindBody(*system, query.TransformB, b))
        return false;
    const float span = Frametime::GetFixedDeltaTimeF() * query.Fraction;
    phTOIInput input;
    input.sweepA = MakeSweep(a, query.RigidBodyA, span);
    input.sweepB = MakeSweep(b, query.RigidBodyB, span);
    input.tMax = query.Fraction;
    float best = FLT_MAX;
    bool found = false;
    for (const int triangleA : Candidates(a, query.Region))
    {
        for (const int triangleB : Candidates(b, query.Region))
        {
            input.proxyA.Set(a.Shape, triangleA);
            input.proxyB.Set(b.Shape, triangleB);
            phTOIOutput output;
            phTimeOfImpact(input, output);
            // A pair that already overlaps is passed over so that it cannot hide a later touch of
            // another pair. A pair that just touches at the start still counts, with time 0.
            if (output.state == phTOIOutput::e_touching && output.t == 0.0f && Overlapping(input))
                continue;
            if (output.state == phTOIOutput::e_touching && output.t < best)
            {
                best = output.t;
                found = true;
            }
        }
    }
    query.Fraction = best;
    return found;
}

// Places both bodies at Fraction of a full step and keeps the closest pair of sub-shapes. Unlike
// QueryTOI it leaves Fraction unchanged. If a mesh has no triangle near Region, the result is
// still true, with Distance FLT_MAX and both points zero.
bool Physics::QueryDistance(const SpaceView& space, DistanceQuery& query)
{
    (void)space;
    SPhysics* system = SPhysics::GetInstance();
    QueryBody a;
    QueryBody b;
    if (system == nullptr || !FindBody(*system, query.TransformA, a) || !FindBody(*system, query.TransformB, b))
        return false;
    const float span = Frametime::GetFixedDeltaTimeF();
    const phSweep sweepA = MakeSweep(a, query.RigidBodyA, span);
    const phSweep sweepB = MakeSweep(b, query.RigidBodyB, span);
    phDistanceInput input;
    sweepA.GetTransform(input.transformA, query.Fraction);
    sweepB.GetTransform(input.transformB, query.Fraction);
    // Distances run between cores: spheres of radius 0.5 with centres 3 apart give 3, not 2.
    // Callers that want the surface gap subtract the radii themselves.
    input.useRadii = false;
    float best = FLT_MAX;
    ZRV_Math::Vector3 pointA(0.0f, 0.0f, 0.0f);
    ZRV_Math::Vector3 pointB(0.0f, 0.0f, 0.0f);
    for (const int triangleA : Candidates(a, query.Region))
    {
        for (const int triangleB : Candidates(b, query.Region))
        {
            input.proxyA.Set(a.Shape, triangleA);
            input.proxyB.Set(b.Shape, triangleB);
            phDistanceOutput output;
            phDistance(input, output);
            if (output.distance < best)
            {
                best = output.distance;
                pointA = FromPh(output.pointA);
                pointB = FromPh(output.pointB);
            }
        }
    }
    query.PointA = pointA;
    query.PointB = pointB;
    query.Distance = best;
    return true;
}

// Computes the pose without moving the body or the transform; position and rotation are written
// only on success. The t is not clamped, so values beyond 1 extrapolate.
bool Physics::Advance(const Handle<CTransform>& transform, const Handle<CRigidBody>& body, float t,
                      ZRV_Math::Vector3& position, ZRV_Math::Quaternion& rotation)
{
    SPhysics* system = SPhysics::GetInstance();
    if (system == nullptr || !transform.IsValid())
        return false;
    SPhysics::BodyRecord* record = system->FindRecord(transform->GetOwnerId());
    if (record == nullptr || record->Body == nullptr || record->Gone)
        return false;
    const float dt = Frametime::GetFixedDeltaTimeF();
    const ZRV_Math::Vector3 p = PhysicsMath::WorldPosition(*transform);
    const ZRV_Math::Quaternion q = transform->GetWorldRotation();
    const ZRV_Math::Vector3 axis = q.GetAxis();
    const float angle = q.GetAngle();
    const ZRV_Math::Vector3 v = body.IsValid() ? body->GetLinearVelocity() : ZRV_Math::Vector3::zero;
    const ZRV_Math::Vector3 w = body.IsValid() ? body->GetAngularVelocity() : ZRV_Math::Vector3::zero;
    const phVec3 centre = record->Body->sweep.localCenter;
    phMat3 start;
    start.Set(ToPh(axis), angle);
    const float alpha = angle + w.Length() * dt * t;
    phMat3 now;
    now.Set(ToPh(axis), alpha);
    // The centre of mass travels in a straight line while the body turns about it, hence the old
    // offset is added and the new one removed. Without spin the two cancel: v = (3, 0, 0), dt =
    // 0.02 and t = 0.5 move the body by 0.03 along x.
    const phVec3 placed = ToPh(p) + start * centre + ToPh(v) * (dt * t) - now * centre;
    position = FromPh(placed);
    rotation = ZRV_Math::ToQuaternion(axis, alpha);
    return true;
}

// Checks everything it needs, cuts the body, releases what belonged to it, and then wraps each new
// engine body in an entity. All checks come before the cut because the cut cannot be undone.
bool Physics::Shatter(const UniqueId& entity, const ZRV_Math::Vector3& point, float spread, int count,
                      std::vector<UniqueId>& pieces)
{
    SPhysics* system = SPhysics::GetInstance();
    if (system == nullptr || count < 1)
        return false;
    SPhysics::BodyRecord* record = system->FindRecord(entity);
    if (record == nullptr || record->Body == nullptr || record->Gone || record->Body->hulls == nullptr)
        return false;
    const Handle<Entity> source = Core::GetEntityWithId(entity);
    if (!source.IsValid())
        return false;
    const Handle<CCollider> collider = source->GetComponent<CCollider>();
    const Handle<CRigidBody> rigidBody = source->GetComponent<CRigidBody>();
    const Handle<Space> space = source->GetSpace();
    if (!collider.IsValid() || !rigidBody.IsValid() || !space.IsValid())
        return false;

    // Taken before the cut: the engine frees the body and its shapes once it made pieces.
    phBody* body = record->Body;
    void* bodyData = body->userData;
    std::vector<phShape*> shapes;
    for (phShape* list : {body->spheres, body->capsules, body->hulls, body->meshes})
    {
        for (phShape* shape = list; shape != nullptr; shape = shape->next)
            shapes.push_back(shape);
    }
    std::vector<void*> shapeData;
    std::vector<phMeshData*> meshData;
    for (phShape* shape : shapes)
    {
        shapeData.push_back(shape->userData);
        if (shape->kind == e_meshShape)
            meshData.push_back(shape->mesh);
    }
    // This list belongs to the system and is shared between calls, so it is emptied before the
    // callback fills it. Its being empty after the cut means that no piece was made.
    std::vector<phBody*>& made = system->i_GetShatterPieces();
    made.clear();
    body->Shatter(ToPh(point), spread, count, &SPhysics::i_OnShatterPiece);
    // A first cut that misses the hull leaves everything as it was.
    if (made.empty())
        return false;

    // Released only after a successful cut: on a miss the body and its shapes live on and still
    // use this data.
    DeleteBodyId(bodyData);
    for (void* data : shapeData)
        DeleteShapeUserData(data);
    for (phMeshData* mesh : meshData)
        system->GetScene().FreeMeshData(mesh);
    // The system's record still refers to the body that the engine has freed, so this comes before
    // entities are added or removed.
    system->i_DetachShattered(entity);

    // Working on a copy leaves the shared list empty and keeps this loop independent of it while
    // entities are created.
    const std::vector<phBody*> bodies = made;
    made.clear();
    for (phBody* piece : bodies)
    {
        const UniqueId id = UniqueId::Generate();
        const Handle<Entity> made_entity = space->AddEntity(source->GetName(), id);
        if (!made_entity.IsValid())
            continue;
        made_entity->GetTags().AddTag(k_ShatterPieceTag);
        const Handle<CTransform> transform = made_entity->AddComponent<CTransform>();
        transform->SetPosition(FromPh(piece->GetPosition()));
        transform->SetRotation(ZRV_Math::ToQuaternion(FromPh(piece->sweep.axis), piece->sweep.a));
        // The body already has its shape from the cut. This zero-radius sphere carries the
        // source's layers and material settings for the piece.
        const Handle<CSphereCollider> sphere = made_entity->AddComponent<CSphereCollider>(0.0f);
        sphere->LayersIn = collider->LayersIn;
        sphere->LayersToCheck = collider->LayersToCheck;
        sphere->RayCastLayers = collider->RayCastLayers;
        sphere->SetFriction(collider->GetFriction());
        sphere->SetRestitution(collider->GetRestitution());
        sphere->SetDensity(collider->GetDensity());
        sphere->SetSensor(collider->GetSensor());
        // The copy starts with all dirty bits set and without the source's previous transform.
        made_entity->AddComponent<CRigidBody>(*rigidBody);
        // Ties the engine's existing body to the new entity, once the components it is given are
        // in place.
        system->i_AdoptPiece(id, made_entity->GetTags(), piece, sphere.DynamicCast<CCollider>());
        pieces.push_back(id);
    }
    // Comes last because the loop above still reads the source's name, collider and rigid body.
    space->RemoveEntity(entity);
    return true;
}
}
