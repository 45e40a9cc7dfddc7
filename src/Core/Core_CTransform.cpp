/*
 * Stores an entity's placement relative to its parent, and registers it for reflection with a
 * trigger sentence for each member function. World getters recurse up the parent handles on each
 * call and cache nothing; world setters take the parent's part out and store a local value. A link
 * has two sides, the child's handle and id and a raw pointer in the parent's child list, so
 * relinking must leave the old list before it attaches. Attaching refuses cycles, which keeps the
 * recursion finite. A parent known only by id is linked once the owner's space can be searched for
 * it.
 */
#include "Core/Core_CTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/Core_CoreObject.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "ZRV_Math/Rotation.h"

using ZRV_Math::Matrix4;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;

using Vireo::CTransform;

VIREO_REGISTER_TYPE(Vireo::CTransform, "CTransform")
{
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::Component>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CTransform", true);
    // Getters return copies; setters go through the public setters, so they set the dirty flags.
    AddProperty(
        "Position", [](const CTransform& t) { return t.GetPosition(); },
        [](CTransform& t, const Vector3& position) { t.SetPosition(position); });
    AddProperty(
        "Rotation", [](const CTransform& t) { return t.GetRotation(); },
        [](CTransform& t, const Quaternion& rotation) { t.SetRotation(rotation); });
    AddProperty(
        "Scale", [](const CTransform& t) { return t.GetScale(); },
        [](CTransform& t, const Vector3& scale) { t.SetScale(scale); });

    using VectorSetter = void (CTransform::*)(const Vector3&);
    using ComponentSetter = void (CTransform::*)(float, float, float);
    using RotationSetter = void (CTransform::*)(const Quaternion&);
    using RotationComponentSetter = void (CTransform::*)(float, float, float, float);
    // Each call repeats the name just given to AddMemberFunction; the two strings must stay equal.
    const auto addTrigger = [this](const char* name, const char* sentence) {
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Transform", sentence);
    };
    AddMemberFunction("SetPosition", static_cast<VectorSetter>(&CTransform::SetPosition));
    addTrigger("SetPosition", "Set position of {c:transform} to {0:vector}");
    AddMemberFunction("SetPositionByComponents", static_cast<ComponentSetter>(&CTransform::SetPosition));
    addTrigger("SetPositionByComponents", "Set position of {c:transform} to ({0:x}, {1:y}, {2:z})");
    AddMemberFunction("GetPosition", &CTransform::GetPosition);
    addTrigger("GetPosition", "Get position of {c:transform}");
    AddMemberFunction("SetRotation", static_cast<RotationSetter>(&CTransform::SetRotation));
    addTrigger("SetRotation", "Set rotation of {c:transform} to {0:quaternion}");
    AddMemberFunction("SetRotationByComponents", static_cast<RotationComponentSetter>(&CTransform::SetRotation));
    // SetRotation takes w first, so argument 0 is w although the sentence shows it last.
    addTrigger("SetRotationByComponents", "Set rotation of {c:transform} to ({1:x}, {2:y}, {3:z}, {0:w})");
    AddMemberFunction("GetRotation", &CTransform::GetRotation);
    addTrigger("GetRotation", "Get rotation of {c:transform}");
    AddMemberFunction("SetScale", static_cast<VectorSetter>(&CTransform::SetScale));
    addTrigger("SetScale", "Set scale of {c:transform} to {0:vector}");
    AddMemberFunction("SetScaleByComponents", static_cast<ComponentSetter>(&CTransform::SetScale));
    addTrigger("SetScaleByComponents", "Set scale of {c:transform} to ({0:x}, {1:y}, {2:z})");
    AddMemberFunction("GetScale", &CTransform::GetScale);
    addTrigger("GetScale", "Get scale of {c:transform}");

    // Files carry the parent's entity id; the link itself is restored after loading.
    AddProperty(
        "Parent", [](const CTransform& t) { return t.GetParentId(); },
        [](CTransform& t, const Vireo::UniqueId& id) { t.SetParentId(id); });
}

namespace Vireo
{
namespace
{
// Below this squared length a cross product gives no usable rotation axis.
constexpr float k_DegenerateAxisSq = 1e-12f;

// Shortest-arc rotation turning the unit axis `from` onto the unit vector `to`.
// Opposite vectors turn half a circle about `fallbackAxis` (perpendicular to `from`).
Quaternion ShortestArc(const Vector3& from, const Vector3& to, const Vector3& fallbackAxis)
{
    // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
    const float cosine = std::clamp(to.Dot(from), -1.0f, 1.0f);
    Vector3 axis = from.Cross(to);
    const float axisSq = axis.LengthSq();
    if (axisSq <= k_DegenerateAxisSq)
    {
        // The cross product vanishes for equal and for opposite directions, and only the sign of
        // the cosine tells them apart: equal needs no turn, opposite needs half a circle.
        if (cosine > 0.0f)
            return Quaternion();
        axis = fallbackAxis;
    }
    else
    {
        axis /= std::sqrt(axisSq);
    }
    // From +X to +Y the cosine is 0 and the axis +Z, which gives a quarter turn about +Z.
    return Quaternion(std::acos(cosine), axis);
}

// World rotation axis: the quaternion applied to a unit axis, written out.
Vector3 RightOf(const Quaternion& q)
{
    // For a quarter turn about +Z, w and z are both about 0.707, so this gives (1 - 1, 1, 0),
    // which is +Y. The shortened formula holds for unit quaternions only.
    return {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y)};
}

Vector3 UpOf(const Quaternion& q)
{
    return {2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z), 2.0f * (q.y * q.z + q.w * q.x)};
}

Vector3 ForwardOf(const Quaternion& q)
{
    return {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}
}

std::uint64_t CTransform::i_DestroyedCount = 0;

CTransform::CTransform() : i_ParentId(k_ObjectInvalid) {}

// The copy becomes a further child of the same parent but takes none of the source's children.
CTransform::CTransform(const CTransform& other)
    : Component(other),
      i_Position(other.i_Position),
      i_Rotation(other.i_Rotation),
      i_Scale(other.i_Scale),
      i_ParentId(k_ObjectInvalid)
{
    i_CopyParentLink(other);
}

// Moving copies, because the parent's child list holds the source's address; the source stays
// linked until it is destroyed.
CTransform::CTransform(CTransform&& other) : CTransform(static_cast<const CTransform&>(other)) {}

CTransform& CTransform::operator=(const CTransform& other)
{
    return i_AssignFrom(other);
}

CTransform& CTransform::operator=(CTransform&& other)
{
    return i_AssignFrom(other);
}

CTransform& CTransform::i_AssignFrom(const CTransform& other)
{
    if (&other == this)
        return *this;
    Component::operator=(other);
    i_Position = other.i_Position;
    i_Rotation = other.i_Rotation;
    i_Scale = other.i_Scale;
    i_DirtyFlags = df_All;
    // Must run while i_Parent still names the old parent; once the handle is overwritten, that
    // parent's list could no longer be found and would keep this pointer. The transform's own
    // children stay with it.
    i_DetachFromParent();
    i_CopyParentLink(other);
    return *this;
}

CTransform::~CTransform()
{
    ++i_DestroyedCount;
    // The parent's list holds raw pointers, so this one has to leave it before the memory goes.
    i_DetachFromParent();
}

Matrix4 CTransform::GetWorldTransform() const
{
    // Applied right to left: scale, rotate, translate. With position (5, 0, 0), scale 2 and no
    // rotation, the point (1, 0, 0) lands on (7, 0, 0).
    const Matrix4 local = Matrix4::Translate(i_Position) * ZRV_Math::ToMatrix4(i_Rotation) * Matrix4::Scale(i_Scale);
    if (i_HasValidParent())
        return i_Parent->GetWorldTransform() * local;
    return local;
}

Vector3 CTransform::GetWorldPosition() const
{
    if (i_HasValidParent())
        return i_Parent->GetWorldTransform() * i_Position;
    return i_Position;
}

void CTransform::SetWorldPosition(float x, float y, float z)
{
    SetWorldPosition(Vector3(x, y, z));
}

void CTransform::SetWorldPosition(const Vector3& position)
{
    // Needs a parent matrix that has an inverse, so no zero scale up the chain. Under an unrotated
    // root parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as (2, 0, 0).
    if (i_HasValidParent())
        i_Position = i_Parent->GetWorldTransform().Inversed() * position;
    else
        i_Position = position;
    i_DirtyFlags |= df_Position;
}

Quaternion CTransform::GetWorldRotation() const
{
    if (i_HasValidParent())
        return i_Parent->GetWorldRotation() * i_Rotation;
    return i_Rotation;
}

void CTransform::SetWorldRotation(float w, float x, float y, float z)
{
    Quaternion rotation;
    rotation.Set(w, x, y, z);
    SetWorldRotation(rotation);
}

void CTransform::SetWorldRotation(const Quaternion& rotation)
{
    // World is parent times local, so the parent's inverse has to stand on the left; quaternion
    // products do not commute.
    if (i_HasValidParent())
        i_Rotation = i_Parent->GetWorldRotation().Inverted() * rotation;
    else
        i_Rotation = rotation;
    i_DirtyFlags |= df_Rotation;
}

Vector3 CTransform::GetWorldScale() const
{
    if (i_HasValidParent())
        return i_Parent->GetWorldScale() * i_Scale;
    return i_Scale;
}

void CTransform::SetWorldScale(float x, float y, float z)
{
    SetWorldScale(Vector3(x, y, z));
}

void CTransform::SetWorldScale(const Vector3& scale)
{
    // Divides per axis, so no parent axis may be zero: a wanted 6 under a parent scale of 2 is
    // stored as 3.
    if (i_HasValidParent())
        i_Scale = (1.0f / i_Parent->GetWorldScale()) * scale;
    else
        i_Scale = scale;
    i_DirtyFlags |= df_Scale;
}

Vector3 CTransform::GetRight() const { return RightOf(i_Rotation); }
Vector3 CTransform::GetUp() const { return UpOf(i_Rotation); }
Vector3 CTransform::GetForward() const { return ForwardOf(i_Rotation); }
Vector3 CTransform::GetWorldRight() const { return RightOf(GetWorldRotation()); }
Vector3 CTransform::GetWorldUp() const { return UpOf(GetWorldRotation()); }
Vector3 CTransform::GetWorldForward() const { return ForwardOf(GetWorldRotation()); }

// Replaces the local rotation outright, so any earlier roll is lost, and the direction is read in
// the parent's space.
void CTransform::SetRight(const Vector3& right)
{
    i_Rotation = ShortestArc(Vector3::unit_x, right, Vector3::unit_y);
    i_DirtyFlags |= df_Rotation;
}

void CTransform::SetUp(const Vector3& up)
{
    i_Rotation = ShortestArc(Vector3::unit_y, up, Vector3::unit_x);
    i_DirtyFlags |= df_Rotation;
}

void CTransform::SetForward(const Vector3& forward, const Vector3& up)
{
    // No direction to face: the basis has no axis part, so the transform is not turned.
    if (forward.LengthSq() <= k_DegenerateAxisSq)
    {
        i_Rotation = Quaternion();
        i_DirtyFlags |= df_Rotation;
        return;
    }
    Vector3 right = up.Cross(forward);
    Vector3 trueUp = up;
    const float rightSq = right.LengthSq();
    if (rightSq <= k_DegenerateAxisSq)
    {
        // Up parallel to forward: pick any axis across forward and rebuild up from it.
        const Vector3& helper = std::fabs(forward.y) < 0.9f ? Vector3::unit_y : Vector3::unit_x;
        // The 0.9 limit keeps the helper well away from a unit forward, so the length divided by
        // below is not near zero. With forward and up both +Y the helper is +X, right becomes +Z
        // and up +X.
        right = helper.Cross(forward);
        right /= right.Length();
        trueUp = forward.Cross(right);
    }
    else
    {
        right /= std::sqrt(rightSq);
    }
    // The axes fill the columns, the same ones RightOf, UpOf and ForwardOf read back. Forward +X
    // with up +Y gives right -Z, a quarter turn about +Y.
    const Matrix4 basis(right.x, trueUp.x, forward.x, 0.0f,
                        right.y, trueUp.y, forward.y, 0.0f,
                        right.z, trueUp.z, forward.z, 0.0f,
                        0.0f, 0.0f, 0.0f, 1.0f);
    i_Rotation = ZRV_Math::ToQuaternion(basis);
    i_DirtyFlags |= df_Rotation;
}

bool CTransform::WouldCreateCycle(const CTransform* candidate) const
{
    // The existing chain is acyclic (every link is checked), so this walk ends.
    for (const CTransform* t = candidate; t != nullptr; t = t->i_HasValidParent() ? t->i_Parent.Get() : nullptr)
    {
        // The walk starts at the candidate itself, so a transform is refused as its own parent.
        // With A above B above C, putting A under C visits C, B, then A and is refused.
        if (t == this)
            return true;
    }
    return false;
}

bool CTransform::SetParent(const Handle<CTransform>& parent)
{
    // Checked before detaching, so that a refusal leaves the old link whole.
    if (parent.IsValid() && WouldCreateCycle(parent.Get()))
        return false;
    i_DetachFromParent();
    return i_AttachToParent(parent);
}

bool CTransform::SetParentPreserveWorld(const Handle<CTransform>& parent)
{
    if (parent.IsValid() && WouldCreateCycle(parent.Get()))
        return false;
    // Read before relinking, because these values come through the old parent; the setters below
    // then solve for the local values under the new one.
    const Vector3 worldPosition = GetWorldPosition();
    const Quaternion worldRotation = GetWorldRotation();
    const Vector3 worldScale = GetWorldScale();
    i_DetachFromParent();
    i_AttachToParent(parent);
    SetWorldPosition(worldPosition);
    SetWorldRotation(worldRotation);
    SetWorldScale(worldScale);
    return true;
}

bool CTransform::HasChild(const UniqueId& entityId) const
{
    for (const CTransform* child : i_Children)
    {
        // A copy not yet taken by an entity has no owner and matches no id.
        if (child->GetOwner() != nullptr && child->GetOwner()->GetId() == entityId)
            return true;
    }
    return false;
}

// Leaves the list only: i_Parent and i_ParentId keep their old values, so a caller that lives on
// must attach or become a root next. A removed parent has no list left to clean.
void CTransform::i_DetachFromParent()
{
    if (!i_HasValidParent())
        return;
    auto& siblings = i_Parent->i_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

// Does not leave the previous parent's list; without a detach first, this transform would stand in
// two lists. A refusal changes nothing.
bool CTransform::i_AttachToParent(const Handle<CTransform>& parent)
{
    if (parent.IsValid() && WouldCreateCycle(parent.Get()))
        return false;
    i_Parent = parent;
    i_DirtyFlags = df_All;
    if (!parent.IsValid())
    {
        i_ParentId = k_ObjectInvalid;
        return true;
    }
    // A parent without an owner yields k_ObjectInvalid, and then the handle alone carries the
    // link.
    i_ParentId = parent->GetOwnerId();
    parent->i_Children.push_back(this);
    return true;
}

void CTransform::i_CopyParentLink(const CTransform& source)
{
    if (source.i_HasValidParent() || source.i_ParentId == k_ObjectInvalid)
    {
        // A refused link (the source's parent lies below this transform) leaves a root.
        if (!i_AttachToParent(source.i_Parent))
            i_BecomeRoot(k_ObjectInvalid);
        return;
    }
    // The source names its parent by id only: resolve it in our own space when we
    // can; otherwise keep the id unlinked so OnAttach or a loader restores it.
    Handle<Entity> parentEntity;
    // During copy construction there is no owner yet, so the id stays pending until OnAttach.
    if (GetOwner() != nullptr && GetOwner()->GetSpace().IsValid())
        parentEntity = GetOwner()->GetSpace()->GetEntity(source.i_ParentId);
    if (!parentEntity.IsValid() || !i_AttachToParent(parentEntity->GetComponent<CTransform>()))
        i_BecomeRoot(source.i_ParentId);
}

void CTransform::i_BecomeRoot(const UniqueId& keptParentId)
{
    i_Parent = Handle<CTransform>();
    i_ParentId = keptParentId;
}

Handle<Class> CTransform::GetType() const
{
    return GetStaticType<CTransform>();
}

// The first moment at which the owner's space can be searched for a parent id that came from a
// copy or a file.
void CTransform::OnAttach()
{
    i_RelinkFromParentId();
}

bool CTransform::i_RelinkFromParentId()
{
    // A live link wins over an id written later by SetParentId. The early returns here change
    // nothing, so the call can be repeated once the parent is in the space.
    if (i_HasValidParent() || i_ParentId == k_ObjectInvalid)
        return false;
    if (GetOwner() == nullptr || !GetOwner()->GetSpace().IsValid())
        return false;
    const Handle<Entity> parentEntity = GetOwner()->GetSpace()->GetEntity(i_ParentId);
    if (!parentEntity.IsValid())
        return false;
    i_DetachFromParent();
    if (!i_AttachToParent(parentEntity->GetComponent<CTransform>()))
    {
        std::printf("Refusing parent '%s' of entity '%s': the link would make a cycle.\n",
                    i_ParentId.AsString().c_str(), GetOwner()->GetName().c_str());
        // The refused id stays stored, though the transform remains a root.
        return false;
    }
    return i_HasValidParent();
}
}
