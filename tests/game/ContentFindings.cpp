/*
 * Runs shipped scenes, archetypes and resource files through the engine's real loader and reports
 * each mismatch as a line of text. The three file checks follow one course: load with the output
 * captured, save what was read through the engine's own writer, compare the two trees for dropped
 * keys, then look up the files and resources the text names. A refused load ends its check early,
 * since the later steps need the loaded object. LevelFindings loads nothing itself: it inspects
 * the spaces Core holds at that moment, so the scene whose file and tree it is given must be the
 * one loaded. SetAsideKnown works last, on a finished list.
 */
#include "ContentFindings.h"

#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/Reflection.h"
#include "Util/UniqueId.h"

#include <algorithm>
#include <map>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Vireo::Test
{
namespace
{
// The messages below spell these values out as digits ("tag 5", "bit 1", "not 3", "tag 100 or tag
// 9", "not below -300"), so a changed constant needs its message changed as well.
constexpr unsigned k_EnvironmentTag = 5;
// A mask, not a bit index: it is ANDed with a collider's layer fields.
constexpr std::uint16_t k_ContactBit = 1;
// Compared as a whole value, so a collider with these two bits and a further one does not match.
constexpr std::uint32_t k_EnvironmentRays = 3;
constexpr unsigned k_PlayerTag = 100;
constexpr unsigned k_DoorOpenerTag = 9;
constexpr unsigned k_DeathPlaneTag = 12;
constexpr float k_DeathPlaneCeiling = -300.0f;

// A scene's spaces by name, in either form a scene file takes: an object of
// spaces by name, or an array of {"__serialized": {"SpaceName"}, "__object"}.
std::vector<std::pair<std::string, const Object*>> SceneSpaces(const Object& scene)
{
    // A vector keeps the file's order and repeated names. The pointers lead into scene's own tree,
    // so the result may be used only while scene is alive and unchanged.
    std::vector<std::pair<std::string, const Object*>> spaces;
    const Object* list = MemberOf(scene, "Spaces");
    if (list == nullptr)
        return spaces;
    if (list->IsComposition())
    {
        for (auto space = list->ChildrenBegin(); space != list->ChildrenEnd(); ++space)
            spaces.emplace_back(space->GetName(), &space->GetValue());
    }
    else if (list->IsArray())
    {
        for (auto element = list->ArrayBegin(); element != list->ArrayEnd(); ++element)
        {
            // The array form splits a space in two: its name sits in the "__serialized" header,
            // its content in "__object". An element that lacks either part is left out of the
            // result.
            const Object* serialized = MemberOf(*element, "__serialized");
            const Object* name = serialized != nullptr ? MemberOf(*serialized, "SpaceName") : nullptr;
            const Object* content = MemberOf(*element, "__object");
            if (name != nullptr && name->IsString() && content != nullptr)
                spaces.emplace_back(name->GetString(), content);
        }
    }
    return spaces;
}

// Gives the first space of that name, or null. The pointer leads into scene, not into the
// temporary list built here, so it stays good after the return.
const Object* SceneSpace(const Object& scene, const std::string& name)
{
    for (const auto& [spaceName, content] : SceneSpaces(scene))
    {
        if (spaceName == name)
            return content;
    }
    return nullptr;
}

// The log lines of a load, each a finding.
void LogFindings(const std::string& log, const std::string& file, std::vector<std::string>& findings)
{
    // Whatever the loader prints counts, even when the load succeeds; a silent load adds nothing,
    // because Lines drops empty lines.
    for (const std::string& line : Lines(log))
        findings.push_back(file + ": says \"" + line + "\"");
}

// Entries (outside a scene's own resource list) whose resource is not registered
// once the file is loaded: the reader could not load what they name.
void UnregisteredEntries(const std::vector<ResourceEntryRef>& entries, std::vector<std::string>& findings,
                         const std::string& otherwise = std::string())
{
    for (const ResourceEntryRef& entry : entries)
    {
        // An entry with neither name nor file is an unset slot, not a broken reference.
        if (entry.Name.empty() && entry.File.empty())
            continue;
        ResourceType type{};
        const std::string folderKind = KindOfFile(entry.File);
        // The folder of the entry's file decides the kind; otherwise steps in when the path lies
        // in no kind's folder, as with a texture named by its bare file name beside its material.
        // With no otherwise given, such an entry is skipped.
        const std::string kind = folderKind.empty() ? otherwise : folderKind;
        if (kind.empty() || !KindNamed(kind, type))
            continue;
        // The lookup goes by name alone. An entry therefore passes when another file is registered
        // under the same name; NameClashes is the check for that case.
        if (!Resources::Get(type, entry.Name).IsValid())
            findings.push_back(entry.Path + ": " + kind + " \"" + entry.Name + "\" is not registered after loading");
    }
}

// Clips and skeletons that animation controllers name as plain texts: a name the
// registry does not hold is dropped without a word when the controller is read.
void ClipNameFindings(const std::vector<ComponentElement>& components, std::vector<std::string>& findings)
{
    for (const ComponentElement& component : components)
    {
        // Works on the file's text rather than on the loaded component, because a name dropped on
        // reading can no longer be seen there.
        if (component.Type != "CAnimationController" || component.Values == nullptr)
            continue;
        // Values that are not text and empty names are passed over as unset; any other name must
        // be in the registry under the given type.
        const auto require = [&](ResourceType type, const char* kind, const Object& name) {
            if (name.IsString() && !name.GetString().empty() && !Resources::Get(type, name.GetString()).IsValid())
                findings.push_back(component.Path + ": " + kind + " \"" + name.GetString() + "\" is not registered");
        };
        if (const Object* skeleton = MemberOf(*component.Values, "Skeleton"))
            require(ResourceType::Skeleton, "skeleton", *skeleton);
        if (const Object* current = MemberOf(*component.Values, "CurrentAnimation"))
            require(ResourceType::Animation, "clip", *current);
        if (const Object* clips = MemberOf(*component.Values, "Animations"); clips != nullptr && clips->IsArray())
        {
            for (auto clip = clips->ArrayBegin(); clip != clips->ArrayEnd(); ++clip)
                require(ResourceType::Animation, "clip", *clip);
        }
    }
}

// Material keys a model component lists that its model has no part for: the
// renderer looks materials up by the model's own keys, so such a material is
// never drawn. The face-separation entry is the game's own key, on any model.
void MaterialKeyFindings(const Entity& entity, const std::string& path, std::vector<std::string>& findings)
{
    // An entity without a CModel, or with one whose model is unset, has no keys to compare with
    // and gives no finding.
    const Handle<CModel> model = entity.GetComponent<CModel>();
    if (!model.IsValid() || !model->GetModel().IsValid())
        return;
    const std::vector<std::string>& keys = model->GetModel()->GetMaterialKeys();
    for (const MaterialEntry& entry : model->GetMaterials())
    {
        // With model keys "Body" and "Head" and materials for "Body" and "Hat", only "Hat" is
        // reported. A model key without a material is no finding, as the check runs in one
        // direction.
        if (entry.Key != "FaceSeparation" && std::find(keys.begin(), keys.end(), entry.Key) == keys.end())
            findings.push_back(path + "[CModel]: material key \"" + entry.Key + "\" is no part of model \"" +
                               model->GetModel()->GetResourceName() + "\"");
    }
}

void TagFindings(const Entity& entity, const std::string& path, std::vector<std::string>& findings)
{
    if (entity.GetTags().HasTag(0))
        findings.push_back(path + ": carries tag 0");
}

// A path as the game's own texts write it, with backslashes ("resources\\archetypes\\Orb.archetype").
std::string EnginePath(const std::string& file)
{
    // Only the loader is handed this form. Callers keep the '/' spelling for std::filesystem,
    // which does not split a path at backslashes on POSIX systems.
    std::string path = file;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The component checks of a file's text: registered types, read keys, named clips.
void ComponentFindings(const Object& tree, const std::string& file, std::vector<std::string>& findings)
{
    std::vector<ComponentElement> components;
    // The elements point to their values inside tree, so tree has to outlive both checks that
    // follow.
    FindComponents(tree, file, components);
    UnreadComponentKeys(components, findings);
    ClipNameFindings(components, findings);
}

// The checks of one loaded entity.
void EntityFindings(const Entity& entity, const std::string& path, std::vector<std::string>& findings)
{
    ColliderFindings(entity, path, findings);
    TagFindings(entity, path, findings);
    MaterialKeyFindings(entity, path, findings);
}

// The process id keeps test processes that run side by side from overwriting each other's files.
// Within one process the same name gives the same path, so a scratch file must be done with before
// the name is used again.
std::string ScratchFile(const std::string& name)
{
    return (fs::temp_directory_path() / ("vireo-content-" + std::to_string(::getpid()) + "-" + name)).string();
}

// What a resource's own writer makes of it, read back as a tree.
bool SavedTree(const Resource& resource, const std::string& name, Object& saved, std::vector<std::string>& findings)
{
    const std::string scratch = ScratchFile(name);
    const bool written = resource.Save(scratch.c_str());
    std::string error;
    // Reads only after a successful save; otherwise a file left under that path could be taken for
    // this resource's output.
    const bool read = written && ReadTree(scratch, saved, error);
    std::error_code ignored;
    // The tree is in memory by now, so the file can go whatever the outcome. The error_code
    // overload keeps a failed removal from throwing.
    fs::remove(scratch, ignored);
    if (!read)
        findings.push_back(name + ": its writer saves nothing readable");
    // On false the caller must not compare against saved, or keys would be reported as dropped
    // merely because the tree was never filled.
    return read;
}

void ArchetypeEntities(const Archetype& archetype, const std::string& path, std::vector<std::string>& findings)
{
    EntityFindings(archetype, path, findings);
    for (const Handle<Archetype>& child : archetype.GetSerializedChildren())
    {
        if (child.IsValid())
            ArchetypeEntities(*child, path + "/" + child->GetName(), findings);
    }
}
}

// Turns a kind's name into its ResourceType through the reflected enum, so the text must be
// spelled like the enum constant. On false, type is left as it was and must not be used.
bool KindNamed(const std::string& kind, ResourceType& type)
{
    const Handle<Enum> types = Reflection::GetType("ResourceType").DynamicCast<Enum>();
    if (!types.IsValid())
        return false;
    const Handle<EnumConstant> constant = types->GetConstantByName(kind);
    if (!constant.IsValid())
        return false;
    type = static_cast<ResourceType>(constant->GetNumber());
    return true;
}

// Goes through all components and picks colliders by dynamic_cast, so classes derived from
// CCollider are covered and an entity with several colliders gets each one checked.
void ColliderFindings(const Entity& entity, const std::string& path, std::vector<std::string>& findings)
{
    for (const Handle<Component>& component : entity.GetComponents())
    {
        const auto* collider = dynamic_cast<const CCollider*>(component.Get());
        if (collider == nullptr)
            continue;
        const std::string where = path + "[" + component->GetType()->GetName() + "]";
        // The bit has to be set in both fields. LayersIn 3 with LayersToCheck 2 is reported: 3 & 1
        // is 1, but 2 & 1 is 0.
        if ((collider->LayersIn & k_ContactBit) == 0 || (collider->LayersToCheck & k_ContactBit) == 0)
            findings.push_back(where + ": layers " + std::to_string(collider->LayersIn) + "/" +
                               std::to_string(collider->LayersToCheck) + " lack bit 1");
        // An exact comparison, made only for entities tagged as environment: 1 and 7 are both
        // reported, 3 alone passes.
        if (entity.GetTags().HasTag(k_EnvironmentTag) && collider->RayCastLayers != k_EnvironmentRays)
            findings.push_back(where + ": environment with \"RayCastLayers\" " +
                               std::to_string(collider->RayCastLayers) + ", not 3");
    }
}

// Notes solid colliders on static bodies that do not carry the environment tag. Tagged entities
// leave at once, since ColliderFindings judges their ray layers, and an entity without a rigid
// body does not count as static here.
void UntaggedStaticColliders(const Entity& entity, const std::string& path, std::vector<std::string>& notes)
{
    if (entity.GetTags().HasTag(k_EnvironmentTag))
        return;
    const Handle<CRigidBody> body = entity.GetComponent<CRigidBody>();
    if (!body.IsValid() || body->GetRigidBodyType() != rbt_Static)
        return;
    for (const Handle<Component>& component : entity.GetComponents())
    {
        const auto* collider = dynamic_cast<const CCollider*>(component.Get());
        if (collider != nullptr && !collider->GetSensor())
            notes.push_back(path + ": a solid static collider without tag 5 (rays " +
                            std::to_string(collider->RayCastLayers) + ")");
    }
}

// Loads the scene into game and leaves it loaded, so LevelFindings can follow with the same file
// and tree. The tree must be the parsed text of this very file, or the key comparison means
// nothing.
std::vector<std::string> SceneFindings(GameHarness& game, const std::string& file, const Object& tree)
{
    std::vector<std::string> findings;
    bool loaded = false;
    {
        // The capture spans the load alone. Its lines are recorded before the result is tested, so
        // a refusal is listed together with what the loader said about it.
        OutputCapture capture;
        loaded = game.LoadScene(file);
        LogFindings(capture.Take(), file, findings);
    }
    if (!loaded)
    {
        findings.push_back(file + ": refused");
        return findings;
    }

    // Keys: the file against what the scene's own writer makes of what was read.
    Object saved(ot_Composition);
    Core::SaveScene(saved);
    // Walks the file's spaces, not the saved ones: a space that exists only after loading is no
    // finding, while one that vanished is.
    for (const auto& [name, content] : SceneSpaces(tree))
    {
        const Object* kept = SceneSpace(saved, name);
        if (kept == nullptr)
            findings.push_back(file + ": space \"" + name + "\" is not kept");
        else
            DroppedKeys(*content, *kept, file + ":" + name, findings);
    }
    if (const Object* systems = MemberOf(tree, "Systems"))
    {
        const Object* kept = MemberOf(saved, "Systems");
        if (kept != nullptr)
            DroppedKeys(*systems, *kept, file + ":Systems", findings);
    }

    ComponentFindings(tree, file, findings);

    // The scene's own resource list, by kind, and every other entry it holds.
    std::vector<ResourceEntryRef> entries;
    FindResourceEntries(tree, file, entries);
    // No folder is given to look beside, as only material maps are named relative to their own
    // file.
    MissingEntryFiles(entries, "", findings);
    std::vector<ResourceEntryRef> others;
    if (const Object* groups = MemberOf(tree, "Resources"); groups != nullptr && groups->IsComposition())
    {
        // In the scene's own list the group's name is the kind, so entries here need no guess from
        // the file's folder. A group that names no resource type, or is no array, is passed over.
        for (auto group = groups->ChildrenBegin(); group != groups->ChildrenEnd(); ++group)
        {
            ResourceType type{};
            if (!KindNamed(group->GetName(), type) || !group->GetValue().IsArray())
                continue;
            for (auto entry = group->GetValue().ArrayBegin(); entry != group->GetValue().ArrayEnd(); ++entry)
            {
                const Object* name = MemberOf(*entry, "ResourceName");
                if (name != nullptr && name->IsString() && !Resources::Get(type, name->GetString()).IsValid())
                    findings.push_back(file + ":Resources/" + group->GetName() + ": \"" + name->GetString() +
                                       "\" is not registered after loading");
            }
        }
    }
    for (const ResourceEntryRef& entry : entries)
    {
        if (entry.Path.find(file + "/Resources/") != 0)
            others.push_back(entry);
    }
    UnregisteredEntries(others, findings);

    // From here on the loaded entities are checked instead of the text, so values the file leaves
    // out count as the engine set them.
    for (const Handle<Space>& space : Core::GetSpaces())
    {
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            EntityFindings(*entity, file + ":" + space->GetName() + "/" + entity->GetName(), findings);
        }
    }
    return findings;
}

// Loads the archetype under a scratch name, checks its text and its entity tree, and unloads it
// again. The early return happens only when nothing was loaded, so there is nothing to unload on
// that path.
std::vector<std::string> ArchetypeFindings(const std::string& file, const Object& tree)
{
    std::vector<std::string> findings;
    // A scratch name: the file is read afresh even when the game holds it already.
    const std::string scratchName = "ContentCheck_" + fs::path(file).stem().string();
    Handle<Archetype> archetype;
    {
        OutputCapture capture;
        archetype = Resources::Load<Archetype>(EnginePath(file), scratchName, true, UniqueId::Generate());
        LogFindings(capture.Take(), file, findings);
    }
    if (!archetype.IsValid())
    {
        findings.push_back(file + ": refused");
        return findings;
    }
    Object saved;
    if (SavedTree(*archetype, scratchName + ".archetype", saved, findings))
        DroppedKeys(tree, saved, file, findings);

    ComponentFindings(tree, file, findings);
    std::vector<ResourceEntryRef> entries;
    FindResourceEntries(tree, file, entries);
    MissingEntryFiles(entries, "", findings);
    UnregisteredEntries(entries, findings);
    // Has to come before Unload, as it reads the loaded archetype and its children.
    ArchetypeEntities(*archetype, file, findings);
    Resources::Unload(archetype);
    return findings;
}

// The general form of ArchetypeFindings for any kind that KindNamed knows; an unknown kind is
// reported before anything is loaded. It makes no entity or component checks.
std::vector<std::string> ResourceFileFindings(const std::string& kind, const std::string& file, const Object& tree)
{
    std::vector<std::string> findings;
    ResourceType type{};
    if (!KindNamed(kind, type))
    {
        findings.push_back(file + ": no resource kind \"" + kind + "\"");
        return findings;
    }
    const std::string scratchName = "ContentCheck_" + fs::path(file).stem().string();
    Handle<Resource> resource;
    {
        OutputCapture capture;
        resource = Resources::Load(type, EnginePath(file), scratchName, true, UniqueId::Generate());
        LogFindings(capture.Take(), file, findings);
    }
    if (!resource.IsValid())
    {
        findings.push_back(file + ": refused");
        return findings;
    }
    Object saved;
    // The scratch file keeps the source's extension: "Stone.material" is saved as
    // "ContentCheck_Stone.material", with the process prefix in front.
    if (SavedTree(*resource, scratchName + fs::path(file).extension().string(), saved, findings))
        DroppedKeys(tree, saved, file, findings);
    std::vector<ResourceEntryRef> entries;
    FindResourceEntries(tree, file, entries);
    // Material maps without "resources" in their name lie beside the material.
    MissingEntryFiles(entries, kind == "Material" ? fs::path(NormalPath(file)).parent_path().string() : "", findings);
    // Every entry of a material or an emitter names a texture.
    UnregisteredEntries(entries, findings, "Texture");
    Resources::Unload(resource);
    return findings;
}

// Removes the findings listed as known for this file, matching File exactly and Text as a part of
// the finding. An entry that matches nothing becomes a finding itself, which keeps the list from
// going stale.
void SetAsideKnown(const std::string& file, const std::vector<KnownFinding>& known, std::vector<std::string>& findings)
{
    for (const KnownFinding& entry : known)
    {
        if (file != entry.File)
            continue;
        // One entry may take away several findings. Entries work in turn, so texts for one file
        // should not overlap: if "material key" comes first and removes all such lines, a later
        // "material key \"Hat\"" finds none and is reported as no longer occurring.
        const auto matches = [&](const std::string& finding) { return finding.find(entry.Text) != std::string::npos; };
        const auto before = findings.size();
        findings.erase(std::remove_if(findings.begin(), findings.end(), matches), findings.end());
        if (findings.size() == before)
            findings.push_back(file + ": the known finding \"" + entry.Text + "\" no longer occurs: take it off the list");
    }
}

namespace
{
// A saved entity's components by type, without the parts that place it.
std::map<std::string, Object> ComponentsByType(const Object& entity)
{
    std::map<std::string, Object> byType;
    const Object* components = MemberOf(entity, "Components");
    if (components == nullptr || !components->IsArray())
        return byType;
    for (auto element = components->ArrayBegin(); element != components->ArrayEnd(); ++element)
    {
        const Object* serialized = MemberOf(*element, "__serialized");
        const Object* type = serialized != nullptr ? MemberOf(*serialized, "ComponentType") : nullptr;
        const Object* values = MemberOf(*element, "__object");
        if (type == nullptr || !type->IsString() || values == nullptr)
            continue;
        Object kept(ot_Composition);
        for (auto child = values->ChildrenBegin(); child != values->ChildrenEnd(); ++child)
        {
            // Just the position is left out, as the scene's entity naturally stands elsewhere than
            // its archetype. The other values of CTransform are still compared.
            if (!(type->GetString() == "CTransform" && child->GetName() == "Position"))
                kept.AddChild(CStrRef(child->GetName()), child->GetValue());
        }
        // emplace keeps the first component of a type; a second one of the same type does not
        // replace it.
        byType.emplace(type->GetString(), std::move(kept));
    }
    return byType;
}

// The saved form of the entity of that name in the saved scene's space.
const Object* SavedEntity(const Object& saved, const std::string& spaceName, const std::string& name)
{
    // In the writer's output the name is read from "Name" among the entity's values, whereas
    // EntityOrder reads "EntityName" from the header of the source file. The first match wins, and
    // the pointer leads into saved.
    const Object* content = SceneSpace(saved, spaceName);
    const Object* entities = content != nullptr ? MemberOf(*content, "Entities") : nullptr;
    if (entities == nullptr || !entities->IsArray())
        return nullptr;
    for (auto entity = entities->ArrayBegin(); entity != entities->ArrayEnd(); ++entity)
    {
        const Object* values = MemberOf(*entity, "__object");
        const Object* entityName = values != nullptr ? MemberOf(*values, "Name") : nullptr;
        if (entityName != nullptr && entityName->IsString() && entityName->GetString() == name)
            return values;
    }
    return nullptr;
}

// The entity names of a scene file's space, in the file's order.
std::vector<std::string> EntityOrder(const Object& tree, const std::string& spaceName)
{
    // Elements without a readable name are left out, so an index in the result need not be the
    // index in the file.
    std::vector<std::string> names;
    const Object* content = SceneSpace(tree, spaceName);
    const Object* entities = content != nullptr ? MemberOf(*content, "Entities") : nullptr;
    if (entities == nullptr || !entities->IsArray())
        return names;
    for (auto entity = entities->ArrayBegin(); entity != entities->ArrayEnd(); ++entity)
    {
        const Object* serialized = MemberOf(*entity, "__serialized");
        const Object* name = serialized != nullptr ? MemberOf(*serialized, "EntityName") : nullptr;
        if (name != nullptr && name->IsString())
            names.push_back(name->GetString());
    }
    return names;
}
}

std::vector<std::string> LevelFindings(const std::string& file, const Object& tree)
{
    std::vector<std::string> findings;
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    const Handle<Entity> player = gameplay.IsValid() ? gameplay->GetEntity("Player") : Handle<Entity>();
    // Everything below reads the player or his space, so the check stops here without them.
    if (!player.IsValid())
    {
        findings.push_back(file + ": no \"Player\" in \"Gameplay\"");
        return findings;
    }

    // The scene's player against the archetype the checkpoints respawn him from.
    const Handle<Archetype> archetype = Resources::GetArchetypeByName("Player");
    Object saved(ot_Composition);
    Core::SaveScene(saved);
    const Object* scenePlayer = SavedEntity(saved, "Gameplay", "Player");
    Object archetypeForm;
    if (!archetype.IsValid())
        findings.push_back(file + ": the \"Player\" archetype is not registered");
    else if (scenePlayer != nullptr && SavedTree(*archetype, "Player.archetype", archetypeForm, findings))
    {
        // Both sides come from the engine's writers rather than from the shipped files, so a value
        // that one file spells out and the other leaves to its default does not show up as a
        // difference.
        const std::map<std::string, Object> inScene = ComponentsByType(*scenePlayer);
        const std::map<std::string, Object> inArchetype = ComponentsByType(archetypeForm);
        for (const auto& [type, values] : inArchetype)
        {
            const auto found = inScene.find(type);
            if (found == inScene.end())
                findings.push_back(file + ":Gameplay/Player: lacks the archetype's " + type);
            else
            {
                std::vector<std::string> differences;
                // Goes by the archetype's keys: one that is missing in the scene's component
                // counts as a difference just like one with another value.
                for (auto child = values.ChildrenBegin(); child != values.ChildrenEnd(); ++child)
                {
                    const auto other = found->second.FindChild(CStrRef(child->GetName()));
                    if (other == found->second.ChildrenEnd() || other->GetValue() != child->GetValue())
                        differences.push_back(child->GetName());
                }
                for (const std::string& difference : differences)
                    findings.push_back(file + ":Gameplay/Player[" + type + "]/" + difference +
                                       ": differs from the archetype");
            }
        }
        // The way back looks at component types only, because the values of shared types were
        // compared above.
        for (const auto& [type, values] : inScene)
        {
            if (inArchetype.count(type) == 0)
                findings.push_back(file + ":Gameplay/Player: has a " + type + " the archetype lacks");
        }
        const Object* sceneTags = MemberOf(*scenePlayer, "Tags");
        const Object* archetypeTags = MemberOf(archetypeForm, "Tags");
        // Tags missing on either side count as a difference, even when both sides lack them.
        if (sceneTags == nullptr || archetypeTags == nullptr || *sceneTags != *archetypeTags)
            findings.push_back(file + ":Gameplay/Player: its tags differ from the archetype's");
    }

    if (!player->GetTags().HasTag(k_PlayerTag) || !player->GetTags().HasTag(k_DoorOpenerTag))
        findings.push_back(file + ":Gameplay/Player: lacks tag 100 or tag 9");
    const Handle<CTransform> playerPlace = player->GetComponent<CTransform>();
    std::string startCheckpoint;
    float startDistance = 0.0f;
    // One pass over all spaces makes three checks: who else carries the door tag, how high the
    // death planes lie, and which checkpoint is nearest to the player.
    for (const Handle<Space>& space : Core::GetSpaces())
    {
        for (const Handle<Entity>& entity : space->GetEntities())
        {
            const std::string path = file + ":" + space->GetName() + "/" + entity->GetName();
            // The player is told apart by identity, not by name, so another entity called "Player"
            // would still be reported.
            if (entity.Get() != player.Get() && entity->GetTags().HasTag(k_DoorOpenerTag))
                findings.push_back(path + ": carries tag 9, which only the player may");
            const Handle<CTransform> place = entity->GetComponent<CTransform>();
            if (!place.IsValid())
                continue;
            // The ceiling itself is too high: y -300 is reported, y -300.5 passes.
            if (entity->GetTags().HasTag(k_DeathPlaneTag) && place->GetWorldPosition().y >= k_DeathPlaneCeiling)
                findings.push_back(path + ": a death plane at y " + std::to_string(place->GetWorldPosition().y) +
                                   ", not below -300");
            // Only checkpoints in the gameplay space compete, since the order they are held
            // against below is that of this space.
            if (entity->GetComponent("CCheckpoint").IsValid() && playerPlace.IsValid() &&
                space.Get() == gameplay.Get())
            {
                const ZRV_Math::Vector3 d = place->GetWorldPosition() - playerPlace->GetWorldPosition();
                // The squared distance is enough for finding the nearest and saves the root: an
                // offset of (3, 0, 4) gives 25, one of (0, 0, 6) gives 36, so the first is nearer.
                // On a tie the checkpoint met first stays.
                const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
                if (startCheckpoint.empty() || distance < startDistance)
                {
                    startCheckpoint = entity->GetName();
                    startDistance = distance;
                }
            }
        }
    }
    // A level without a checkpoint in the gameplay space gives no finding here.
    if (!startCheckpoint.empty())
    {
        // The newest checkpoint in entity order is the active one at the start.
        const std::vector<std::string> order = EntityOrder(tree, "Gameplay");
        std::string last;
        // Each hit overwrites the one before, so last ends as the final checkpoint in the file's
        // order. Names the loaded space does not know are skipped.
        for (const std::string& name : order)
        {
            const Handle<Entity> entity = gameplay->GetEntity(name);
            if (entity.IsValid() && entity->GetComponent("CCheckpoint").IsValid())
                last = name;
        }
        // With checkpoints in the order "Start", "Mid", "End" and the player nearest to "Start",
        // last is "End" and the level is reported. It passes once "Start" comes after the other
        // two in the file.
        if (last != startCheckpoint)
            findings.push_back(file + ":Gameplay/" + startCheckpoint + ": the start checkpoint is not the last (\"" +
                               last + "\" is)");
    }
    return findings;
}
}
