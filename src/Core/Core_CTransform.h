#pragma once

#include <cstdint>
#include <vector>

#include "Core/Core_Component.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
// Position, rotation and scale of an entity relative to its parent transform.
// The parent is held as a handle for run time and as the parent entity's id for
// files; world values are computed on demand by walking up the chain.
class CTransform : public Component
{
public:
    // Bits of the dirty flags word; linking sets every bit.
    enum DirtyFlag : uint32_t
    {
        df_Position = 1,
        df_Rotation = 2,
        df_Scale = 4,
        df_All = 0xFFFFFFFFu,
    };

    CTransform();
    CTransform(const CTransform& other);
    CTransform(CTransform&& other);
    CTransform& operator=(const CTransform& other);
    CTransform& operator=(CTransform&& other);
    ~CTransform() override;

    // Local position in the parent's space.
    const ZRV_Math::Vector3& GetPosition() const { return i_Position; }
    void SetPosition(float x, float y, float z)
    {
        i_Position.Set(x, y, z);
        i_DirtyFlags |= df_Position;
    }
    void SetPosition(const ZRV_Math::Vector3& position)
    {
        i_Position = position;
        i_DirtyFlags |= df_Position;
    }

    // Local rotation (w first).
    const ZRV_Math::Quaternion& GetRotation() const { return i_Rotation; }
    void SetRotation(float w, float x, float y, float z)
    {
        i_Rotation.Set(w, x, y, z);
        i_DirtyFlags |= df_Rotation;
    }
    void SetRotation(const ZRV_Math::Quaternion& rotation)
    {
        i_Rotation = rotation;
        i_DirtyFlags |= df_Rotation;
    }

    // Local scale per axis.
    const ZRV_Math::Vector3& GetScale() const { return i_Scale; }
    void SetScale(float x, float y, float z)
    {
        i_Scale.Set(x, y, z);
        i_DirtyFlags |= df_Scale;
    }
    void SetScale(const ZRV_Math::Vector3& scale)
    {
        i_Scale = scale;
        i_DirtyFlags |= df_Scale;
    }

    // Local-to-world matrix: parent's world matrix times Translate * Rotate * Scale.
    ZRV_Math::Matrix4 GetWorldTransform() const;

    ZRV_Math::Vector3 GetWorldPosition() const;
    // Sets the local position so that the world position becomes the argument.
    void SetWorldPosition(float x, float y, float z);
    void SetWorldPosition(const ZRV_Math::Vector3& position);

    ZRV_Math::Quaternion GetWorldRotation() const;
    // Sets the local rotation so that the world rotation becomes the argument.
    void SetWorldRotation(float w, float x, float y, float z);
    void SetWorldRotation(const ZRV_Math::Quaternion& rotation);

    // Component product of the local scales up the chain (ancestor rotations ignored).
    ZRV_Math::Vector3 GetWorldScale() const;
    // Sets the local scale so that the world scale becomes the argument.
    void SetWorldScale(float x, float y, float z);
    void SetWorldScale(const ZRV_Math::Vector3& scale);

    // Local rotation applied to +X, +Y and +Z.
    ZRV_Math::Vector3 GetRight() const;
    ZRV_Math::Vector3 GetUp() const;
    ZRV_Math::Vector3 GetForward() const;
    // World rotation applied to +X, +Y and +Z.
    ZRV_Math::Vector3 GetWorldRight() const;
    ZRV_Math::Vector3 GetWorldUp() const;
    ZRV_Math::Vector3 GetWorldForward() const;

    // Shortest-arc rotation from +X (SetRight) or +Y (SetUp) to a unit vector.
    void SetRight(const ZRV_Math::Vector3& right);
    void SetUp(const ZRV_Math::Vector3& up);
    // Rotation whose axes are right = up x forward, up and forward (unit vectors).
    void SetForward(const ZRV_Math::Vector3& forward, const ZRV_Math::Vector3& up);

    // The parent handle; may be empty or removed (then this is a root).
    const Handle<CTransform>& GetParent() const { return i_Parent; }
    // Relinks keeping the local values. Refuses (returns false, changes nothing) a
    // parent that is this transform or one of its descendants.
    bool SetParent(const Handle<CTransform>& parent);
    // Relinks keeping the world position, rotation and scale; refuses cycles like SetParent.
    bool SetParentPreserveWorld(const Handle<CTransform>& parent);
    // Id of the parent's owner entity, k_ObjectInvalid for none.
    const UniqueId& GetParentId() const { return i_ParentId; }
    // Writes the stored parent id only (what files carry); the link is restored later.
    void SetParentId(const UniqueId& id) { i_ParentId = id; }

    const std::vector<CTransform*>& GetChildren() const { return i_Children; }
    // True when the owner entity of one of the children has that id.
    bool HasChild(const UniqueId& entityId) const;

    uint32_t GetDirtyFlags() const { return i_DirtyFlags; }
    void Clean() { i_DirtyFlags = 0; }

    // Grows with every transform destroyed: while it stands still, a transform
    // handle once seen valid is still valid.
    static std::uint64_t i_GetDestroyedCount() { return i_DestroyedCount; }

    // True when linking this transform under candidate would close a loop.
    bool WouldCreateCycle(const CTransform* candidate) const;

    void OnAttach() override;
    Handle<Class> GetType() const override;

    // Link maintenance used by entities, archetypes and the loaders.
    void i_DetachFromParent();
    // Links under parent (empty unlinks); refuses and returns false on a cycle.
    bool i_AttachToParent(const Handle<CTransform>& parent);
    void i_CopyParentLink(const CTransform& source);
    // Restores the link from the parent id within the owner's space; true when linked.
    bool i_RelinkFromParentId();

private:
    bool i_HasValidParent() const { return i_Parent.IsValid(); }
    CTransform& i_AssignFrom(const CTransform& other);
    // Drops the handle (the caller has already left the old parent's children).
    void i_BecomeRoot(const UniqueId& keptParentId);

    // With the flags, 16 bytes on a 16-byte boundary (component blocks are 16-byte
    // aligned): moving an entity and the end-of-frame clean touch one cache line,
    // never two.
    alignas(16) ZRV_Math::Vector3 i_Position{0.0f, 0.0f, 0.0f};
    uint32_t i_DirtyFlags = df_All;
    ZRV_Math::Quaternion i_Rotation{};
    ZRV_Math::Vector3 i_Scale{1.0f, 1.0f, 1.0f};
    Handle<CTransform> i_Parent;
    UniqueId i_ParentId;
    std::vector<CTransform*> i_Children;

    static std::uint64_t i_DestroyedCount;
};
}
