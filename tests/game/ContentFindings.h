#pragma once

// The checks each shipped file goes through, gathered as findings (one text
// each), so that the same checks run over the shipped content and over the
// seeded bad fixtures.

#include "ContentChecks.h"
#include "GameHarness.h"

#include "Core/Core_Entity.h"
#include "Core/Resources/Core_ResourceType.h"

#include <string>
#include <vector>

namespace Vireo::Test
{
// The resource kind of that registered name ("Model", "Texture", ...); false when none.
bool KindNamed(const std::string& kind, ResourceType& type);

// What is wrong with the content of a scene once it is loaded: dropped keys,
// unregistered types, read-only keys, missing files, unregistered resources,
// entities of tag 0, colliders outside the contact-layer rule. file is the
// scene's path (relative to the working folder), tree its text read as JSON.
std::vector<std::string> SceneFindings(GameHarness& game, const std::string& file, const Object& tree);

// The same for an archetype file, read afresh under a scratch name.
std::vector<std::string> ArchetypeFindings(const std::string& file, const Object& tree);

// The same for a material or emitter file (kind "Material" or "ParticleEmitter").
std::vector<std::string> ResourceFileFindings(const std::string& kind, const std::string& file, const Object& tree);

// The level's own rules, on a loaded level scene: the "Player" of "Gameplay"
// is the "Player" archetype but for its position; only it carries tag 9 (door
// opener); every death plane (tag 12) lies below -300; the checkpoint the player
// starts at comes last of the checkpoints in the file's entity order.
std::vector<std::string> LevelFindings(const std::string& file, const Object& tree);

// The contact-layer rule on one entity: every collider has bit 1 in "LayersIn"
// and "LayersToCheck"; on an entity of tag 5 (environment) "RayCastLayers" is 3.
void ColliderFindings(const Entity& entity, const std::string& path, std::vector<std::string>& findings);

// Solid static colliders on entities without tag 5: what rays and the
// environment rule do not see. Reported, not enforced.
void UntaggedStaticColliders(const Entity& entity, const std::string& path, std::vector<std::string>& notes);

// Findings the integrator knows of, kept out of the failures until they are
// mended: each has the file, a text the finding contains and why it stands.
struct KnownFinding
{
    const char* File;
    const char* Text;
    const char* Why;
};
// Removes the known findings of file from findings; adds a finding for each
// known one that no longer occurs (so that the list shrinks as content is mended).
void SetAsideKnown(const std::string& file, const std::vector<KnownFinding>& known,
                   std::vector<std::string>& findings);
}
