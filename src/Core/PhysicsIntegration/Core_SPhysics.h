#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Physics/phShapeDef.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/PhysicsIntegration/Core_ShapeUserData.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

class phBody;
class phScene;
struct phShape;
struct phHull;
struct phBodyDef;

namespace Vireo
{
// Owns the physics scene: builds one body per entity with a transform and a
// rigid body (shapes from its collider), pushes component changes in, steps
// the scene once per fixed step, writes poses, velocities and contacts back.
class SPhysics : public ISystem<-301, EntityComponentTuple<CTransform, CRigidBody, Optional<CCollider>>>
{
public:
    using Tuple = EntityComponentTuple<CTransform, CRigidBody, Optional<CCollider>>;

    // Everything the system keeps for one entity.
    struct BodyRecord
    {
        UniqueId Id;
        // In the list of records with contacts going on.
        bool Listed = false;
        // The collider is a mesh collider (the tuple's collider never changes kind).
        bool MeshCollider = false;
        // Null while a mesh body waits for its model.
        phBody* Body = nullptr;
        // The shapes built from the collider (not the default body shape).
        std::vector<phShape*> Shapes;
        // This step's contact records, and the contacts going on (one per partner).
        std::vector<Collision> StepCollisions;
        std::vector<Collision> Ongoing;
        bool HasContactLists = false;
        // The private box hull of a box collider and the scale it has now.
        phHull* BoxHull = nullptr;
        ZRV_Math::Vector3 HullScale{1.0f, 1.0f, 1.0f};
        // The pose of the last write-back: a transform still holding it is not pushed again.
        const EntityTags* Tags = nullptr;
        // Made by shattering: its hull came from the engine and is never rebuilt.
        bool IsPiece = false;
        // Its shapes are sensors: the volume of the trigger contacts the system ends itself.
        bool Sensor = false;
        // Left the system; kept only until its partners' contacts have ended.
        bool Gone = false;
        // The world scale the shapes were built for.
        ZRV_Math::Vector3 BuiltScale{1.0f, 1.0f, 1.0f};
        // A model whose mesh the engine refused, reported once.
        const void* RefusedModel = nullptr;
        bool UnknownReported = false;
        // The step StepCollisions belongs to; an older list is emptied before use.
        std::uint64_t StepStamp = 0;
        // The write-back pass that last wrote this entity.
        std::uint64_t WriteStamp = 0;
        bool Written = false;
        ZRV_Math::Vector3 WrittenPosition;
        ZRV_Math::Quaternion WrittenRotation;
        // The body's pose that write-back took.
        phVec3 BodyPosition;
        phVec3 BodyAxis;
        float BodyAngle = 0.0f;
    };

    SPhysics();
    ~SPhysics() override;
    SPhysics(const SPhysics&) = delete;
    SPhysics& operator=(const SPhysics&) = delete;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                    Handle<CRigidBody>& body, Handle<CCollider>& collider) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CTransform>& transform,
                      Handle<CRigidBody>& body, Handle<CCollider>& collider) override;
    // Every space is synchronised, the scene stepped once, every space written back.
    void FixedUpdate() override;
    void FixedUpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    ZRV_Math::Vector3 GetGravity() const;
    // Also wakes every sleeping body.
    void SetGravity(const ZRV_Math::Vector3& gravity);
    // Writes the scene as text into "scene.phdmp"; false when the file cannot be opened.
    bool DumpPhysicsScene();

    // The live system the queries use; null when there is none.
    static SPhysics* GetInstance();
    // The engine's piece callback during a shatter.
    static void i_OnShatterPiece(phBody* piece);
    void i_FreeBodyData(phBody* body);
    void i_RemoveBody(phBody* body);

    phScene& GetScene() { return *i_Scene; }
    const phScene& GetScene() const { return *i_Scene; }
    // The entity's record; null when the system does not know it.
    BodyRecord* FindRecord(const UniqueId& id);
    std::unordered_map<UniqueId, BodyRecord, UniqueIdHasher>& i_GetRecords() { return i_Records; }
    std::vector<phBody*>& i_GetShatterPieces() { return i_ShatterPieces; }
    // The record's collision list of this step.
    std::vector<Collision>& i_StepList(BodyRecord& record);
    // Ends every contact going on of the record, with exit records and events.
    void i_EndOngoing(BodyRecord& record);
    // Lists a record whose contacts the dropped-contact pass must check.
    void i_NoteContacting(BodyRecord& record);
    // Frees a shape's user data and mesh data (not the shape).
    void i_FreeShapeData(phShape* shape);
    // A piece body taken over for an entity made from it.
    // Forgets a shattered entity whose body the engine has freed.
    void i_DetachShattered(const UniqueId& id);
    void i_AdoptPiece(const UniqueId& id, const EntityTags& tags, phBody* body, const Handle<CCollider>& collider);

    bool UpdatePhysics = true;
    bool DebugRenderingEnabled = false;
    bool RawDebugRenderingEnabled = false;

    class ContactListener;
    class ContactFilter;
    class Renderer;

private:
    enum class Phase
    {
        Sync,
        WriteBack,
    };

    void i_Sync(Tuple::Range tuples);
    void i_WriteBack(Tuple::Range tuples);
    void i_WriteBackEntity(const Tuple::Entry& entry, BodyRecord* record);
    BodyRecord* i_RecordAt(std::size_t position, const UniqueId& id);
    void i_EraseRecord(const UniqueId& id);
    void i_WriteBody(const Tuple::Entry& entry, BodyRecord& record);
    void i_EndDroppedContacts();
    void i_EndPair(const UniqueId& a, const UniqueId& b, const EntityTags* tagsA, const EntityTags* tagsB, bool sensor,
                   bool aIsSensor);

    void i_MakeBodyDef(phBodyDef& def, const UniqueId& id, const CTransform& transform, const CRigidBody& body,
                       int type, int layers) const;
    // False when the collider gives no shape (with a message for a refused mesh).
    bool i_MakeShapeDef(phShapeDef& def, const UniqueId& id, const EntityTags& tags, const CTransform& transform,
                        const Handle<CCollider>& collider, BodyRecord& record);
    // Builds and adds the collider's shape; null when there is none.
    phShape* i_AddColliderShape(phBody* body, const UniqueId& id, const EntityTags& tags, const CTransform& transform,
                                const Handle<CCollider>& collider, BodyRecord& record);
    // The body and shape of an entity with a collider; false when none could be made.
    bool i_BuildColliderBody(const UniqueId& id, const EntityTags& tags, const CTransform& transform,
                             const CRigidBody& rigidBody, const Handle<CCollider>& collider, BodyRecord& record);
    void i_RememberPose(BodyRecord& record, const CTransform& transform);
    void i_Rebuild(const Tuple::Entry& entry, BodyRecord& record);
    void i_RebuildShapes(const Tuple::Entry& entry, BodyRecord& record);
    void i_FreeRecord(const UniqueId& id, BodyRecord& record);
    // Starts the record of a departed entity afresh for a new one under its id.
    void i_Reuse(BodyRecord& record);

    std::unique_ptr<phScene> i_Scene;
    std::unique_ptr<ContactListener> i_Listener;
    std::unique_ptr<ContactFilter> i_Filter;
    std::unordered_map<UniqueId, BodyRecord, UniqueIdHasher> i_Records;
    std::vector<phBody*> i_ShatterPieces;
    Phase i_Phase = Phase::Sync;
    phShapeDef i_DefaultShape;
    std::uint64_t i_WriteStamp = 0;
    std::uint64_t i_StepCount = 0;
    // Scratch of the dropped-contact pass, kept so that steps allocate little.
    std::vector<char> i_Seen;
    std::vector<BodyRecord*> i_Contacting;
    std::unordered_map<const Space*, std::vector<std::pair<UniqueId, BodyRecord*>>> i_PositionCache;
    std::vector<std::pair<UniqueId, BodyRecord*>>* i_CurrentCache = nullptr;
};
}
