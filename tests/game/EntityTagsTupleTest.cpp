// The tag numbers as systems use them: a tuple with a tag admits only the
// entities that carry that number and have its components.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Core/Core_CTransform.h"
#include "Game/GameEntityTags.h"
#include "Game/PlayerTags.h"
#include "../core/TestRegistration.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
using DebrisTuple = EntityComponentTuple<TupleTags<tag_SentryShieldAttackDebris>, CTransform>;
using PlayerTuple = EntityComponentTuple<TupleTags<tag_Player>, CTransform>;
using LockOnTuple = EntityComponentTuple<TupleTags<pt_TargetLockOn>, CTransform>;

// Notes the names of the entities in each of its tagged tuples.
class STagProbe : public ISystem<2001, DebrisTuple, PlayerTuple, LockOnTuple>
{
public:
    // Each update replaces all three sets, so after several frames they describe only the latest
    // one. An entity that stopped matching would drop out instead of lingering from an earlier
    // frame.
    void UpdateSpace(Handle<Space>, DebrisTuple::Range debris, PlayerTuple::Range players,
                     LockOnTuple::Range markers) override
    {
        s_Debris = Names(debris);
        s_Players = Names(players);
        s_Markers = Names(markers);
    }
    Handle<Class> GetType() const override { return GetStaticType<STagProbe>(); }

    template <class Range>
    static std::set<std::string> Names(Range range)
    {
        // A set ignores the order in which the range yields entities, but it also merges equal
        // names, so entities in a test need distinct names.
        std::set<std::string> names;
        for (const auto entry : range)
            names.insert(entry.GetEntity()->GetName());
        return names;
    }

    // Static, so the test can read the results through the class without getting hold of the
    // system instance.
    static inline std::set<std::string> s_Debris;
    static inline std::set<std::string> s_Players;
    static inline std::set<std::string> s_Markers;
};
}

VIREO_TEST_SYSTEM(STagProbe)

namespace Vireo::Test
{
namespace
{
class EntityTagsTupleTest : public VocabularyFixture
{
protected:
    // Passing false for transform gives an entity that has the right number but lacks the
    // component the tuples also ask for.
    Handle<Entity> Tagged(const std::string& name, std::initializer_list<unsigned> tags, bool transform = true)
    {
        Handle<Entity> entity = MakeEntity(name);
        for (unsigned tag : tags)
            entity->GetTags().AddTag(tag);
        if (transform)
            entity->AddComponent<CTransform>();
        return entity;
    }
};

TEST_F(EntityTagsTupleTest, ATaggedTupleAdmitsOnlyCarriersOfItsNumber)
{
    Tagged("Debris", {tag_SentryShieldAttackDebris});
    // Carries the debris number but no CTransform, so it must stay out of s_Debris.
    Tagged("DebrisWithoutTransform", {tag_SentryShieldAttackDebris}, false);
    Tagged("Player", {tag_Player});
    Tagged("Marker", {pt_TargetLockOn});
    // Two numbers on one entity: it is expected in both the player set and the marker set, since a
    // tuple asks for its own tag and tolerates others.
    Tagged("Both", {tag_Player, pt_TargetLockOn});
    // None of the three tuples asks for 37, so this entity is expected in no set.
    Tagged("Unnamed", {37});
    Tagged("Untagged", {});
    RunFrame();
    RunFrame();
    EXPECT_EQ(std::set<std::string>({"Debris"}), STagProbe::s_Debris);
    EXPECT_EQ(std::set<std::string>({"Player", "Both"}), STagProbe::s_Players);
    EXPECT_EQ(std::set<std::string>({"Marker", "Both"}), STagProbe::s_Markers);
}
}
}
