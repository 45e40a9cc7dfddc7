// The vortex system against hand-worked pulls: a vortex at the origin pulls
// toward (0, 5, 0) with ForceMax 10 and Radius 10 unless a case says otherwise.

#include "GameExpect.h"
#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_Vortex.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

struct BodyCase
{
    RigidBodyType type;
    Vector3 position;
    Vector3 velocity;
    // A dynamic body's force, a kinematic body's new velocity, a static body's velocity.
    Vector3 expected;
};

struct VortexCase
{
    const char* name;
    float strength;
    float radius;
    bool orbit;
    std::vector<BodyCase> bodies;
};

class VortexPull : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("SentryYard.scene")));
    }
    static Handle<Space> Gameplay() { return GameHarness::GetSpace("Gameplay"); }

    GameHarness game;
};

TEST_F(VortexPull, MovesBodiesAsWorkedOutByHand)
{
    const VortexCase cases[] = {
        // D = (0, 0, 4): N = (0, 0, 1), F = (0, 0, 10), g = 1 - 4 / 20 = 0.8; force F x 10 x g.
        {"dynamic body pulled", 1.0f, 10.0f, false,
         {{rbt_Dynamic, {0, 5, -4}, {}, {0, 0, 80}}}},
        {"strength scales the force", 0.5f, 10.0f, false,
         {{rbt_Dynamic, {0, 5, -4}, {}, {0, 0, 40}}}},
        // D = (0, 4, 3): N = (0, 0.8, 0.6), F = (0, 8, 6) flattened to (0, 0, 6); g = 0.75.
        {"kinematic body steered flat", 1.0f, 10.0f, false,
         {{rbt_Kinematic, {0, 1, -3}, {2, 0, 0}, {0.5f, 0, 4.5f}}}},
        {"static body left alone", 1.0f, 10.0f, false, {{rbt_Static, {0, 5, -4}, {}, {0, 0, 0}}}},
        // At the centre F is zero and g is 1: a kinematic body comes to rest.
        {"the centre", 1.0f, 10.0f, false,
         {{rbt_Dynamic, {0, 5, 0}, {}, {0, 0, 0}}, {rbt_Kinematic, {0, 5, 0}, {4, 1, 0}, {0, 0, 0}}}},
        {"at twice the radius", 1.0f, 10.0f, false,
         {{rbt_Dynamic, {0, 5, -20}, {}, {0, 0, 0}}, {rbt_Kinematic, {20, 5, 0}, {1, 0, 0}, {1, 0, 0}}}},
        {"radius 0 does nothing", 1.0f, 0.0f, false,
         {{rbt_Dynamic, {0, 5, -4}, {}, {0, 0, 0}}, {rbt_Kinematic, {0, 5, 0}, {3, 0, 0}, {3, 0, 0}}}},
        {"strength 0 does nothing", 0.0f, 10.0f, false,
         {{rbt_Dynamic, {0, 5, -4}, {}, {0, 0, 0}}, {rbt_Kinematic, {0, 1, -3}, {2, 0, 0}, {2, 0, 0}}}},
        // Both head straight in (share 1): all of the pull turns into swirl, the
        // first along up x D = (1, 0, 0) / 4, the second along D x up, also +x,
        // which circles the centre the other way round from the far side.
        {"alternating swirl", 1.0f, 10.0f, true,
         {{rbt_Dynamic, {0, 5, -4}, {0, 0, 1}, {80, 0, 0}}, {rbt_Dynamic, {0, 5, 4}, {0, 0, -1}, {80, 0, 0}}}},
        // Moving away (share 0): the plain pull.
        {"swirl off when moving away", 1.0f, 10.0f, true,
         {{rbt_Dynamic, {0, 5, -4}, {0, 0, -1}, {0, 0, 80}}}},
    };
    const Handle<Archetype> vortexArchetype = Resources::Get<Archetype>("Vortex");
    ASSERT_TRUE(vortexArchetype.IsValid());
    for (const VortexCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UniqueId vortex = Space::CreateEntity(Gameplay(), "Vortex", *vortexArchetype);
        std::vector<UniqueId> bodies;
        for (const BodyCase& b : c.bodies)
        {
            Archetype body;
            body.AddComponent<CTransform>()->SetPosition(b.position);
            body.AddComponent<CRigidBody>(b.type)->GravityScale = 0.0f;
            body.GetTags().AddTag(24);
            bodies.push_back(Space::CreateEntity(Gameplay(), "Body", body));
        }
        const Handle<CVortex> settings =
            GameComponent<CVortex>(Gameplay()->GetEntity(vortex), "CVortex");
        ASSERT_TRUE(settings.IsValid());
        settings->Strength = c.strength;
        settings->Radius = c.radius;
        settings->Orbit = c.orbit;
        // Each frame starts the bodies over: where they were put, with their velocity and no force.
        game.SetBeforeFrame([&](unsigned) {
            for (std::size_t i = 0; i < bodies.size(); ++i)
            {
                const Handle<Entity> entity = Gameplay()->GetEntity(bodies[i]);
                entity->GetComponent<CTransform>()->SetPosition(c.bodies[i].position);
                entity->GetComponent<CRigidBody>()->SetLinearVelocity(c.bodies[i].velocity);
                entity->GetComponent<CRigidBody>()->SetForce(Vector3::zero);
            }
        });
        std::vector<Vector3> seen(bodies.size());
        game.SetProbe([&](unsigned) {
            for (std::size_t i = 0; i < bodies.size(); ++i)
            {
                const Handle<CRigidBody> rigid = Gameplay()->GetEntity(bodies[i])->GetComponent<CRigidBody>();
                seen[i] = c.bodies[i].type == rbt_Dynamic ? rigid->GetForce() : rigid->GetLinearVelocity();
            }
        });
        game.RunFrames(2);
        for (std::size_t i = 0; i < bodies.size(); ++i)
        {
            SCOPED_TRACE(i);
            ExpectNear(seen[i], c.bodies[i].expected, 1e-3f);
        }
        game.SetProbe(nullptr);
        game.SetBeforeFrame(nullptr);
        Gameplay()->RemoveEntity(vortex);
        for (const UniqueId& id : bodies)
            Gameplay()->RemoveEntity(id);
        game.RunFrame();
    }
}
}
}
