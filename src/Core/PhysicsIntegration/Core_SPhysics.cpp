/*
 * Keeps a physics scene in step with entities that have a transform, a rigid body and perhaps a
 * collider. A fixed step makes two passes over the tuples: the first pushes changed component
 * values into the bodies, then the scene is stepped and contacts it dropped silently are ended,
 * and the second writes poses, velocities and collision lists back. State per entity sits in
 * i_Records, keyed by id, and the contact listener fills those records while the scene steps. The
 * phase flag tells FixedUpdateSpace which pass is running. A removed entity's record stays,
 * bodiless, until its partners have received their exits.
 */
#include "Core/PhysicsIntegration/Core_SPhysics.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>
#include <utility>

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Registration.h"
#include "Core/Core_CollisionEvent.h"
#include "Core/Core_CoreEvents.h"
#include "Core/Core_TriggerVolumeEvent.h"
#include "Core/Physics/phContact.h"
#include "Core/Physics/phContactFilter.h"
#include "Core/Physics/phContactListener.h"
#include "Core/Physics/phScene.h"
#include "Core/Physics/phWorldManifold.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/PhysicsIntegration/Core_CCapsuleCollider.h"
#include "Core/PhysicsIntegration/Core_CMeshCollider.h"
#include "Core/PhysicsIntegration/Core_CSphereCollider.h"
#include "Core/PhysicsIntegration/Core_PhysicsRenderer.h"
#include "Core/PhysicsIntegration/Core_PhysicsMath.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Rotation.h"

using Vireo::SPhysics;

VIREO_REGISTER_TYPE(SPhysics, "SPhysics")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SPhysics", true);
    AddProperty("DebugRenderingEnabled", &SPhysics::DebugRenderingEnabled);
    AddProperty("RawDebugRenderingEnabled", &SPhysics::RawDebugRenderingEnabled);
    AddProperty("Gravity", &SPhysics::GetGravity, &SPhysics::SetGravity);
    AddProperty("UpdatePhysics", &SPhysics::UpdatePhysics);
    AddFieldAttribute<Vireo::SerializableAttr>("UpdatePhysics", false);
    AddMemberFunction("DumpPhysicsScene", &SPhysics::DumpPhysicsScene);
}

namespace Vireo
{
namespace
{
// Set by the constructor, so it names the newest system. The static shatter callback has no other
// way to reach an instance.
SPhysics* s_Instance = nullptr;

// Transform changes that make i_Sync compare the pose with the one last written. Scale is handled
// apart, as it needs new shapes.
constexpr std::uint32_t k_PoseBits = CTransform::df_Position | CTransform::df_Rotation;
// Changes that need a whole new body, since type and axis locks enter the scene through the body
// definition.
constexpr std::uint32_t k_RebuildBits = CRigidBody::rbd_Type | CRigidBody::rbd_LockedAxes;
// Changes that replace the shapes but keep the body. The sensor flag is left out because i_Sync
// can switch it on the existing shapes.
constexpr std::uint32_t k_ShapeBits = CCollider::cd_Offset | CCollider::cd_Friction | CCollider::cd_Restitution |
                                      CCollider::cd_Density | CCollider::cd_Shape;

// Gives null once i_FreeBodyData has run, which is how the listener recognises a body that no
// longer belongs to an entity.
const UniqueId* IdOf(const phBody* body)
{
    return body != nullptr ? static_cast<const UniqueId*>(body->userData) : nullptr;
}

const ShapeUserData* DataOf(const phShape* shape)
{
    return static_cast<const ShapeUserData*>(shape->userData);
}

// Clearing the sleep time stops rest gathered earlier from counting towards the next sleep.
void Wake(phBody* body)
{
    body->flags |= phBody::e_awakeFlag;
    body->sleepTime = 0.0f;
}

// Matches the exact class, not a derived one: a class derived from a known collider gets null here
// and ends in the "no physics shape" branch of i_MakeShapeDef.
template <typename T>
const T* ExactlyA(const CCollider& collider)
{
    return typeid(collider) == typeid(T) ? static_cast<const T*>(&collider) : nullptr;
}

bool IsMesh(const Handle<CCollider>& collider)
{
    return collider.IsValid() && ExactlyA<CMeshCollider>(*collider) != nullptr;
}

// For a sensor pair the sensor's side is reported as the volume and the other as the one that
// triggered it. If both are sensors, aIsSensor is true and a is the volume. aIsSensor has no
// effect on plain collisions.
void PostEvent(unsigned id, const UniqueId& a, const UniqueId& b, bool sensor, bool aIsSensor)
{
    if (sensor)
    {
        TriggerVolumeEvent record;
        record.Id = id;
        record.Channels = 0xFFFFFFFFu;
        record.TriggeredVolume = Core::GetEntityWithId(aIsSensor ? a : b);
        record.TriggeringEntity = Core::GetEntityWithId(aIsSensor ? b : a);
        EventDispatcher::Broadcast(record);
        return;
    }
    CollisionEvent record;
    record.Id = id;
    record.Channels = 0xFFFFFFFFu;
    record.EntityA = Core::GetEntityWithId(a);
    record.EntityB = Core::GetEntityWithId(b);
    EventDispatcher::Broadcast(record);
}

// Returns the first match, or null. The pointer goes into the vector, so it is dead after anything
// is added to or erased from that list.
Collision* FindPartner(std::vector<Collision>& list, const UniqueId& other)
{
    for (Collision& record : list)
    {
        if (record.EntityId == other)
            return &record;
    }
    return nullptr;
}

// Lets an ending contact keep the kind it began with, even if the collider's sensor flag has
// changed since.
bool IsTriggerState(CollisionState state)
{
    return state == cs_TriggerEnter || state == cs_TriggerStay || state == cs_TriggerExit;
}
}

// Lets two shapes touch when one side's layers are checked by the other.
class SPhysics::ContactFilter : public phContactFilter
{
public:
    // One direction is enough. With LayersIn 1 and LayersToCheck 0 on A, and LayersIn 2 and
    // LayersToCheck 1 on B, the first test gives 1 & 1, so they touch although A checks nothing.
    bool ShouldCollide(phShape* shapeA, phShape* shapeB) override
    {
        const ShapeUserData* a = DataOf(shapeA);
        const ShapeUserData* b = DataOf(shapeB);
        // A shape without user data, or one whose collider has gone, touches nothing.
        if (a == nullptr || b == nullptr || !a->Collider.IsValid() || !b->Collider.IsValid())
            return false;
        const CCollider& ca = *a->Collider;
        const CCollider& cb = *b->Collider;
        return (ca.LayersIn & cb.LayersToCheck) != 0 || (ca.LayersToCheck & cb.LayersIn) != 0;
    }
};

// Turns the scene's contact callbacks into collision records and events.
class SPhysics::ContactListener : public phContactListener
{
public:
    explicit ContactListener(SPhysics& system) : i_System(system) {}

    // Makes one record per side, each naming the other entity. The enter record goes to this
    // step's list, and a copy marked as stay goes to Ongoing, from where i_Sync copies it into the
    // lists of later steps until i_EndPair removes it.
    void BeginContact(phContact* contact) override
    {
        const UniqueId* idA = IdOf(contact->bodyA);
        const UniqueId* idB = IdOf(contact->bodyB);
        // A body without an id belongs to no entity, so there is nobody to tell.
        if (idA == nullptr || idB == nullptr)
            return;
        const ShapeUserData* dataA = DataOf(contact->shapeA);
        const ShapeUserData* dataB = DataOf(contact->shapeB);
        const bool sensor = contact->shapeA->sensor || contact->shapeB->sensor;
        Collision forA;
        // The records are crossed: the one kept by A carries B's id and B's tags.
        forA.EntityId = *idB;
        forA.Tags = dataB != nullptr ? dataB->Tags : nullptr;
        Collision forB;
        forB.EntityId = *idA;
        forB.Tags = dataA != nullptr ? dataA->Tags : nullptr;
        // Sensor pairs get no normal and no points, so their records carry just the partner and
        // the state.
        if (sensor)
        {
            forA.State = forB.State = cs_TriggerEnter;
            PostEvent(ce_TriggerEnter, *idA, *idB, true, contact->shapeA->sensor);
        }
        else
        {
            forA.State = forB.State = cs_CollisionEnter;
            phWorldManifold world;
            // The manifold is relative to the two bodies, so both transforms and radii are needed
            // to get world points and separations.
            world.Initialize(contact->manifold, contact->bodyA->transform, contact->shapeA->radius,
                             contact->bodyB->transform, contact->shapeB->radius);
            forA.Normal = ZRV_Math::Vector3(world.normal.x, world.normal.y, world.normal.z);
            // Both sides share the points, but the normal is turned round for B so that each
            // record has it from its own side.
            forB.Normal = -forA.Normal;
            const int count = std::min(contact->manifold.pointCount, 4);
            forA.PointCount = forB.PointCount = count;
            for (int i = 0; i < count; ++i)
            {
                ContactPoint point;
                point.Position = ZRV_Math::Vector3(world.points[i].x, world.points[i].y, world.points[i].z);
                point.Separation = world.separations[i];
                forA.Points[i] = point;
                forB.Points[i] = point;
            }
            PostEvent(ce_CollisionEnter, *idA, *idB, false, false);
        }
        BodyRecord* recordA = i_System.FindRecord(*idA);
        BodyRecord* recordB = i_System.FindRecord(*idB);
        // Picked once from the shapes' flags, so both Ongoing entries get the same kind.
        const CollisionState stay = sensor ? cs_TriggerStay : cs_CollisionStay;
        if (recordA != nullptr)
        {
            i_System.i_StepList(*recordA).push_back(forA);
            // Two bodies can touch through several contacts. Another begin for the same partner
            // adds to the step list, but Ongoing keeps one entry per partner.
            if (FindPartner(recordA->Ongoing, *idB) == nullptr)
            {
                recordA->Ongoing.push_back(forA);
                // Puts the record on the list that i_EndDroppedContacts walks. Without it, a
                // contact dropped silently would stay ongoing.
                i_System.i_NoteContacting(*recordA);
                // Set after the copy into the step list, which must still say enter.
                recordA->Ongoing.back().State = stay;
            }
        }
        if (recordB != nullptr)
        {
            i_System.i_StepList(*recordB).push_back(forB);
            if (FindPartner(recordB->Ongoing, *idA) == nullptr)
            {
                recordB->Ongoing.push_back(forB);
                i_System.i_NoteContacting(*recordB);
                recordB->Ongoing.back().State = stay;
            }
        }
    }

    // Hands over ids and tags as they stand at the end of the contact. i_EndPair decides between
    // changing a record already in the step list and adding a new exit.
    void EndContact(phContact* contact) override
    {
        const UniqueId* idA = IdOf(contact->bodyA);
        const UniqueId* idB = IdOf(contact->bodyB);
        if (idA == nullptr || idB == nullptr)
            return;
        const bool sensor = contact->shapeA->sensor || contact->shapeB->sensor;
        const ShapeUserData* dataA = DataOf(contact->shapeA);
        const ShapeUserData* dataB = DataOf(contact->shapeB);
        i_System.i_EndPair(*idA, *idB, dataA != nullptr ? dataA->Tags : nullptr, dataB != nullptr ? dataB->Tags : nullptr,
                           sensor, contact->shapeA->sensor);
    }

private:
    SPhysics& i_System;
};

SPhysics::SPhysics()
    : i_Scene(std::make_unique<phScene>(Frametime::GetFixedDeltaTimeF(), phVec3(0.0f, -9.8f, 0.0f))),
      i_Listener(std::make_unique<ContactListener>(*this)), i_Filter(std::make_unique<ContactFilter>())
{
    // The scene gets raw pointers, while the unique_ptr members own both objects. They must
    // outlive the scene, which the destructor ensures by resetting the scene itself.
    i_Scene->SetContactListener(i_Listener.get());
    i_Scene->SetContactFilter(i_Filter.get());
    i_Scene->SetAllowSleep(true);
    i_Scene->SetEnableThreading(true);
    i_Scene->SetEnableContinuous(true);
    // Shape for bodies whose entity has no collider: a sphere of radius 0.5 at the body's origin.
    // It is shared as a definition, so it must stay unchanged after this.
    i_DefaultShape.SetSphere(0.5f, phVec3(0.0f, 0.0f, 0.0f));
    s_Instance = this;
}

// Frees what hangs on the bodies before the scene goes. It walks the bodies' own shape lists and
// not record.Shapes, so that shapes missing from the records are reached too.
SPhysics::~SPhysics()
{
    for (auto& entry : i_Records)
    {
        phBody* body = entry.second.Body;
        if (body == nullptr)
            continue;
        for (phShape* list : {body->spheres, body->capsules, body->hulls, body->meshes})
        {
            // i_FreeShapeData releases the attached data but leaves the shape in place, so
            // shape->next can still be read afterwards.
            for (phShape* shape = list; shape != nullptr; shape = shape->next)
                i_FreeShapeData(shape);
        }
        i_RemoveBody(body);
    }
    i_Records.clear();
    // Reset by hand while the listener and filter still exist, so the scene cannot call into
    // destroyed objects as it closes.
    i_Scene.reset();
    // Only the newest system is reached through the pointer; an older one leaves it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

// Null before the first system exists and after the newest one is destroyed, even if an older one
// is still alive.
SPhysics* SPhysics::GetInstance()
{
    return s_Instance;
}

Handle<Class> SPhysics::GetType() const
{
    return GetStaticType<SPhysics>();
}

ZRV_Math::Vector3 SPhysics::GetGravity() const
{
    const phVec3& g = i_Scene->GetGravity();
    return ZRV_Math::Vector3(g.x, g.y, g.z);
}

void SPhysics::SetGravity(const ZRV_Math::Vector3& gravity)
{
    i_Scene->SetGravity(phVec3(gravity.x, gravity.y, gravity.z));
    // The scene leaves sleepers asleep; they must feel the new gravity.
    for (phBody* body = i_Scene->GetBodyList(); body != nullptr; body = body->next)
    {
        // Bodies already awake are skipped, so their sleep time is not reset.
        if (!body->IsAwake())
            Wake(body);
    }
}

// Writes to the current working directory and replaces an earlier dump. Returns false if the file
// cannot be opened.
bool SPhysics::DumpPhysicsScene()
{
    FILE* file = std::fopen("scene.phdmp", "wt");
    if (file == nullptr)
        return false;
    i_Scene->Dump(file);
    std::fclose(file);
    return true;
}

// Null for an unknown id. i_Contacting and i_PositionCache hold addresses of records, so i_Records
// must keep each one in place until it is erased.
SPhysics::BodyRecord* SPhysics::FindRecord(const UniqueId& id)
{
    const auto found = i_Records.find(id);
    return found != i_Records.end() ? &found->second : nullptr;
}

// Just queues the piece on the newest system. It has no entity yet; i_AdoptPiece later ties a body
// to one.
void SPhysics::i_OnShatterPiece(phBody* piece)
{
    if (s_Instance != nullptr)
        s_Instance->i_ShatterPieces.push_back(piece);
}

// The pointer is nulled as well as freed, so that IdOf reports no entity from here on.
void SPhysics::i_FreeBodyData(phBody* body)
{
    DeleteBodyId(body->userData);
    body->userData = nullptr;
}

// The id goes first: an end call made during the removal then finds no entity and returns early.
// The body pointer is dead afterwards, so callers must clear or replace record.Body.
void SPhysics::i_RemoveBody(phBody* body)
{
    i_FreeBodyData(body);
    i_Scene->RemoveBody(body);
}

// Can run twice on one shape, and i_FreeRecord does so: first through record.Shapes, then through
// the body's lists. Both pointers are nulled for that reason.
void SPhysics::i_FreeShapeData(phShape* shape)
{
    if (shape->kind == e_meshShape && shape->mesh != nullptr)
    {
        i_Scene->FreeMeshData(shape->mesh);
        shape->mesh = nullptr;
    }
    DeleteShapeUserData(shape->userData);
    shape->userData = nullptr;
}

// Fills the definition from the components. The type is a separate argument so that mesh colliders
// can be forced to be static. def.userData holds a newly made id, which the caller must delete if
// no body comes of it.
void SPhysics::i_MakeBodyDef(phBodyDef& def, const UniqueId& id, const CTransform& transform, const CRigidBody& body,
                             int type, int layers) const
{
    const ZRV_Math::Quaternion rotation = transform.GetWorldRotation();
    const ZRV_Math::Vector3 axis = rotation.GetAxis();
    const ZRV_Math::Vector3 position = PhysicsMath::WorldPosition(transform);
    def.axis = phVec3(axis.x, axis.y, axis.z);
    def.angle = rotation.GetAngle();
    def.position = phVec3(position.x, position.y, position.z);
    // Taking the velocities from the component lets a rebuilt body go on moving, since the
    // write-back stored the last ones there.
    const ZRV_Math::Vector3& v = body.GetLinearVelocity();
    const ZRV_Math::Vector3& w = body.GetAngularVelocity();
    def.linearVelocity = phVec3(v.x, v.y, v.z);
    def.angularVelocity = phVec3(w.x, w.y, w.z);
    def.gravityScale = body.GravityScale;
    def.layers = layers;
    def.userData = NewBodyId(id);
    switch (type)
    {
    case rbt_Dynamic:
        def.bodyType = e_dynamicBody;
        break;
    case rbt_Kinematic:
        def.bodyType = e_kinematicBody;
        break;
    // A type that is neither dynamic nor kinematic ends up static.
    default:
        def.bodyType = e_staticBody;
        break;
    }
    const unsigned locks = body.GetLockedAxes();
    def.lockAxisX = (locks & rbal_XAxis) != 0;
    def.lockAxisY = (locks & rbal_YAxis) != 0;
    def.lockAxisZ = (locks & rbal_ZAxis) != 0;
}

// On true the definition owns user data and, for a mesh, mesh data; the caller must free both if
// no shape is made from it. On false, or when it throws, nothing is left to free. It also updates
// the record: the box hull, its scale and the marks that stop repeated messages.
bool SPhysics::i_MakeShapeDef(phShapeDef& def, const UniqueId& id, const EntityTags& tags, const CTransform& transform,
                              const Handle<CCollider>& collider, BodyRecord& record)
{
    const CCollider& c = *collider;
    const ZRV_Math::Vector3 scale = transform.GetWorldScale();
    const ZRV_Math::Vector3& offset = c.GetOffset();
    const phVec3 centre(offset.x, offset.y, offset.z);
    phTransform local;
    local.position = centre;
    if (const CSphereCollider* sphere = ExactlyA<CSphereCollider>(c))
    {
        // Only the radius follows the scale. The offset is used as it is, here and in the branches
        // below.
        def.SetSphere(sphere->ScaledRadius(scale), centre);
    }
    else if (const CCapsuleCollider* capsule = ExactlyA<CCapsuleCollider>(c))
    {
        // The end points follow the y scale alone. An end point of (0, 0.5, 0) with scale (2, 3,
        // 2) becomes (0, 1.5, 0), and then the unscaled offset is added.
        const ZRV_Math::Vector3 a = offset + capsule->GetEndPoint1() * scale.y;
        const ZRV_Math::Vector3 b = offset + capsule->GetEndPoint2() * scale.y;
        def.SetCapsule(capsule->ScaledRadius(scale), phVec3(a.x, a.y, a.z), phVec3(b.x, b.y, b.z));
    }
    else if (const CBoxCollider* box = ExactlyA<CBoxCollider>(c))
    {
        // The hull is made in i_BuildColliderBody. Without one the body stays, but gets no box
        // shape.
        if (record.BoxHull == nullptr)
            return false;
        // The box hull spans +-0.5: scaled by 2 x Extents it has half extents Extents.
        const ZRV_Math::Vector3 target = box->GetExtents() * 2.0f * scale;
        // A zero on one axis would also make the division below fail.
        if (record.HullScale.x == 0.0f || record.HullScale.y == 0.0f || record.HullScale.z == 0.0f)
        {
            // A hull flattened to nothing cannot be scaled back: start again from the box.
            i_Scene->heap.Free(record.BoxHull);
            record.BoxHull = i_Scene->CreateBoxHull();
            record.HullScale = ZRV_Math::Vector3(1.0f, 1.0f, 1.0f);
            if (record.BoxHull == nullptr)
                return false;
        }
        // The hull keeps the size it was last given, so it is scaled by the change and not by the
        // full size. With Extents 1 and scale 2 the target is 4, and a fresh hull is scaled by 4.
        // If Extents then drops to 0.5 the target is 2 and the ratio 2 / 4 = 0.5.
        const ZRV_Math::Vector3 ratio = target / record.HullScale;
        if (ratio != ZRV_Math::Vector3(1.0f, 1.0f, 1.0f))
            record.BoxHull->Scale(phVec3(ratio.x, ratio.y, ratio.z));
        // Must match what the hull really measures, or the next ratio comes out wrong.
        record.HullScale = target;
        def.SetHull(local, record.BoxHull);
    }
    else if (const CMeshCollider* mesh = ExactlyA<CMeshCollider>(c))
    {
        const Handle<Model>& model = mesh->GetModel();
        if (!model.IsValid())
            return false;
        // Rounds down to whole triangles: 8 vertices give 8 / 3 * 3 = 6, and the last two are
        // ignored.
        const unsigned count = model->View.GetVertexCount() / 3 * 3;
        const unsigned char* data = static_cast<const unsigned char*>(model->View.GetRawVertexData());
        phMeshData* meshData = nullptr;
        if (count >= 3 && data != nullptr)
        {
            std::vector<phVec3> vertices(count);
            std::vector<int> indices(count);
            for (unsigned i = 0; i < count; ++i)
            {
                float p[3];
                // The position is read as the first three floats of a vertex, and vertices are
                // taken to be 56 bytes apart. Both must match the model's layout. Copying the
                // bytes avoids reading floats through a byte pointer.
                std::memcpy(p, data + static_cast<std::size_t>(i) * 56, sizeof(p));
                // The scale is baked into the vertices, so a rescaled mesh needs new mesh data.
                vertices[i] = phVec3(p[0] * scale.x, p[1] * scale.y, p[2] * scale.z);
                // Vertices are not shared: triangle n simply uses vertices 3n, 3n + 1 and 3n + 2.
                indices[i] = static_cast<int>(i);
            }
            meshData = i_Scene->AllocateMeshData(vertices.data(), static_cast<int>(count), indices.data(),
                                                 static_cast<int>(count));
        }
        // Reached with too few vertices, with no vertex data, or when the scene itself refuses the
        // mesh.
        if (meshData == nullptr)
        {
            if (record.RefusedModel != model.Get())
                std::printf("The collision mesh of model '%s' was refused: it needs at least one whole, valid triangle.\n",
                            model->GetResourceName().c_str());
            // Remembering the model prints the message once, and lets i_Sync leave the body
            // waiting until the collider has another model.
            record.RefusedModel = model.Get();
            return false;
        }
        def.SetMesh(local, meshData);
    }
    else
    {
        if (!record.UnknownReported)
            std::printf("A collider of class '%s' has no physics shape.\n", typeid(c).name());
        record.UnknownReported = true;
        return false;
    }
    def.friction = c.GetFriction();
    def.restitution = c.GetRestitution();
    def.density = c.GetDensity();
    def.sensor = c.GetSensor();
    try
    {
        // Nothing but def holds the mesh data at this point, so it has to be freed here if making
        // the user data throws.
        def.userData = NewShapeUserData(id, &tags, collider);
    }
    catch (...)
    {
        if (def.mesh != nullptr)
            i_Scene->FreeMeshData(def.mesh);
        throw;
    }
    return true;
}

// Returns null if no shape could be made, with the data of the failed attempt already freed.
// BuiltScale is set on success so that i_Sync can tell a real change of scale from a flag raised
// for the same value.
phShape* SPhysics::i_AddColliderShape(phBody* body, const UniqueId& id, const EntityTags& tags,
                                      const CTransform& transform, const Handle<CCollider>& collider,
                                      BodyRecord& record)
{
    phShapeDef def;
    if (!i_MakeShapeDef(def, id, tags, transform, collider, record))
        return nullptr;
    phShape* shape = body->AddShape(def);
    if (shape == nullptr)
    {
        if (def.mesh != nullptr)
            i_Scene->FreeMeshData(def.mesh);
        DeleteShapeUserData(def.userData);
        return nullptr;
    }
    record.BuiltScale = transform.GetWorldScale();
    return shape;
}

void SPhysics::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                          Handle<CTransform>& transform, Handle<CRigidBody>& rigidBody, Handle<CCollider>& collider)
{
    (void)space;
    // Creates an empty record or finds one already there: a shatter piece set up by i_AdoptPiece,
    // or a departed entity still waiting for its exits.
    BodyRecord& record = i_Records[id];
    if (record.Gone)
        i_Reuse(record);
    record.Id = id;
    // The address is kept, not a copy, so the tags must stay in place as long as the entity is in
    // the system.
    record.Tags = &tags;
    record.MeshCollider = IsMesh(collider);
    // A piece arrives with its body, so nothing is built. Cleaning the collider stops the next
    // sync from treating its initial flags as changes.
    if (tags.HasTag(k_ShatterPieceTag) && record.Body != nullptr && record.IsPiece)
    {
        record.HasContactLists = true;
        if (collider.IsValid())
            collider->Clean();
    }
    else if (record.Body == nullptr)
    {
        // Tests for a tuple that has no collider at all, which is not the same as a handle that is
        // no longer valid.
        if (collider.GetControlBlock() == nullptr)
        {
            phBodyDef def;
            i_MakeBodyDef(def, id, *transform, *rigidBody, rigidBody->GetRigidBodyType(), 0);
            record.Body = i_Scene->CreateBody(def);
            if (record.Body == nullptr)
            {
                // No body took the id over, so it is still ours to delete.
                DeleteBodyId(def.userData);
                return;
            }
            record.Body->AddShape(i_DefaultShape);
        }
        else if (IsMesh(collider) && !static_cast<const CMeshCollider&>(*collider).GetModel().IsValid())
        {
            // The mesh has no model yet. The record stays without a body, and i_Sync builds one
            // once the model is there.
            rigidBody->Clean();
            return;
        }
        else
        {
            if (!i_BuildColliderBody(id, tags, *transform, *rigidBody, collider, record))
            {
                // A refused mesh is tried again by i_Sync when its model changes. Another collider
                // whose body could not be created stays bodiless.
                rigidBody->Clean();
                return;
            }
        }
        // The body was built from this very pose, so the next sync need not push it again.
        i_RememberPose(record, *transform);
    }
    // The engine works out the mass from the shapes, and the component gets the result. The
    // velocities went in through the body definition, so their flags can be cleared.
    rigidBody->UpdateMass(record.Body->mass);
    rigidBody->Clean();
}

// Returns false if no body was made, and then frees what was prepared. For colliders other than
// meshes a body without a shape still counts as built, and record.Shapes is left empty.
bool SPhysics::i_BuildColliderBody(const UniqueId& id, const EntityTags& tags, const CTransform& transform,
                                   const CRigidBody& rigidBody, const Handle<CCollider>& collider, BodyRecord& record)
{
    const bool mesh = IsMesh(collider);
    if (mesh)
    {
        // Mesh data first: a refused mesh leaves the body waiting.
        phShapeDef def;
        if (!i_MakeShapeDef(def, id, tags, transform, collider, record))
            return false;
        phBodyDef bodyDef;
        try
        {
            // Mesh bodies are static whatever type the component asks for.
            i_MakeBodyDef(bodyDef, id, transform, rigidBody, rbt_Static, 1);
        }
        catch (...)
        {
            // Until AddShape succeeds the mesh data and user data belong to def alone, so each way
            // out before that has to free them.
            i_Scene->FreeMeshData(def.mesh);
            DeleteShapeUserData(def.userData);
            throw;
        }
        phBody* body = i_Scene->CreateBody(bodyDef);
        phShape* shape = body != nullptr ? body->AddShape(def) : nullptr;
        if (shape == nullptr)
        {
            i_Scene->FreeMeshData(def.mesh);
            DeleteShapeUserData(def.userData);
            // With a body, i_RemoveBody also frees the id stored in it. Without one, the id is
            // still in the definition.
            if (body != nullptr)
                i_RemoveBody(body);
            else
                DeleteBodyId(bodyDef.userData);
            return false;
        }
        record.BuiltScale = transform.GetWorldScale();
        record.Body = body;
        record.Shapes.assign(1, shape);
    }
    else
    {
        phBodyDef bodyDef;
        i_MakeBodyDef(bodyDef, id, transform, rigidBody, rigidBody.GetRigidBodyType(), 1);
        phBody* body = i_Scene->CreateBody(bodyDef);
        if (body == nullptr)
        {
            DeleteBodyId(bodyDef.userData);
            return false;
        }
        // The record owns the hull and reuses it when shapes are rebuilt; i_FreeRecord frees it.
        // HullScale of one stands for the box as created.
        if (ExactlyA<CBoxCollider>(*collider) != nullptr && record.BoxHull == nullptr)
        {
            record.BoxHull = i_Scene->CreateBoxHull();
            record.HullScale = ZRV_Math::Vector3(1.0f, 1.0f, 1.0f);
        }
        record.Body = body;
        record.Shapes.clear();
        if (phShape* shape = i_AddColliderShape(body, id, tags, transform, collider, record))
            record.Shapes.push_back(shape);
    }
    record.HasContactLists = true;
    record.Sensor = collider->GetSensor();
    // The shape was just built from these values; flags left set would make the next sync build it
    // again.
    collider->Clean();
    return true;
}

// Reads the pose back from the transform, not from the body. i_Sync compares positions exactly,
// and passing through a parent's space can alter the last digits.
void SPhysics::i_RememberPose(BodyRecord& record, const CTransform& transform)
{
    record.Written = true;
    record.WrittenPosition = PhysicsMath::WorldPosition(transform);
    record.WrittenRotation = transform.GetWorldRotation();
}

// Releases everything the entity has in the scene but leaves record.Ongoing alone, because the
// partners' exits are still to be made from it. The record itself stays in i_Records.
void SPhysics::i_FreeRecord(const UniqueId& id, BodyRecord& record)
{
    for (phShape* shape : record.Shapes)
        i_FreeShapeData(shape);
    record.Shapes.clear();
    if (record.Body != nullptr)
    {
        // Shapes the list does not hold (a default shape, a piece's hull) may still carry data.
        for (phShape* list : {record.Body->spheres, record.Body->capsules, record.Body->hulls, record.Body->meshes})
        {
            for (phShape* shape = list; shape != nullptr; shape = shape->next)
                i_FreeShapeData(shape);
        }
        i_RemoveBody(record.Body);
        record.Body = nullptr;
    }
    // Freed after the body, whose shapes may still point to this hull.
    if (record.BoxHull != nullptr)
    {
        i_Scene->heap.Free(record.BoxHull);
        record.BoxHull = nullptr;
    }
    // Partners keep no record pointing into this entity.
    for (const Collision& partner : record.Ongoing)
    {
        BodyRecord* other = FindRecord(partner.EntityId);
        if (other == nullptr)
            continue;
        for (Collision& mine : other->Ongoing)
        {
            // The entry stays so that its exit can be told, but the tags it points to leave with
            // the entity.
            if (mine.EntityId == id)
                mine.Tags = nullptr;
        }
    }
}

void SPhysics::i_Reuse(BodyRecord& record)
{
    // An entity arrives under the id of one that left in the same hand-over (a
    // scene reload): the departed one's contacts end now, not at the next step,
    // which would find the new body under the same record.
    std::vector<BodyRecord*> partners;
    // Collected first because i_EndOngoing empties the list they come from. Partners that have
    // gone themselves have no list to hand over.
    for (const Collision& partner : record.Ongoing)
    {
        if (BodyRecord* other = FindRecord(partner.EntityId); other != nullptr && !other->Gone)
            partners.push_back(other);
    }
    i_EndOngoing(record);
    // Their exit records belong to the coming step's lists.
    for (BodyRecord* other : partners)
        other->StepStamp = i_StepCount + 1;
    // i_Contacting may still hold this record's address. Losing the flag would let
    // i_NoteContacting add it a second time.
    const bool listed = record.Listed;
    record = BodyRecord();
    record.Listed = listed;
}

void SPhysics::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                            Handle<CTransform>& transform, Handle<CRigidBody>& rigidBody, Handle<CCollider>& collider)
{
    (void)space, (void)tags, (void)transform, (void)rigidBody, (void)collider;
    // The components are not touched here; the id is enough to find all that must be freed.
    const auto found = i_Records.find(id);
    if (found == i_Records.end())
        return;
    // The partners' ongoing entries end at the next step, with exit records.
    i_FreeRecord(id, found->second);
    BodyRecord& record = found->second;
    // With no contacts left to end, nobody needs the record any more.
    if (record.Ongoing.empty())
    {
        i_EraseRecord(id);
        return;
    }
    // Kept bodiless until the partners' exits are written.
    record.Gone = true;
    // No write-back will hand this list to a collider again.
    record.StepCollisions.clear();
}

// ISystem::FixedUpdate is run twice and leads to FixedUpdateSpace with a different phase each
// time. The dropped contacts have to end between the step and the second pass, so that their exits
// are in the lists handed to the colliders.
void SPhysics::FixedUpdate()
{
    // Counted before anything else, as this is what marks the lists of the previous step as old.
    ++i_StepCount;
    i_Phase = Phase::Sync;
    ISystem::FixedUpdate();
    // While physics is off, component changes still reach the bodies, but nothing moves and
    // nothing is written back.
    if (!UpdatePhysics)
        return;
    i_Scene->Step();
    i_EndDroppedContacts();
    i_Phase = Phase::WriteBack;
    ISystem::FixedUpdate();
    i_Phase = Phase::Sync;
}

void SPhysics::FixedUpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    // Tuples keep their order between steps: a record found at a position is looked for there first.
    i_CurrentCache = &i_PositionCache[space.Get()];
    if (i_Phase == Phase::Sync)
        i_Sync(tuples);
    else
        i_WriteBack(tuples);
}

// Builds a second body beside the old one, moves or remakes the shapes, then removes the old body.
// If the new body cannot be created, the old one stays in use.
void SPhysics::i_Rebuild(const Tuple::Entry& entry, BodyRecord& record)
{
    const UniqueId& id = entry.GetId();
    const CTransform& transform = *entry.Get<0>();
    const CRigidBody& rigidBody = *entry.Get<1>();
    const Handle<CCollider>& collider = entry.Get<2>();
    const bool colliderless = collider.GetControlBlock() == nullptr;
    phBodyDef def;
    i_MakeBodyDef(def, id, transform, rigidBody, rigidBody.GetRigidBodyType(), colliderless ? 0 : 1);
    phBody* body = i_Scene->CreateBody(def);
    if (body == nullptr)
    {
        DeleteBodyId(def.userData);
        return;
    }
    phBody* old = record.Body;
    if (colliderless)
        body->AddShape(i_DefaultShape);
    // The loop works on references: each old pointer is replaced by its new shape, or by null if
    // none was made, and the nulls are erased afterwards.
    for (phShape*& shape : record.Shapes)
    {
        phShape* made = nullptr;
        if (record.IsPiece)
        {
            // A piece's hull was cut by the engine: it moves to the new shape.
            phShapeDef pieceDef;
            pieceDef.SetHull(shape->transform, shape->hull);
            // The surface follows the collider, as for any rebuilt shape.
            const bool live = collider.IsValid();
            pieceDef.friction = live ? collider->GetFriction() : shape->friction;
            pieceDef.restitution = live ? collider->GetRestitution() : shape->restitution;
            pieceDef.density = live ? collider->GetDensity() : shape->density;
            pieceDef.sensor = live ? collider->GetSensor() : shape->sensor;
            pieceDef.userData = shape->userData;
            made = body->AddShape(pieceDef);
            if (made != nullptr)
            {
                // The new shape takes over the hull and the user data. The old one must give both
                // up, or they would have two owners when the old body is removed.
                made->ownsHull = shape->ownsHull;
                shape->ownsHull = false;
                shape->userData = nullptr;
            }
        }
        else
        {
            // The old shape stays on the old body with its data gone, and disappears together with
            // that body.
            i_FreeShapeData(shape);
            if (collider.IsValid())
                made = i_AddColliderShape(body, id, *record.Tags, transform, collider, record);
        }
        shape = made;
    }
    std::erase(record.Shapes, nullptr);
    // Comes last because the loop still reads the old shapes.
    i_RemoveBody(old);
    record.Body = body;
    i_RememberPose(record, transform);
}

// Swaps the shapes but keeps the body, and so its motion. Contacts of the replaced shapes must
// have been ended by the caller.
void SPhysics::i_RebuildShapes(const Tuple::Entry& entry, BodyRecord& record)
{
    const Handle<CCollider>& collider = entry.Get<2>();
    const CTransform& transform = *entry.Get<0>();
    if (record.IsPiece)
    {
        // The cut hull stays; only the surface values follow the collider.
        for (phShape* shape : record.Shapes)
        {
            shape->friction = collider->GetFriction();
            shape->restitution = collider->GetRestitution();
            shape->density = collider->GetDensity();
            shape->sensor = collider->GetSensor();
        }
        // A new density changes the mass, which the body does not work out from a plain field
        // write.
        record.Body->ResetMassData();
        return;
    }
    for (phShape*& shape : record.Shapes)
    {
        phShape* made = i_AddColliderShape(record.Body, entry.GetId(), *record.Tags, transform, collider, record);
        i_FreeShapeData(shape);
        record.Body->RemoveShape(shape);
        // May be null. The old shape is removed all the same, as it no longer matches the
        // collider.
        shape = made;
    }
    std::erase(record.Shapes, nullptr);
    // Set here even if no shape could be made; otherwise a failing scale would look like a new
    // change.
    record.BuiltScale = transform.GetWorldScale();
}

// Pushes component changes into the bodies in a fixed order: missing mesh bodies, a full rebuild,
// forces and velocities, pose, and last the shapes. A body made in this pass skips the last two,
// as it was built from current values.
void SPhysics::i_Sync(Tuple::Range tuples)
{
    std::size_t position = 0;
    for (const Tuple::Entry entry : tuples)
    {
        // The position counts up for entities without a record too, so it stays in line with the
        // tuple order.
        BodyRecord* found = i_RecordAt(position++, entry.GetId());
        if (found == nullptr)
            continue;
        BodyRecord& record = *found;
        CTransform& transform = *entry.Get<0>();
        CRigidBody& rigidBody = *entry.Get<1>();
        const Handle<CCollider>& collider = entry.Get<2>();
        bool made = false;
        if (record.Body == nullptr)
        {
            // Among entities without a body, only mesh colliders are waited for.
            if (!(record.MeshCollider && collider.IsValid()))
                continue;
            const CMeshCollider& mesh = static_cast<const CMeshCollider&>(*collider);
            // Either the model is still missing, or it is the one already refused.
            if (!mesh.GetModel().IsValid() || mesh.GetModel().Get() == record.RefusedModel)
                continue;
            if (!i_BuildColliderBody(entry.GetId(), *record.Tags, transform, rigidBody, collider, record))
                continue;
            rigidBody.UpdateMass(record.Body->mass);
            i_RememberPose(record, transform);
            made = true;
        }
        // Mesh bodies are static, so type, locks, forces and velocities of the component do not
        // apply to them.
        if (!(record.MeshCollider && collider.IsValid()))
        {
            // Copied before the rebuild bits are cleared. Force and velocity bits are then applied
            // to the new body as well.
            const std::uint32_t dirty = rigidBody.GetDirtyFlags();
            if ((dirty & k_RebuildBits) != 0)
            {
                // Must come first: it tells the partners while the contacts are still recorded.
                i_EndOngoing(record);
                i_Rebuild(entry, record);
                rigidBody.UpdateMass(record.Body->mass);
                // Rebuilt once, even while the scene is not stepped.
                rigidBody.i_CleanFlags(k_RebuildBits);
                made = true;
            }
            phBody* body = record.Body;
            if (rigidBody.GetRigidBodyType() != rbt_Static)
            {
                if ((dirty & CRigidBody::rbd_Force) != 0)
                {
                    const ZRV_Math::Vector3& f = rigidBody.GetForce();
                    // Multiplying by the mass makes the component's force act as an acceleration.
                    // A force of 10 on a body of mass 2 adds 20, which again gives 10 per second
                    // squared.
                    body->force += phVec3(f.x, f.y, f.z) * body->mass;
                    Wake(body);
                }
                if ((dirty & CRigidBody::rbd_Torque) != 0)
                {
                    const ZRV_Math::Vector3& t = rigidBody.GetTorque();
                    // Unlike the force, the torque is not multiplied by the mass.
                    body->torque += phVec3(t.x, t.y, t.z);
                }
                if ((dirty & CRigidBody::rbd_LinearVelocity) != 0)
                {
                    const ZRV_Math::Vector3& v = rigidBody.GetLinearVelocity();
                    // Setting a velocity of zero leaves a sleeping body asleep.
                    if (v.LengthSq() > 0.0f)
                        Wake(body);
                    body->linearVelocity = phVec3(v.x, v.y, v.z);
                }
                if ((dirty & CRigidBody::rbd_AngularVelocity) != 0)
                {
                    const ZRV_Math::Vector3& w = rigidBody.GetAngularVelocity();
                    if (w.LengthSq() > 0.0f)
                        Wake(body);
                    body->angularVelocity = phVec3(w.x, w.y, w.z);
                }
                // Copied in each sync, since this value is not tied to a dirty flag here.
                body->gravityScale = rigidBody.GravityScale;
            }
            // Forces count once: they were added to the body above and must not be added again in
            // the next step.
            rigidBody.SetForce(0.0f, 0.0f, 0.0f);
            rigidBody.SetTorque(0.0f, 0.0f, 0.0f);
        }
        if (!made)
        {
            // A child's world pose can change through its parent alone, so a parented body is
            // placed and woken in each sync, whatever its own flags say.
            const bool parented = transform.GetParent().IsValid();
            if (parented || (transform.GetDirtyFlags() & k_PoseBits) != 0)
            {
                const ZRV_Math::Vector3 position = PhysicsMath::WorldPosition(transform);
                const ZRV_Math::Quaternion rotation = transform.GetWorldRotation();
                // A pose the last write-back put there is the body's own: pushing it would wake it.
                if (parented || !record.Written || position != record.WrittenPosition ||
                    !PhysicsMath::SameRotation(rotation, record.WrittenRotation))
                {
                    const ZRV_Math::Vector3 axis = rotation.GetAxis();
                    record.Body->SetTransform(phVec3(position.x, position.y, position.z), phVec3(axis.x, axis.y, axis.z),
                                              rotation.GetAngle());
                    Wake(record.Body);
                    record.Written = true;
                    record.WrittenPosition = position;
                    record.WrittenRotation = rotation;
                }
            }
            if (!collider.IsValid())
                continue;
            // The flag alone may mean that the same scale was set again, so the value is compared
            // before shapes are thrown away.
            const bool rescaled = (transform.GetDirtyFlags() & CTransform::df_Scale) != 0 &&
                                  transform.GetWorldScale() != record.BuiltScale;
            if (rescaled || (collider->GetDirtyFlags() & k_ShapeBits) != 0)
            {
                // A piece keeps its cut shapes, so its contacts go on and need no exits.
                if (!record.IsPiece)
                    i_EndOngoing(record);
                i_RebuildShapes(entry, record);
                rigidBody.UpdateMass(record.Body->mass);
            }
            else if ((collider->GetDirtyFlags() & CCollider::cd_Sensor) != 0)
            {
                // Enough for a changed sensor flag on its own. In the branch above, the shapes
                // have already taken the current value.
                for (phShape* shape : record.Shapes)
                    shape->sensor = collider->GetSensor();
            }
        }
        if (collider.IsValid())
        {
            record.HasContactLists = true;
            // Kept in the record because i_EndDroppedContacts may need it after the collider has
            // gone.
            record.Sensor = collider->GetSensor();
            // Exits this pass already wrote (a rebuild ended contacts) stay behind the copies.
            std::vector<Collision>& list = i_StepList(record);
            // Contacts still running start out in this step's list as stay records. During the
            // step, BeginContact adds new ones behind them and i_EndPair turns a stay into an exit
            // in place.
            list.insert(list.begin(), record.Ongoing.begin(), record.Ongoing.end());
            collider->Clean();
        }
    }
}

// Ends a pair on both sides: writes the exit into the step lists, posts one event and removes the
// pair from both Ongoing lists. Either entity may already be gone.
void SPhysics::i_EndPair(const UniqueId& a, const UniqueId& b, const EntityTags* tagsA, const EntityTags* tagsB,
                         bool sensor, bool aIsSensor)
{
    BodyRecord* recordA = FindRecord(a);
    BodyRecord* recordB = FindRecord(b);
    Collision* forA = recordA != nullptr ? FindPartner(i_StepList(*recordA), b) : nullptr;
    Collision* forB = recordB != nullptr ? FindPartner(i_StepList(*recordB), a) : nullptr;
    // The kind of exit comes from each stored record, not from the sensor argument. A contact that
    // begins and ends in one step has its enter record changed to an exit, so the list shows just
    // the exit, though both events are posted.
    if (forA != nullptr && forB != nullptr)
    {
        forA->State = IsTriggerState(forA->State) ? cs_TriggerExit : cs_CollisionExit;
        // The points belonged to the touch that is over.
        forA->PointCount = 0;
        forB->State = IsTriggerState(forB->State) ? cs_TriggerExit : cs_CollisionExit;
        forB->PointCount = 0;
    }
    else
    {
        // At least one side has no record of the pair in this step's list, so exits are prepared
        // for both and used where one is missing.
        Collision exitA;
        exitA.EntityId = b;
        exitA.Tags = tagsB;
        exitA.State = sensor ? cs_TriggerExit : cs_CollisionExit;
        Collision exitB;
        exitB.EntityId = a;
        exitB.Tags = tagsA;
        exitB.State = exitA.State;
        if (forA != nullptr)
        {
            forA->State = exitA.State;
            forA->PointCount = 0;
        }
        else if (recordA != nullptr && !recordA->Gone)
            recordA->StepCollisions.push_back(exitA);
        if (forB != nullptr)
        {
            forB->State = exitB.State;
            forB->PointCount = 0;
        }
        else if (recordB != nullptr && !recordB->Gone)
            recordB->StepCollisions.push_back(exitB);
    }
    // Every end is told, so exit triggers fire.
    PostEvent(sensor ? ce_TriggerExit : ce_CollisionExit, a, b, sensor, aIsSensor);
    // Done last. A missing Ongoing entry is what tells i_EndDroppedContacts that the pair has
    // already been ended.
    if (recordA != nullptr)
        std::erase_if(recordA->Ongoing, [&](const Collision& c) { return c.EntityId == b; });
    if (recordB != nullptr)
        std::erase_if(recordB->Ongoing, [&](const Collision& c) { return c.EntityId == a; });
}

// Compares what the records believe to be touching with the body's own touching list, and ends
// what is no longer there. It then tidies i_Contacting and erases departed entities whose contacts
// have all ended.
void SPhysics::i_EndDroppedContacts()
{
    // Contacts the scene dropped without an end call (a shape or body removed,
    // a filter now refusing, an entity gone) end here as they would have.
    struct Pair
    {
        UniqueId A;
        UniqueId B;
        bool Sensor;
    };
    // Gathered first and by id, because i_EndPair changes the very lists being walked here.
    std::vector<Pair> pairs;
    for (BodyRecord* record : i_Contacting)
    {
        if (record->Ongoing.empty())
            continue;
        // One mark for each ongoing entry, set when the scene still knows that partner.
        i_Seen.assign(record->Ongoing.size(), 0);
        // A departed entity has no touching list to read, so all its entries count as dropped.
        const phBody* body = record->Gone ? nullptr : record->Body;
        for (const phContactEdge* edge = body != nullptr ? body->touchingList : nullptr; edge != nullptr;
             edge = edge->nextTouching)
        {
            const phContact* contact = edge->contact;
            // A shape stripped of its data is on its way out, and its contact does not count as
            // touching.
            if (DataOf(contact->shapeA) == nullptr || DataOf(contact->shapeB) == nullptr)
                continue;
            const UniqueId* other = IdOf(edge->other);
            if (other == nullptr)
                continue;
            for (std::size_t i = 0; i < record->Ongoing.size(); ++i)
            {
                if (record->Ongoing[i].EntityId == *other)
                    i_Seen[i] = 1;
            }
        }
        for (std::size_t i = 0; i < record->Ongoing.size(); ++i)
        {
            if (i_Seen[i] == 0)
                pairs.push_back({record->Id, record->Ongoing[i].EntityId, IsTriggerState(record->Ongoing[i].State)});
        }
    }
    for (const Pair& pair : pairs)
    {
        BodyRecord* a = FindRecord(pair.A);
        // Both sides may have listed the pair: the first ends it.
        if (a == nullptr || FindPartner(a->Ongoing, pair.B) == nullptr)
            continue;
        BodyRecord* b = FindRecord(pair.B);
        const EntityTags* tagsA = !a->Gone ? a->Tags : nullptr;
        const EntityTags* tagsB = b != nullptr && !b->Gone ? b->Tags : nullptr;
        // a->Sensor decides which side is named as the trigger volume.
        i_EndPair(pair.A, pair.B, tagsA, tagsB, pair.Sensor, a->Sensor);
    }
    // Records without contacts leave the list; those of entities gone leave the system.
    std::vector<UniqueId> finished;
    // Packs the list in place. If B in [A, B, C] has no contacts left, C moves to slot 1 and the
    // list shrinks to two.
    std::size_t kept = 0;
    for (BodyRecord* record : i_Contacting)
    {
        if (!record->Ongoing.empty())
        {
            i_Contacting[kept++] = record;
            continue;
        }
        // Cleared before the erase below, so i_EraseRecord does not search i_Contacting for it
        // again.
        record->Listed = false;
        if (record->Gone)
            finished.push_back(record->Id);
    }
    i_Contacting.resize(kept);
    // Erased after the walk, because it changes i_Records and frees the records the walk was
    // reading.
    for (const UniqueId& id : finished)
        i_EraseRecord(id);
}

// Clears the list on its first use in a step, so no separate pass over the records is needed. Code
// that adds to a list during a step should first come through here, or it may add to old entries.
std::vector<Collision>& SPhysics::i_StepList(BodyRecord& record)
{
    // A stamp ahead of the count holds exits made between steps for the coming one.
    if (record.StepStamp < i_StepCount)
    {
        record.StepStamp = i_StepCount;
        record.StepCollisions.clear();
    }
    return record.StepCollisions;
}

void SPhysics::i_EndOngoing(BodyRecord& record)
{
    // The rebuild removes the shapes, and the scene their contacts, without an end call.
    const std::vector<Collision> ongoing = record.Ongoing;
    // Works on a copy: i_EndPair erases from record.Ongoing, and partner.EntityId is passed to it
    // by reference.
    for (const Collision& partner : ongoing)
    {
        const BodyRecord* other = FindRecord(partner.EntityId);
        i_EndPair(record.Id, partner.EntityId, record.Tags, other != nullptr && !other->Gone ? other->Tags : nullptr,
                  IsTriggerState(partner.State), record.Sensor);
    }
}

// The flag spares a search of the list and keeps the record from being in it twice.
void SPhysics::i_NoteContacting(BodyRecord& record)
{
    if (record.Listed)
        return;
    record.Listed = true;
    i_Contacting.push_back(&record);
}

// Removes the pointers to the record along with the record. The position cache is emptied for all
// spaces, and i_RecordAt fills it again as the next passes run.
void SPhysics::i_EraseRecord(const UniqueId& id)
{
    const auto found = i_Records.find(id);
    if (found == i_Records.end())
        return;
    if (found->second.Listed)
        std::erase(i_Contacting, &found->second);
    i_Records.erase(found);
    // Cached positions may name the erased record.
    i_PositionCache.clear();
}

// Returns the cached record if the same id is still at this position, and otherwise looks it up
// and stores it there. A change in tuple order therefore costs a lookup, not a wrong result.
SPhysics::BodyRecord* SPhysics::i_RecordAt(std::size_t position, const UniqueId& id)
{
    std::vector<std::pair<UniqueId, BodyRecord*>>& cache = *i_CurrentCache;
    // The null check is for gaps: resize can leave empty slots at positions whose entity had no
    // record.
    if (position < cache.size() && cache[position].second != nullptr && cache[position].first == id)
        return cache[position].second;
    BodyRecord* record = FindRecord(id);
    if (record != nullptr)
    {
        if (position >= cache.size())
            cache.resize(position + 1);
        cache[position] = {id, record};
    }
    return record;
}

void SPhysics::i_WriteBack(Tuple::Range tuples)
{
    // A new stamp makes the marks of the previous pass old without having to reset them.
    ++i_WriteStamp;
    std::size_t position = 0;
    for (const Tuple::Entry entry : tuples)
        i_WriteBackEntity(entry, i_RecordAt(position++, entry.GetId()));
}

void SPhysics::i_WriteBackEntity(const Tuple::Entry& entry, BodyRecord* record)
{
    // A child can be reached through its parent and again through the tuples. The stamp makes sure
    // it is written once.
    if (record != nullptr && record->WriteStamp == i_WriteStamp)
        return;
    if (record != nullptr)
        record->WriteStamp = i_WriteStamp;
    // Children first, so each is placed under its parent's pose of the last step.
    for (const CTransform* child : entry.Get<0>()->GetChildren())
    {
        // A child outside this system gives an invalid entry and is passed over. Its position in
        // the tuples is not known here, so its record is found by id.
        const Tuple::Entry childEntry = Find(child->GetOwnerId());
        if (childEntry.IsValid())
            i_WriteBackEntity(childEntry, FindRecord(childEntry.GetId()));
    }
    if (record != nullptr)
        i_WriteBody(entry, *record);
}

// Copies the body's pose and velocities to the components and hands over the collision list.
// Static and mesh bodies keep the pose of their transform, but their colliders still receive the
// list.
void SPhysics::i_WriteBody(const Tuple::Entry& entry, BodyRecord& written)
{
    BodyRecord* record = &written;
    if (record->Body == nullptr)
        return;
    CTransform& transform = *entry.Get<0>();
    CRigidBody& rigidBody = *entry.Get<1>();
    const Handle<CCollider>& collider = entry.Get<2>();
    const phBody* body = record->Body;
    if (!(record->MeshCollider && collider.IsValid()) && rigidBody.GetRigidBodyType() != rbt_Static)
    {
        // A sleeper has not moved: a root transform still holding its last pose keeps it.
        const bool unchanged = !body->IsAwake() && record->Written && body->GetPosition() == record->BodyPosition &&
                               body->sweep.a == record->BodyAngle && body->sweep.axis == record->BodyAxis &&
                               !transform.GetParent().IsValid() && transform.GetPosition() == record->WrittenPosition &&
                               PhysicsMath::SameRotation(transform.GetRotation(), record->WrittenRotation);
        if (!unchanged)
        {
            // Stored exactly as the engine has them, for the comparison in the next write-back.
            record->BodyPosition = body->GetPosition();
            record->BodyAxis = body->sweep.axis;
            record->BodyAngle = body->sweep.a;
            const phVec3& p = body->GetPosition();
            transform.SetWorldPosition(ZRV_Math::Vector3(p.x, p.y, p.z));
            transform.SetWorldRotation(ZRV_Math::ToQuaternion(
                ZRV_Math::Vector3(body->sweep.axis.x, body->sweep.axis.y, body->sweep.axis.z), body->sweep.a));
            // The transform's flags are still set after this. The remembered pose is how i_Sync
            // knows that the change was not made from outside.
            i_RememberPose(*record, transform);
        }
        rigidBody.SetLinearVelocity(body->linearVelocity.x, body->linearVelocity.y, body->linearVelocity.z);
        rigidBody.SetAngularVelocity(body->angularVelocity.x, body->angularVelocity.y, body->angularVelocity.z);
    }
    // Has to follow the velocity setters; otherwise the next sync could take the engine's own
    // velocities for new input.
    rigidBody.Clean();
    if (collider.IsValid())
    {
        // The old list comes back to be refilled: no allocation per step.
        collider->i_SwapCollisions(record->StepCollisions);
        // After the swap this is the collider's previous list. Clearing it keeps its storage for
        // the next step.
        record->StepCollisions.clear();
    }
}

void SPhysics::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    (void)space;
    if (DebugRenderingEnabled)
    {
        static const ZRV_Math::Vector4 k_Cyan(0.0f, 1.0f, 1.0f, 1.0f);
        // Draws the colliders from the component values, while the raw mode below draws what the
        // engine holds. Using both shows where the two differ.
        for (const Tuple::Entry entry : tuples)
        {
            const Handle<CCollider>& collider = entry.Get<2>();
            if (!collider.IsValid())
                continue;
            const CTransform& transform = *entry.Get<0>();
            collider->Render(PhysicsMath::WorldPosition(transform), transform.GetWorldRotation(),
                             transform.GetWorldScale(), k_Cyan, 0);
        }
    }
    if (RawDebugRenderingEnabled)
    {
        PhysicsRenderer renderer;
        // Draws the whole scene, not just the bodies of the given space.
        i_Scene->Render(renderer);
    }
}

// Lets go of an entity whose body is no longer its own. The contacts are treated as in
// TupleRemoved: the record goes at once, or waits for its partners' exits.
void SPhysics::i_DetachShattered(const UniqueId& id)
{
    BodyRecord* record = FindRecord(id);
    if (record == nullptr)
        return;
    // Dropped before i_FreeRecord, which would otherwise free the shape data and remove the body.
    // What is left for it is the box hull and the partners' tags.
    record->Body = nullptr;
    record->Shapes.clear();
    i_FreeRecord(id, *record);
    record->StepCollisions.clear();
    if (record->Ongoing.empty())
        i_EraseRecord(id);
    else
        record->Gone = true;
}

// Prepares the record before the entity is added, so TupleAdded finds a body with IsPiece set and
// builds nothing. The new body id and user data are owned by the body and shape from here on.
void SPhysics::i_AdoptPiece(const UniqueId& id, const EntityTags& tags, phBody* body, const Handle<CCollider>& collider)
{
    BodyRecord& record = i_Records[id];
    record.Id = id;
    record.Body = body;
    record.IsPiece = true;
    record.Tags = &tags;
    record.Sensor = collider.IsValid() && collider->GetSensor();
    body->userData = NewBodyId(id);
    // Just the first hull gets user data and a place in Shapes. A piece without a hull keeps an
    // empty list.
    if (body->hulls != nullptr)
    {
        body->hulls->userData = NewShapeUserData(id, &tags, collider);
        record.Shapes.push_back(body->hulls);
    }
}
}
