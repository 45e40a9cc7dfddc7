// Lock-on target selection against real ray casts: candidates at known
// places in a yard with one sight-blocking and one plain box.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_EntityComponentTuple.h"
#include "Game/TargetQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace Vireo;
using Vireo::Test::GameHarness;
using ZRV_Math::Vector3;

namespace
{
struct Candidates
{
    TupleBucket<CTransform> bucket;

    explicit Candidates(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            const Handle<Entity> entity = GameHarness::GetEntity("Gameplay", name);
            EXPECT_TRUE(entity.IsValid()) << name;
            if (entity.IsValid())
                bucket.Append(entity, std::make_tuple(entity->GetComponent<CTransform>()));
        }
    }
};

// From (0, 2, 0) looking along +z, as a standing launcher does.
TargetQuery LookingAhead(const Candidates& candidates)
{
    TargetQuery query;
    query.Origin = Vector3(0.0f, 2.0f, 0.0f);
    query.Forward = Vector3(0.0f, 0.0f, 1.0f);
    query.MaxAngle = 1.5707964f;
    query.MaxDistance = 50.0f;
    query.Candidates = TupleRange<CTransform>(&candidates.bucket);
    return query;
}

std::string NameOf(const UniqueId& id)
{
    if (id == k_ObjectInvalid)
        return "none";
    const Handle<Entity> entity = GameHarness::GetSpace("Gameplay")->GetEntity(id);
    return entity.IsValid() ? entity->GetName() : "unknown";
}

std::vector<std::string> NamesOf(const std::vector<UniqueId>& ids)
{
    std::vector<std::string> names;
    for (const UniqueId& id : ids)
        names.push_back(NameOf(id));
    return names;
}

class LockOn : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("LockOnYard.scene")));
        // The blockers' bodies enter the physics scene at the end of the first frame.
        game.RunFrames(2);
    }

    GameHarness game;
};

struct SelectionCase
{
    const char* name;
    std::vector<std::string> candidates;
    // Changes to the query looking ahead.
    float maxDistance;
    Vector3 forward;
    Vector3 velocity;
    const char* found;
    std::vector<std::string> ranked;
};

TEST_F(LockOn, FindsTheBestVisibleCandidateAndRanksEveryVisibleOne)
{
    const Vector3 ahead(0.0f, 0.0f, 1.0f);
    const Vector3 still;
    const SelectionCase cases[] = {
        {"no candidates", {}, 50.0f, ahead, still, "none", {}},
        {"exactly at the distance bound", {"Ahead10"}, 10.0f, ahead, still, "Ahead10", {"Ahead10"}},
        {"just past the distance bound", {"Ahead10"}, 9.999f, ahead, still, "none", {}},
        // Right angles are inside a pi/2 cone, though a zero score never wins.
        {"at right angles", {"Side"}, 50.0f, ahead, still, "none", {"Side"}},
        {"a hair behind the half-space", {"SideBehind"}, 50.0f, ahead, still, "none", {}},
        {"straight behind", {"Behind"}, 50.0f, ahead, still, "none", {}},
        {"a negative score is ranked, never found", {"Ahead10"}, 50.0f, ahead, Vector3(0.0f, 0.0f, -30.0f), "none",
         {"Ahead10"}},
        {"a layer-2 box hides the best", {"Hidden", "Left"}, 50.0f, ahead, still, "Left", {"Left"}},
        {"hidden when alone", {"Hidden"}, 50.0f, ahead, still, "none", {}},
        {"a layer-1 box hides nothing", {"Covered"}, 50.0f, ahead, still, "Covered", {"Covered"}},
        {"equal scores: the first in the list", {"Left", "Right"}, 50.0f, ahead, still, "Left", {"Left", "Right"}},
        {"equal scores swapped", {"Right", "Left"}, 50.0f, ahead, still, "Right", {"Right", "Left"}},
        // A third of the velocity toward a candidate: at right angles it beats straight ahead past 3.
        {"velocity 2.9 along the side", {"Ahead10", "Side"}, 50.0f, ahead, Vector3(2.9f, 0.0f, 0.0f), "Ahead10",
         {"Ahead10", "Side"}},
        {"velocity 3.1 along the side", {"Ahead10", "Side"}, 50.0f, ahead, Vector3(3.1f, 0.0f, 0.0f), "Side",
         {"Side", "Ahead10"}},
        // Against a dot of 1, a unit of range is worth 1.5: 0.6 nearer at right angles is not enough, 0.7 is.
        {"0.6 nearer at right angles", {"Side94", "Ahead10"}, 50.0f, ahead, still, "Ahead10", {"Ahead10", "Side94"}},
        {"0.7 nearer at right angles", {"Side93", "Ahead10"}, 50.0f, ahead, still, "Ahead10", {"Side93", "Ahead10"}},
        // 1.5 per unit of range left: near 68.5, side 60, far 53.5, each by its own score.
        {"nearer first, dropped ones in between", {"Far15", "Behind", "Near5", "Hidden", "Side"}, 50.0f, ahead, still,
         "Far15", {"Near5", "Side", "Far15"}},
        // A forward a rounding step longer than unit puts the dot past -1: no NaN angle lets it in.
        {"a rounded dot straight behind", {"Behind"}, 50.0f, Vector3(0.0f, 0.0f, 1.0000001f),
         Vector3(0.0f, 0.0f, -30.0f), "none", {}},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Candidates candidates(c.candidates);
        TargetQuery query = LookingAhead(candidates);
        query.MaxDistance = c.maxDistance;
        query.Forward = c.forward;
        query.Velocity = c.velocity;
        EXPECT_EQ(NameOf(i_FindLockOnTarget(query)), c.found);
        EXPECT_EQ(NamesOf(i_RankLockOnTargets(query)), c.ranked);
    }
}

// Candidates are the stored entries: one deleted this frame keeps its transform until the frame's deletions.
TEST_F(LockOn, ACandidateRemovedThisFrameCanStillBeChosen)
{
    const Candidates candidates({"Ahead10"});
    ASSERT_TRUE(GameHarness::GetSpace("Gameplay")->RemoveEntity(candidates.bucket.ids[0]));
    const TargetQuery query = LookingAhead(candidates);
    EXPECT_EQ(i_FindLockOnTarget(query), candidates.bucket.ids[0]);
}
}
