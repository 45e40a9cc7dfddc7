/*
 * BreakTimer carries the state of a rock: i_Break sets it to one second, UpdateSpace spreads the
 * faces while it is positive and asks for removal once it is not. Contacts are looked at after
 * that, and only when GraceTimer has run out. i_Break builds the pieces as copies of the rock
 * itself, so they are destructables too and go through the same steps, with fewer pieces per
 * generation.
 */
#include "Game/S_Destructable.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Game/FaceSeparation.h"
#include "Game/GameEntityTags.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Random.h"

using ZRV_Math::Vector3;

VIREO_REGISTER_TYPE(Vireo::SDestructable, "SDestructable")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_Destructable", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_PieceName = "BabyRock";
constexpr std::uint32_t k_BodyMachine = 0;
constexpr std::uint32_t k_Dive = 3;
constexpr float k_FallOutHeight = -20.0f;
constexpr float k_BreakTime = 1.0f;
constexpr float k_MaxDisplacement = 20.0f;
// Below this the break is over and the entity no longer changes.
constexpr float k_RemovalWindowEnd = -0.5f;
constexpr int k_DirectionRange = 255;

// The whole speeds below the strength; one above every draw leaves the draw as it is.
int SpeedDivisor(float strength)
{
    constexpr float k_AboveEveryDraw = float(ZRV_Math::k_RandomMax) + 1.0f;
    // Negated so that a strength that is not a number also gives 0. A strength of 7.9 gives 7, and
    // the upper bound below keeps the conversion to int in range.
    if (!(strength >= 1.0f))
        return 0;
    return strength >= k_AboveEveryDraw ? int(k_AboveEveryDraw) : int(strength);
}
}

bool SDestructable::i_AnyoneDiving(DiverTuple::Range divers)
{
    for (const DiverTuple::Entry entry : divers)
    {
        // Without machine 0 an entity is not diving.
        const StateMachine* machine = entry.Get<const CStateMachineManager>()->GetStateMachine(k_BodyMachine);
        if (machine != nullptr && machine->GetState() == k_Dive)
            return true;
    }
    return false;
}

void SDestructable::UpdateSpace(Handle<Space> space, DestructableTuple::Range destructables, DiverTuple::Range divers)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const DestructableTuple::Entry entry : destructables)
    {
        CDestructable& destructable = *entry.Get<CDestructable>();
        if (entry.Get<CTransform>()->GetPosition().y < k_FallOutHeight)
            space->RemoveEntity(entry.GetId());

        // An unbroken rock has to hold a BreakTimer below -0.5, or this block would count it down
        // and remove it.
        if (destructable.BreakTimer >= k_RemovalWindowEnd)
        {
            if (destructable.BreakTimer > 0.0f)
            {
                // Another kind of material under the key leaves the faces where they are.
                CModel& model = *entry.Get<CModel>();
                AddFaceSeparation(model);
                // The displacement grows as the timer falls: with 0.75 s left it is (1 - 0.75) *
                // 20 = 5.
                SetFaceSeparation(model, (k_BreakTime - destructable.BreakTimer) * k_MaxDisplacement);
            }
            else
                space->RemoveEntity(entry.GetId());
            destructable.BreakTimer -= dt;
        }

        // Pieces start with one second of grace, so the contact that broke their parent does not
        // break them at once.
        if (destructable.GraceTimer > 0.0f)
        {
            destructable.GraceTimer -= dt;
            continue;
        }

        for (const Collision& contact : entry.Get<CCollider>()->GetCollisions())
        {
            const Handle<Entity> other = space->GetEntity(contact.EntityId);
            if (!other.IsValid() || other.IsRemoved())
                continue;
            const EntityTags& tags = other->GetTags();
            // The divers are searched only for a contact with the player; an orb breaks the rock
            // regardless.
            if (tags.HasTag(tag_Orb) || (tags.HasTag(tag_Player) && i_AnyoneDiving(divers)))
                i_Break(space, entry);
        }
    }
}

void SDestructable::i_Break(const Handle<Space>& space, const DestructableTuple::Entry& entry)
{
    CDestructable& destructable = *entry.Get<CDestructable>();
    const int divisor = SpeedDivisor(destructable.ExplosionStrength);
    for (int i = 0; i < destructable.BabyCount; ++i)
    {
        Vector3 direction;
        // The remainders run from 0 to 254 and are never negative, which keeps the throw in the
        // positive octant.
        direction.z = float(ZRV_Math::RandomInt() % k_DirectionRange);
        direction.y = float(ZRV_Math::RandomInt() % k_DirectionRange);
        direction.x = float(ZRV_Math::RandomInt() % k_DirectionRange);
        direction.Normalize();
        // Drawn whatever the strength, so the sequence of draws stays the same.
        const int draw = ZRV_Math::RandomInt();
        // With a divisor of 7 the speed is a whole number from 0 to 6; a draw of 23 gives 2.
        const float speed = divisor > 0 ? float(draw % divisor) : 0.0f;
        const Vector3 velocity = direction * speed;

        Archetype piece;
        piece = *entry.GetEntity();
        piece.GetComponent<CTransform>()->SetScale(entry.Get<CTransform>()->GetScale() * 0.5f);
        CDestructable& pieceData = *piece.GetComponent<CDestructable>();
        // The counts shrink until breaking leaves nothing: a rock with 4 and 3 throws four pieces
        // with 3 and 1, theirs have 1 and 0, and the ones after that have 0 and 0.
        pieceData.BabyCount = destructable.BabyBabyCount;
        pieceData.BabyBabyCount = destructable.BabyBabyCount / 2;
        pieceData.GraceTimer = 1.0f;
        CRigidBody& body = *piece.GetComponent<CRigidBody>();
        body.SetLinearVelocity(velocity);
        body.SetAngularVelocity(velocity);
        // The copy would drive the parent's displacement along with its own.
        OwnFaceSeparation(*piece.GetComponent<CModel>());
        space->CreateEntity(k_PieceName, piece);
    }
    // Set after the copies are made: they take the parent's timer along with the rest, and a value
    // of 1 would have them breaking up from birth.
    destructable.BreakTimer = k_BreakTime;
}
}
