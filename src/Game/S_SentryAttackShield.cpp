/*
 * Runs the shield attack from three templates built in the constructor: wall, slab and debris.
 * When a sentry's machine enters the hold state, i_Launch spawns wall and slab, stores their ids
 * in CSentry and starts the timer. UpdateSpace then moves the slab, sheds debris from it and
 * removes both entities once the timer runs out. Debris belongs to no sentry: its own loop shrinks
 * and removes it, so pieces outlast the attack that made them.
 */
#include "Game/S_SentryAttackShield.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Util/Frametime.h"
#include "Util/Random.h"

VIREO_REGISTER_TYPE(Vireo::SSentryAttackShield, "SSentryAttackShield")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_SentryAttackShield", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

constexpr char k_DebrisModel[] = "Mesh_ShieldAttackDebris";
// The wall stands this many sentry z-scales ahead.
constexpr float k_WallDistance = 5.0f;
const Vector3 k_WallScale(20.0f, 20.0f, 3.0f);
const Vector3 k_SlabScale(15.0f, 20.0f, 2.0f);
// A piece this small (x scale) is gone.
constexpr float k_DebrisGoneScale = 0.2f;
}

SSentryAttackShield::SSentryAttackShield()
{
    ShieldArchetype.AddComponent<CTransform>();
    ShieldArchetype.AddComponent<CRigidBody>()->SetRigidBodyType(rbt_Static);
    ShieldArchetype.AddComponent<CBoxCollider>();
    // Puts the wall among Walls, where UpdateSpace looks it up to remove it when the time is up.
    ShieldArchetype.GetTags().AddTag(tag_SentryShield);
    // SProjectile ends projectiles on contact with this tag, so the wall stops them.
    ShieldArchetype.GetTags().AddTag(tag_Environment);

    AttackShieldArchetype.AddComponent<CTransform>();
    const Handle<CRigidBody> slabBody = AttackShieldArchetype.AddComponent<CRigidBody>();
    slabBody->SetLockedAxes(7);
    // The slab's path comes from UpdateSpace, which sets its position each frame; gravity would
    // pull it off that line.
    slabBody->GravityScale = 0.0f;
    AttackShieldArchetype.AddComponent<CBoxCollider>()->SetSensor(true);
    AttackShieldArchetype.GetTags().AddTag(tag_SentryShieldAttack);
    AttackShieldArchetype.GetTags().AddTag(tag_DamageNormal);

    DebrisArchetype.AddComponent<CTransform>();
    DebrisArchetype.AddComponent<CModel>();
    // Needs the CModel added just above, as the helper fetches it from the template.
    i_SetDebrisModel();
    // Without this tag the shrinking loop would not see the pieces and they would pile up in the
    // space.
    DebrisArchetype.GetTags().AddTag(tag_SentryShieldAttackDebris);
}

// Shared by the constructor and TupleAdded, so a model fetched again also gets its material keys
// again.
void SSentryAttackShield::i_SetDebrisModel()
{
    const Handle<CModel> model = DebrisArchetype.GetComponent<CModel>();
    model->SetModel(Resources::Get<Model>(k_DebrisModel));
    model->GenerateDefaultMaterialKeys();
}

void SSentryAttackShield::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&,
                                     Handle<const CStateMachineManager>&, Handle<CTransform>&, Handle<CSentry>&)
{
    // A template built before the model was loaded, or since unloaded, is mended here.
    const Handle<Model>& model = DebrisArchetype.GetComponent<CModel>()->GetModel();
    if (!model.IsValid() || model.IsRemoved())
        i_SetDebrisModel();
}

void SSentryAttackShield::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&,
                                       Handle<const CStateMachineManager>&, Handle<CTransform>&,
                                       Handle<CSentry>& sentry)
{
    // The stored ids are the only link to the two entities. Once the sentry is gone no timer would
    // run for them, so they have to go with it.
    space->RemoveEntity(sentry->ShieldId);
    space->RemoveEntity(sentry->AttackShieldId);
}

// Replaces whatever attack the sentry still has, places both templates from its transform and
// restarts the timer. The templates are shared by all sentries, so everything that depends on the
// sentry is written before each spawn.
void SSentryAttackShield::i_Launch(const Handle<Space>& space, const CTransform& transform, CSentry& sentry)
{
    // A hold that begins again before the last attack ran out would otherwise
    // leave that wall and slab in the space for good.
    space->RemoveEntity(sentry.ShieldId);
    space->RemoveEntity(sentry.AttackShieldId);

    const Handle<CTransform> wall = ShieldArchetype.GetComponent<CTransform>();
    // With a z scale of 2 and a forward vector of length 1, the wall stands 10 units ahead.
    wall->SetPosition(transform.GetPosition() + transform.GetForward() * transform.GetScale().z * k_WallDistance);
    wall->SetRotation(transform.GetRotation());
    wall->SetScale(k_WallScale);
    sentry.ShieldId = Space::CreateEntity(space, "SentryShield", ShieldArchetype);

    const Handle<CTransform> slab = AttackShieldArchetype.GetComponent<CTransform>();
    // The slab starts at the sentry itself, behind the wall, and as a sensor it can pass through.
    slab->SetPosition(transform.GetPosition());
    slab->SetScale(k_SlabScale);
    slab->SetRotation(transform.GetRotation());
    sentry.AttackShieldId = Space::CreateEntity(space, "SentryAttackShield", AttackShieldArchetype);

    sentry.ShieldAttackTimer = sentry.ShieldAttackTimeMax;
}

void SSentryAttackShield::UpdateSpace(Handle<Space> space, Sentries::Range sentries, Slabs::Range, Walls::Range,
                                      Debris::Range debris)
{
    const float deltaTime = Frametime::GetDeltaTimeF();
    for (const auto entry : sentries)
    {
        CSentry& sentry = *entry.Get<CSentry>();
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_SentryMachine);
        // Asks for the state's beginning, not the state, so one hold launches one attack instead
        // of one every frame.
        if (machine != nullptr && machine->GetStateBegin() == sns_ShieldHold)
            i_Launch(space, *entry.Get<CTransform>(), sentry);
        // Runs on below zero between attacks. That does no harm, since the lookups below decide
        // whether there is still something to remove.
        sentry.ShieldAttackTimer -= deltaTime;
        const bool over = sentry.ShieldAttackTimer <= 0.0f;

        if (Walls::Find(sentry.ShieldId).IsValid() && over)
            space->RemoveEntity(sentry.ShieldId);

        const Slabs::Entry slab = Slabs::Find(sentry.AttackShieldId);
        if (!slab.IsValid())
            continue;
        CTransform& slabTransform = *slab.Get<CTransform>();
        slabTransform.SetPosition(slabTransform.GetPosition() + slabTransform.GetForward() * deltaTime * AttackShieldSpeed);
        const float width = slabTransform.GetScale().x;
        // Halved below, this spans the slab's full breadth: a width of 15 gives an offset of -15
        // to 15 and so a shift of -7.5 to 7.5 along its right axis.
        const float offset = Random::Float(-width, width);
        const Handle<CTransform> piece = DebrisArchetype.GetComponent<CTransform>();
        piece->SetRotation(slabTransform.GetRotation());
        piece->SetPosition(slabTransform.GetPosition() + slabTransform.GetRight() * (offset / 2.0f));
        Space::CreateEntity(space, "SentryAttackShieldDebris", DebrisArchetype);
        // Comes last because the slab's transform is still used above; the final frame sheds a
        // piece too.
        if (over)
            space->RemoveEntity(sentry.AttackShieldId);
    }

    for (const auto piece : debris)
    {
        CTransform& transform = *piece.Get<CTransform>();
        // The factor has to stay below 1 or pieces would never go. At 0.9 a piece starting at x
        // scale 1 is at about 0.206 after 15 frames and 0.185 after 16, when it is removed.
        const Vector3 scale = transform.GetScale() * DebrisShrinkFactor;
        transform.SetScale(scale);
        if (scale.x <= k_DebrisGoneScale)
            space->RemoveEntity(piece.GetId());
    }
}
}
