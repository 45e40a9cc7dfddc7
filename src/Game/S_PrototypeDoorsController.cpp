/*
 * Pairs door leaves with hinges by model name and swings them open once the sentries are gone.
 * TupleAdded spawns a hinge entity for each recognised leaf and records the pair in doorHinges;
 * UpdateSpace looks the pair up, parents the leaf to its hinge and then calls i_Turn. The leaf
 * itself is never turned after the set-up: the hinge rotates and carries it along as its child.
 */
#include "Game/S_PrototypeDoorsController.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Model.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Quaternion.h"

using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::SPrototypeDoorsController, "SPrototypeDoorsController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_PrototypeDoorsController", false);
    AddProperty("RenderDebug", &Vireo::SPrototypeDoorsController::RenderDebug);
}

namespace Vireo
{
namespace
{
constexpr const char* k_HingeName = "DoorHinge";
constexpr const char* k_RightModel = "Mesh_Door_Right";
constexpr const char* k_LeftModel = "Mesh_Door_Left";
constexpr int k_RightLeaf = 1;
constexpr int k_LeftLeaf = 2;
// Angles are in radians; a half turn is two of the quarter turns that open a leaf.
constexpr float k_HalfTurn = 3.14159f;
constexpr float k_QuarterTurn = 1.570795f;
const Vector3 k_RightHinge(-7.0f, 0.0f, -318.0f);
const Vector3 k_LeftHinge(7.0f, 0.0f, -318.0f);
// The leaves' places on their hinges: both meet at (0, 0, -320) in the world.
const Vector3 k_RightLeafOnHinge(-7.0f, 0.0f, 2.0f);
const Vector3 k_LeftLeafOnHinge(7.0f, 0.0f, 2.0f);
}

void SPrototypeDoorsController::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                                           Handle<CPrototypeDoors>& door, Handle<CTransform>& transform,
                                           Handle<CModel>& model)
{
    // A leaf without a model resource has no name to pair it by.
    const Handle<Model>& resource = model->GetModel();
    if (!resource.IsValid())
        return;
    const std::string& name = resource->GetResourceName();
    if (name == k_RightModel)
    {
        door->DoorNum = k_RightLeaf;
        CTransform& hinge = *rightHingeTemplate.AddComponent<CTransform>();
        hinge.SetPosition(k_RightHinge);
        hinge.SetRotation(Quaternion::RotateY(0.0f));
        transform->SetRotation(Quaternion::RotateY(0.0f));
        hinge.SetRotation(hinge.GetRotation() * Quaternion::RotateY(-k_HalfTurn));
        // Two half turns make a full one, so the leaf ends up with practically no rotation of its
        // own and takes its facing from the hinge.
        transform->SetRotation(hinge.GetRotation() * Quaternion::RotateY(-k_HalfTurn));
        // Relative to the hinge, whose half turn about Y negates x and z: -7 + 7 gives 0 and -318
        // - 2 gives -320, the meeting point.
        transform->SetPosition(k_RightLeafOnHinge);
        rightHingeTemplate.AddComponent<CPrototypeHinges>();
        // Only the id is kept here. The leaf is hung on the hinge in UpdateSpace, when the new
        // entity turns up among the hinges.
        doorHinges[id] = space->CreateEntity(k_HingeName, rightHingeTemplate);
    }
    if (name == k_LeftModel)
    {
        door->DoorNum = k_LeftLeaf;
        CTransform& hinge = *leftHingeTemplate.AddComponent<CTransform>();
        hinge.SetPosition(k_LeftHinge);
        hinge.SetRotation(Quaternion::RotateY(0.0f));
        hinge.SetRotation(Quaternion::RotateY(-k_HalfTurn));
        transform->SetRotation(hinge.GetRotation() * Quaternion::RotateY(-k_HalfTurn));
        transform->SetPosition(k_LeftLeafOnHinge);
        leftHingeTemplate.AddComponent<CPrototypeHinges>();
        doorHinges[id] = space->CreateEntity(k_HingeName, leftHingeTemplate);
    }
}

void SPrototypeDoorsController::UpdateSpace(Handle<Space>, DoorLeafTuple::Range leaves, DoorHingeTuple::Range hinges,
                                            DoorSentryTuple::Range sentries)
{
    // Only zero or not zero matters below; the range is walked just to find that out.
    std::size_t sentryCount = 0;
    for ([[maybe_unused]] const DoorSentryTuple::Entry sentry : sentries)
        ++sentryCount;
    const float dt = Frametime::GetDeltaTimeF();

    for (const DoorHingeTuple::Entry hingeEntry : hinges)
    {
        const Handle<CTransform>& hinge = hingeEntry.Get<CTransform>();
        for (const DoorLeafTuple::Entry leafEntry : leaves)
        {
            // A leaf that was never paired names no entity.
            const UniqueId& hingeId = doorHinges.try_emplace(leafEntry.GetId(), UniqueId(0)).first->second;
            // try_emplace leaves a hinge recorded by TupleAdded untouched and adds id 0 only for a
            // leaf without an entry.
            if (hingeId != hingeEntry.GetId())
                continue;
            CTransform& leaf = *leafEntry.Get<CTransform>();
            // Its local place from the set-up is on the hinge.
            if (leaf.GetParent().Get() != hinge.Get())
                leaf.SetParent(hinge);
            // Tested after the parenting, so the leaves already hang in place while sentries
            // remain and only the turning waits.
            if (sentryCount != 0)
                continue;
            CPrototypeDoors& door = *leafEntry.Get<CPrototypeDoors>();
            if (door.DoorNum == k_RightLeaf)
                i_Turn(door, *hinge, -1.0f, dt);
            if (door.DoorNum == k_LeftLeaf)
                i_Turn(door, *hinge, 1.0f, dt);
        }
    }
}

// Turns the hinge by this frame's share of the quarter turn, with direction giving the sign. With
// OpenSpeed 2 and dt 0.25 the step is 1.570795 * 0.25 / 2, about 0.196 radians or 11.25 degrees.
// The negated comparisons in the guard also turn away a NaN, which would otherwise end up in the
// rotation.
void SPrototypeDoorsController::i_Turn(CPrototypeDoors& door, CTransform& hinge, float direction, float dt)
{
    // No time to spread the turn over: the leaf stays where it is.
    if (!door.Opened || !(door.OpenSpeed > 0.0f) || !(door.OpenSpeed >= door.OpenElapsed))
        return;
    // Renormalised, or the rounding of each product would grow into the model's scale.
    hinge.SetRotation(
        (hinge.GetRotation() * Quaternion::RotateY(direction * k_QuarterTurn * dt / door.OpenSpeed)).Normalized());
    // This sum is what stops the turn: once it exceeds OpenSpeed, the guard above returns and the
    // hinge keeps its last rotation.
    door.OpenElapsed += dt;
}
}
