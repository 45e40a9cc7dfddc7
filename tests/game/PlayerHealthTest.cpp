// The player's health: hazards tagged 14 cost 50 at most once a second,
// health stops at 0, F1 and the damageable flag shield the player, other
// tags cost nothing, and the maximum comes from the system's setting.

#include "PlayerKit.h"

#include "Core/Core_CTransform.h"
#include "Game/C_Health.h"
#include "Util/Frametime.h"
#include "Util/Input.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
class PlayerHealth : public PlayerKit
{
protected:
    void SetUp() override
    {
        Load("PlayerHazards.scene");
        player = Named("Player");
        health = player->GetComponent<CHealth>();
        ASSERT_TRUE(health.IsValid());
        RunTo(3);
    }

    // Moves the hazards onto the player inside a frame that steps physics,
    // then records the player's health at the end of every game update (after
    // SHealth) until `frames` frames have run or the player is gone.
    std::vector<float> TouchAndWatch(const std::vector<const char*>& hazards, unsigned frames,
                                     const Vector3& offset = Vector3(0, 0, 0))
    {
        bool placed = false;
        std::vector<float> seen;
        game.SetProbe([&](unsigned) {
            if (!placed && Frametime::GetFixedTimesteps() > 0)
            {
                const Vector3 at = player->GetComponent<CTransform>()->GetWorldPosition() + offset;
                for (const char* name : hazards)
                    TransformOf(name)->SetPosition(at);
                placed = true;
                return;
            }
            if (placed)
                seen.push_back(health.IsValid() ? health->Health : -1.0f);
        });
        for (unsigned i = 0; i < frames + 1 && health.IsValid() && !player->IsRemoved(); ++i)
            game.RunFrame();
        game.SetProbe(nullptr);
        return seen;
    }

    // Index of the first frame whose health differs from the one before it, from `from`.
    static std::size_t NextChange(const std::vector<float>& seen, std::size_t from)
    {
        for (std::size_t i = from + 1; i < seen.size(); ++i)
            if (seen[i] != seen[i - 1])
                return i;
        return seen.size();
    }

    Handle<Entity> player;
    Handle<CHealth> health;
};
}

TEST_F(PlayerHealth, TheArrivalSetsMaximumHealthAndTheHazardCooldown)
{
    EXPECT_FLOAT_EQ(health->MaxHealth, 100.0f);
    EXPECT_FLOAT_EQ(health->Health, 100.0f);
    ASSERT_EQ(health->DamageCooldowns.count(14), 1u);
    EXPECT_FLOAT_EQ(health->DamageCooldowns.at(14), 1.0f);
}

TEST_F(PlayerHealth, AHazardCostsFiftyAndAgainOnlyAfterASecond)
{
    // The sensor stays over the player: a contact record every step.
    const std::vector<float> seen = TouchAndWatch({"HazardB"}, 70);
    ASSERT_FALSE(seen.empty());
    const std::size_t first = seen.front() == 50.0f ? 0 : NextChange(seen, 0);
    ASSERT_LT(first, seen.size());
    EXPECT_FLOAT_EQ(seen[first], 50.0f);
    // The cooldown of 1.0 s runs down over 60 frames of 1/60 s: no loss for the next 59.
    const std::size_t second = NextChange(seen, first);
    EXPECT_GE(second - first, 60u);
    EXPECT_LE(second - first, 61u);
    ASSERT_LT(second, seen.size());
    EXPECT_FLOAT_EQ(seen[second], 0.0f);
}

TEST_F(PlayerHealth, ASolidHazardTouchingThePlayerCostsFifty)
{
    // Beside the player, its face inside the capsule's radius.
    const std::vector<float> seen = TouchAndWatch({"HazardA"}, 20, Vector3(0.7f, 0.0f, 0.0f));
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 50.0f);
}

TEST_F(PlayerHealth, TwoHazardsOfOneFrameCostOneHit)
{
    const std::vector<float> seen = TouchAndWatch({"HazardB", "HazardC"}, 30);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 50.0f);
    for (float value : seen)
        EXPECT_TRUE(value == 100.0f || value == 50.0f) << value;
}

TEST_F(PlayerHealth, HealthStopsAtZero)
{
    health->Health = 30.0f;
    bool zero = false;
    const std::vector<float> seen = TouchAndWatch({"HazardB"}, 10);
    for (float value : seen)
    {
        EXPECT_GE(value, 0.0f);
        zero = zero || value == 0.0f;
    }
    EXPECT_TRUE(zero);
}

TEST_F(PlayerHealth, FOneAndTheDamageableFlagShieldThePlayer)
{
    // F1 goes down in frame 4: the contacts of later frames cost nothing.
    game.GetInput().TapKey(Frame(4), key_F1);
    RunTo(5);
    std::vector<float> seen = TouchAndWatch({"HazardB"}, 10);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 100.0f);
    EXPECT_FLOAT_EQ(health->DamageCooldown, 0.0f);
    // A second press gives the damage back.
    game.GetInput().TapKey(game.GetFrame() + 1, key_F1);
    game.RunFrame();
    game.RunFrame();
    EXPECT_FLOAT_EQ(health->Health, 50.0f);
}

TEST_F(PlayerHealth, ANonDamageablePlayerTakesNoContactDamage)
{
    health->Damageable = false;
    const std::vector<float> seen = TouchAndWatch({"HazardB"}, 10);
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.back(), 100.0f);
    health->Damageable = true;
    game.RunFrame();
    game.RunFrame();
    EXPECT_FLOAT_EQ(health->Health, 50.0f);
}

TEST_F(PlayerHealth, OtherTagsCostNothing)
{
    const std::vector<float> seen = TouchAndWatch({"Harmless"}, 10);
    ASSERT_FALSE(seen.empty());
    for (float value : seen)
        EXPECT_FLOAT_EQ(value, 100.0f);
}

TEST_F(PlayerKit, ANegativeMaximumGivesAPlayerOfNoHealth)
{
    Load("PlayerNegativeHealth.scene");
    const Handle<CHealth> health = Named("Player")->GetComponent<CHealth>();
    ASSERT_TRUE(health.IsValid());
    // The player joins at the end of the first frame.
    game.RunFrame();
    EXPECT_FLOAT_EQ(health->MaxHealth, 0.0f);
    EXPECT_FLOAT_EQ(health->Health, 0.0f);
}
