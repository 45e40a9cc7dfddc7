/*
 * Handles each vortex centre in two steps: rings flagged for a rebuild lose their old orbiters and
 * get new ones from their template, then the centre's orbiters are placed on their rings. An
 * orbiter is tied to its place by the centre id, ring index and slot index written into its
 * component, and the placing step matches on these alone. OrbiterIds serves only the rebuild, as
 * the list of entities to remove. The rings' dirty flags have to survive until the rebuild has
 * read them, so they are cleared last.
 */
#include "Game/S_VortexManager.h"

#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Matrix4.h"

using Vireo::SVortexManager;

VIREO_REGISTER_TYPE(SVortexManager, "SVortexManager")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_VortexManager", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;

constexpr const char* k_OrbiterName = "Orbiter";
}

void SVortexManager::UpdateSpace(Handle<Space> space, VortexCenterTuple::Range centers,
                                 VortexOrbiterTuple::Range orbiters)
{
    for (const auto entry : centers)
    {
        const Handle<const CTransform>& transform = entry.Get<CTransform>();
        const Handle<CVortexCenter>& rings = entry.Get<CVortexCenter>();
        if (!transform.IsValid() || !rings.IsValid())
            continue;
        i_Rebuild(space, entry.GetId(), transform->GetPosition(), *rings);
        i_Place(entry.GetId(), *transform, *rings, orbiters);
        // Covers rings skipped for an unusable template too, so their message is printed once per
        // change and not every frame.
        for (VortexOrbitConfig& ring : rings->OrbitConfigs)
            ring.ClearDirtyFlags();
    }
}

// Replaces the orbiters of flagged rings only; the other rings keep their entities and their
// recorded ids.
void SVortexManager::i_Rebuild(const Handle<Space>& space, const UniqueId& center, const Vector3& position,
                               CVortexCenter& rings)
{
    const std::size_t count = rings.OrbitConfigs.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        VortexOrbitConfig& ring = rings.OrbitConfigs[i];
        if ((ring.GetDirtyFlags() & VortexOrbitConfig::k_Rebuild) == 0)
            continue;
        const Handle<CTransform> templateTransform = ring.OrbiterArchetype.GetComponent<CTransform>();
        const Handle<CVortexOrbiter> templateOrbiter = ring.OrbiterArchetype.GetComponent<CVortexOrbiter>();
        // Copies of such a template would never be moved: the ring keeps what it has.
        if (!templateTransform.IsValid() || !templateOrbiter.IsValid())
        {
            std::fprintf(stderr,
                         "Game: ring %zu of a vortex centre has an orbiter template without a CTransform or a "
                         "CVortexOrbiter; its orbiters are not rebuilt\n",
                         i);
            continue;
        }
        std::vector<std::vector<UniqueId>>& record = OrbiterIds[center];
        // The record is shorter than the ring list when the centre is new or has gained rings;
        // such a ring has nothing to remove.
        if (i < record.size())
        {
            for (const UniqueId& orbiter : record[i])
                space->RemoveEntity(orbiter);
            record[i].clear();
        }
        // Has to come before the spawn loop, which appends to record[i] and needs that element to
        // exist.
        record.resize(count);
        for (std::uint32_t slot = 0; slot < ring.NumOrbiters; ++slot)
        {
            // The template itself is stamped before each spawn, so the new entity starts with its
            // own slot and position. Afterwards the template still holds the last slot's values.
            templateOrbiter->CenterId = center;
            templateOrbiter->RingIndex = static_cast<int>(i);
            templateOrbiter->SlotIndex = static_cast<int>(slot);
            // Spreads the slots evenly: with 4 orbiters, slot 1 gets a quarter of k_FullTurn and
            // slot 3 three quarters.
            const float angle = (VortexOrbitConfig::k_FullTurn / static_cast<float>(ring.NumOrbiters)) *
                                static_cast<float>(slot);
            // OrbitHeight acts as the ring's radius, as it scales a direction lying in the XZ
            // plane. This starting point ignores the phase and the centre's facing, which i_Place
            // takes into account.
            templateTransform->SetPosition(position + (Matrix4::RotateY(angle) * Vector3::unit_x) * ring.OrbitHeight +
                                           ring.OrbitOffset);
            const Handle<Entity> made = space->AddEntity(ring.OrbiterArchetype, k_OrbiterName, UniqueId::Generate());
            // A failed spawn leaves its slot empty; the later ones keep their index and so their
            // spacing.
            if (made.IsValid())
                record[i].push_back(made->GetId());
        }
    }
}

// Computes positions afresh from the centre and the ring settings, not from where an orbiter was,
// so a moved centre or a changed radius takes effect at once.
void SVortexManager::i_Place(const UniqueId& center, const CTransform& transform, CVortexCenter& rings,
                             VortexOrbiterTuple::Range orbiters)
{
    const Vector3 position = transform.GetPosition();
    const Vector3 forward = transform.GetForward();
    for (const auto entry : orbiters)
    {
        const Handle<CTransform>& orbiterTransform = entry.Get<CTransform>();
        const Handle<CVortexOrbiter>& orbiter = entry.Get<CVortexOrbiter>();
        // The range holds the orbiters of every centre in the space, so those of other centres are
        // passed over here.
        if (!orbiterTransform.IsValid() || !orbiter.IsValid() || !(orbiter->CenterId == center))
            continue;
        // A ring that is gone or empty has no slot to put the orbiter in.
        if (orbiter->RingIndex < 0 || static_cast<std::size_t>(orbiter->RingIndex) >= rings.OrbitConfigs.size())
            continue;
        VortexOrbitConfig& ring = rings.OrbitConfigs[static_cast<std::size_t>(orbiter->RingIndex)];
        // Also keeps the division below from dividing by 0.
        if (ring.NumOrbiters == 0)
            continue;
        const float angle =
            (VortexOrbitConfig::k_FullTurn / static_cast<float>(ring.NumOrbiters)) *
                static_cast<float>(orbiter->SlotIndex) +
            ring.OrbitPhase;
        orbiterTransform->SetPosition(position + (Matrix4::RotateY(angle) * forward) * ring.OrbitHeight +
                                      ring.OrbitOffset);
        ring.AdvancePhase(Frametime::GetDeltaTimeF());
    }
}
}
