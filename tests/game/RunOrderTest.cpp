// Where the combat systems run: the order of group 10 as Core runs it, and the
// death after it in group 20.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Core_Core.h"
#include "Core/Core_System.h"
#include "Core/Core_VariantCast.h"
#include "GameHarness.h"

namespace Vireo::Test
{
namespace
{
TEST(CombatRunOrder, GroupTenRunsMovementRemainsExplosionsTheSentriesTargetingProjectilesThenTheBots)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    // Core keeps the order of the class names, but a system that only reads a
    // component runs before its writers: the sentries' state system reads the
    // unit tags, so targeting, which writes them, waits for it (the sentries
    // see a target a frame old).
    const std::vector<std::string> expected = {"SAIMovement",  "SDeathObject", "SExplosion",     "SSentryState",
                                               "SAITargeting", "SProjectile",  "SSpiderBotState"};
    std::vector<std::string> group10;
    std::vector<std::string> all;
    for (const RefVariant& entry : Core::GetSystems())
    {
        const System* system = VariantCast<System>(entry);
        ASSERT_NE(nullptr, system);
        const std::string name = entry.GetDataType()->GetName();
        all.push_back(name);
        if (system->GetUpdateOrder() == 10u)
            group10.push_back(name);
        if (name == "SHealth")
        {
            EXPECT_EQ(20u, system->GetUpdateOrder());
        }
    }
    // A system not built into this module yet leaves the others in their places.
    std::vector<std::string> seen;
    for (const std::string& name : group10)
    {
        for (const std::string& wanted : expected)
        {
            if (name == wanted)
                seen.push_back(name);
        }
    }
    std::vector<std::string> present;
    for (const std::string& wanted : expected)
    {
        for (const std::string& name : group10)
        {
            if (name == wanted)
                present.push_back(name);
        }
    }
    EXPECT_EQ(present, seen) << "run order differs from name order";
    EXPECT_GE(seen.size(), 5u);
    const auto at = [&](const char* name) {
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            if (all[i] == name)
                return i;
        }
        return all.size();
    };
    EXPECT_LT(at("SExplosion"), at("SHealth")) << "deaths come after the damage";
}
}
}
