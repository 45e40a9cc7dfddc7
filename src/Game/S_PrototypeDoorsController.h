#pragma once

#include <unordered_map>

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Game/C_PrototypeDoors.h"
#include "Game/C_PrototypeHinges.h"
#include "Game/C_Sentry.h"
#include "Util/UniqueId.h"

namespace Vireo
{
using DoorLeafTuple = EntityComponentTuple<CPrototypeDoors, CTransform, CModel>;
using DoorHingeTuple = EntityComponentTuple<CPrototypeHinges, CTransform>;
using DoorSentryTuple = EntityComponentTuple<const CSentry>;

// Hangs each leaf of the double door ("Mesh_Door_Right", "Mesh_Door_Left")
// on a hinge of its own, at (-7, 0, -318) and (7, 0, -318), and, once no
// sentry is left in the space, turns the hinge of every opened leaf a
// quarter turn over its OpenSpeed seconds, the right one clockwise seen from
// above, the left one the other way.
class SPrototypeDoorsController : public ISystem<10, DoorLeafTuple, DoorHingeTuple, DoorSentryTuple>
{
public:
    using DoorHingeTuple::TupleAdded;
    using DoorSentryTuple::TupleAdded;
    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags, Handle<CPrototypeDoors>& door,
                    Handle<CTransform>& transform, Handle<CModel>& model) override;
    void UpdateSpace(Handle<Space> space, DoorLeafTuple::Range leaves, DoorHingeTuple::Range hinges,
                     DoorSentryTuple::Range sentries) override;
    Handle<Class> GetType() const override { return GetStaticType<SPrototypeDoorsController>(); }

    // Leaf entity to its hinge entity; entries stay when either goes.
    std::unordered_map<UniqueId, UniqueId, UniqueIdHasher> doorHinges;
    Archetype leftHingeTemplate;
    Archetype rightHingeTemplate;
    // Draws nothing.
    bool RenderDebug = true;

private:
    static void i_Turn(CPrototypeDoors& door, CTransform& hinge, float direction, float dt);
};
}
