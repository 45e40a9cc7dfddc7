/*
 * Runs the real providers, core and renderer on scene files in a temporary resource folder, and
 * checks that what loads, what is refused and what is reported all agree. The fixture writes small
 * textures, models, materials and archetypes, some of them broken on purpose, then starts the
 * program's parts in their normal order. Tests load or save scenes through Core, look the results
 * up in the registry and search captured output for the messages. Stop and Start together give a
 * test a fresh registry in the middle of its run.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "DdsWriter.h"
#include "Rendering/Rendering.h"
#include "ResourceRoot.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZrvFormat.h"
#include "BuiltInAssets.h"
#include "Shapes.h"

namespace Vireo::Test
{
namespace AG = AssetGenerator;

namespace
{
// The scene mixes good entries with ones that have to fail: "secret" climbs out of the root, and
// the "broken" material and "Broken" archetype name files that SetUp writes with members missing.
// "crate again" names the same file as "crate", has no id and carries an unknown member, and is
// still expected to load. The string is raw, so each double backslash reaches the JSON reader as
// an escaped single one.
const char* const k_Scene = R"({
  "Resources": {
    "Texture": [
      { "ResourceId": "00000000-0000-0000-0000-0000000000a1", "ResourceFile": "resources\\textures\\wall.dds", "ResourceName": "wall" },
      { "ResourceId": "00000000-0000-0000-0000-0000000000a2", "ResourceFile": "resources\\..\\secret.dds", "ResourceName": "secret" }
    ],
    "Material": [
      { "ResourceId": "00000000-0000-0000-0000-0000000000b1", "ResourceFile": "resources\\materials\\wall.material", "ResourceName": "wall" },
      { "ResourceId": "00000000-0000-0000-0000-0000000000b2", "ResourceFile": "resources\\materials\\broken.material", "ResourceName": "broken" }
    ],
    "Model": [
      { "ResourceId": "00000000-0000-0000-0000-0000000000c1", "ResourceFile": "resources\\models\\crate.zrv", "ResourceName": "crate" },
      { "ResourceFile": "resources\\models\\crate.zrv", "ResourceName": "crate again", "Extra": 1 }
    ],
    "Archetype": [
      { "ResourceId": "00000000-0000-0000-0000-0000000000d1", "ResourceFile": "resources\\archetypes\\Crate.archetype", "ResourceName": "Crate" },
      { "ResourceId": "00000000-0000-0000-0000-0000000000d2", "ResourceFile": "resources\\archetypes\\Broken.archetype", "ResourceName": "Broken" }
    ]
  },
  "Spaces": { "Gameplay": { "Entities": [ { "__serialized": { "EntityName": "Thing" }, "__object": { "Components": [ "CTransform" ] } } ] } }
})";

// A 4 by 4 image of one color, enough for a texture the real loader accepts. EXPECT is used
// because gtest's fatal ASSERT returns without a value and does not compile in a function that
// returns a string.
std::string Dds()
{
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteDds(AG::SolidImage(4, 4, 0xFFFFFFFFu), AG::DdsOptions(), bytes, error)) << error;
    return bytes;
}

// A cube whose one material is called "crate". The scene test relies on both: the material key
// comes back as "crate", and six faces of two triangles give a polygon count of 12.
std::string Crate()
{
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteStaticModel(AG::MakeCube(1.0f, AG::DefaultMaterial("crate")), bytes, error)) << error;
    return bytes;
}

// The three texts that identify a resource in a saved scene. The same form is filled from the
// registry after reloading, so the two sides can be compared directly.
struct Entry
{
    std::string id, file, name;
    bool operator==(const Entry& other) const = default;
};

// gtest finds this by its name and prints readable entries when a comparison fails.
void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << "{" << entry.id << ", " << entry.file << ", " << entry.name << "}";
}

// The start-up's default resources get fresh ids each run: only the scene's own are compared.
bool IsDefault(const Entry& entry)
{
    // Recognized by the folder in the path, with backslashes as the registry stores it.
    return entry.file.find("\\default\\") != std::string::npos;
}

// Reads one kind's array from a saved scene and keeps its order. Each element needs all three
// members, because the results of FindChild are used without a check.
std::vector<Entry> Entries(const Object& group)
{
    std::vector<Entry> entries;
    for (auto element = group.ArrayBegin(); element != group.ArrayEnd(); ++element)
    {
        const Entry entry{element->FindChild(CStrRef("ResourceId"))->GetValue().GetString(),
                          element->FindChild(CStrRef("ResourceFile"))->GetValue().GetString(),
                          element->FindChild(CStrRef("ResourceName"))->GetValue().GetString()};
        if (!IsDefault(entry))
            entries.push_back(entry);
    }
    return entries;
}
}

class SceneResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer has to be up first: Start hands its render API to the graphics provider.
        ASSERT_TRUE(Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr));
        // Creating the root also changes the working folder, which is why the relative paths from
        // here on, such as "resources/test.scene", lead into the temporary folder.
        root.emplace("scene");
        // Linked before Start, because the core loads its default resources while it starts up.
        for (const char* folder : {"models/default", "textures/default", "materials/default"})
            root->LinkFromBuild(folder);
        root->Write("textures/wall.dds", Dds());
        root->Write("models/crate.zrv", Crate());
        // The complete material: its diffuse map names the texture by the same name the scene
        // uses, so both should lead to one object.
        root->Write("materials/wall.material",
                    R"({ "PhongMaterial": { "Opacity": 0.5,
                         "DiffuseMap": { "ResourceFile": "resources\\textures\\wall.dds", "ResourceName": "wall" },
                         "NormalMap": { "ResourceFile": "", "ResourceName": "" },
                         "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })");
        // Lacks the map members that wall.material has, which is what makes the load fail.
        root->Write("materials/broken.material", R"({ "PhongMaterial": { "Opacity": 0.5 } })");
        root->Write("archetypes/Crate.archetype",
                    R"({ "Name": "Crate", "Tags": { "Tags": [] }, "Components": [ "CTransform" ], "Children": [] })");
        // Lacks the Tags and Children members that Crate.archetype has.
        root->Write("archetypes/Broken.archetype", R"({ "Name": "Broken", "Components": [] })");
        root->Write("test.scene", k_Scene);
        Start();
    }
    void TearDown() override
    {
        // Takes things down in the reverse of SetUp. The registry still needs the providers to
        // unload, the providers are fixture members that must not stay registered once they are
        // gone, and the renderer goes last because the graphics provider was given its API.
        Stop();
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        root.reset();
        Rendering::Uninitialize();
    }

    // The start-up order of the program: registry, providers, then the core.
    void Start()
    {
        Resources::Initialize(ResourceRoot::Root());
        graphics.Initialize(&Api());
        core.Initialize();
        Core::Initialize();
    }
    static void Stop()
    {
        // The core goes before the registry, the reverse of Start, so the registry is still there
        // while the core shuts down.
        Core::Uninitialize();
        Resources::Uninitialize();
    }
    static ZRV_Engine::RenderAPI& Api() { return *Rendering::GetRenderAPI(); }

    // Optional because making the root has side effects on disk and on the working folder; SetUp
    // and TearDown decide when they happen.
    std::optional<ResourceRoot> root;
    GraphicsResourceProvider graphics;
    CoreResourceProvider core;
};

TEST_F(SceneResourcesTest, SceneLoadsItsResourcesAndRefusesTheBrokenOnesByName)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool loaded = Core::LoadScene("resources/test.scene");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Joined so that a message is found on either stream, and so that a failing check can show all
    // of it.
    const std::string output = ::testing::internal::GetCapturedStdout() + errors;
    ASSERT_TRUE(loaded) << output;
    const Handle<Texture> wall = Resources::Get<Texture>("wall");
    ASSERT_TRUE(wall.IsValid());
    EXPECT_TRUE(wall->IsLoaded());
    const Handle<PhongMaterial> material = Resources::Get<PhongMaterial>("wall");
    ASSERT_TRUE(material.IsValid());
    // The same object, not an equal copy: the material's map entry was resolved through the
    // registry by the name "wall".
    EXPECT_EQ(wall.Get(), material->GetDiffuseMap().Get());
    EXPECT_EQ(0.5f, material->GetOpacity());
    const Handle<Model> crate = Resources::Get<Model>("crate");
    ASSERT_TRUE(crate.IsValid());
    EXPECT_EQ(std::vector<std::string>{"crate"}, crate->GetMaterialKeys());
    EXPECT_EQ(12u, crate->GetPolyCount());
    EXPECT_TRUE(Resources::GetArchetypeByName("Crate").IsValid());
    EXPECT_TRUE(Core::GetSpace("Gameplay").IsValid());

    // The scene as a whole loads although these three fail; each is simply missing from the
    // registry.
    EXPECT_FALSE(Resources::Get(ResourceType::Texture, "secret").IsValid());
    EXPECT_FALSE(Resources::Get(ResourceType::Material, "broken").IsValid());
    EXPECT_FALSE(Resources::Get(ResourceType::Archetype, "Broken").IsValid());
    // A second name for the same file is a resource of its own, with a fresh id.
    const Handle<Model> again = Resources::Get<Model>("crate again");
    ASSERT_TRUE(again.IsValid());
    EXPECT_NE(crate.Get(), again.Get());
    EXPECT_NE(crate->GetId(), again->GetId());
    // Each refused file has to appear in the output with its path, so that the author of the scene
    // can find it.
    for (const char* named : {"resources\\..\\secret.dds", "resources\\materials\\broken.material",
                              "resources\\archetypes\\Broken.archetype"})
        EXPECT_NE(std::string::npos, output.find(named)) << named << "\n" << output;
}

TEST_F(SceneResourcesTest, SavedSceneListsTheKindsInValueOrderAndLoadsIntoAFreshRegistry)
{
    ASSERT_TRUE(Core::LoadScene("resources/test.scene"));
    ASSERT_TRUE(Core::SaveScene("resources/saved.scene"));
    Object saved;
    ASSERT_TRUE(JSONSerializer::DeserializeObject(saved, "resources/saved.scene"));
    // A reference into saved, which therefore has to stay alive and unchanged while groups is
    // used.
    const Object& groups = saved.FindChild(CStrRef("Resources"))->GetValue();
    // In the order of the ResourceType values, so one index serves for this list, the saved groups
    // and the loop over kinds further down.
    const char* const kinds[] = {"Animation", "Texture", "Material", "Model", "ParticleEmitter", "Skeleton", "Archetype"};
    ASSERT_EQ(7u, groups.GetNumChildren());
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(kinds[i], groups.GetChild(i).GetName());
    const std::vector<Entry> archetypes = Entries(groups.GetChild(6).GetValue());
    ASSERT_EQ(1u, archetypes.size());
    // The expected id goes through UniqueId and AsString, so the test does not depend on how the
    // id's text was written in the scene.
    UniqueId crateId(0);
    ASSERT_TRUE(crateId.FromString("00000000-0000-0000-0000-0000000000d1"));
    EXPECT_EQ((Entry{crateId.AsString(), "resources\\archetypes\\Crate.archetype", "Crate"}), archetypes[0]);
    std::vector<std::vector<Entry>> before;
    for (unsigned i = 0; i < 7; ++i)
        before.push_back(Entries(groups.GetChild(i).GetValue()));
    // Index 3 is Model, with "crate" and "crate again"; index 1 is Texture, with "wall" alone,
    // since the refused "secret" is not saved. Default resources are already filtered out by
    // Entries.
    EXPECT_EQ(2u, before[3].size());
    EXPECT_EQ(1u, before[1].size());

    // A full restart, so what is found afterwards comes from the saved file and from the start-up,
    // not from the first load.
    Stop();
    Start();
    ASSERT_TRUE(Core::LoadScene("resources/saved.scene"));
    for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
    {
        SCOPED_TRACE(kinds[kind]);
        std::vector<Entry> after;
        for (const Handle<Resource>& resource : Resources::GetResources(static_cast<ResourceType>(kind)))
        {
            const Entry entry{resource->GetId().AsString(), resource->GetResourceFile(), resource->GetResourceName()};
            if (!IsDefault(entry))
                after.push_back(entry);
        }
        // Compared element by element, so besides ids, paths and names the order has to agree too:
        // the saved order must equal the registry's listing.
        EXPECT_EQ(before[kind], after);
    }
    const Handle<PhongMaterial> material = Resources::Get<PhongMaterial>("wall");
    ASSERT_TRUE(material.IsValid());
    // The link from material to texture has to survive the round trip as well, not just the two
    // entries.
    EXPECT_EQ("wall", material->GetDiffuseMap()->GetResourceName());
}

TEST_F(SceneResourcesTest, DefaultResourcesLoadOnTheRealRegistry)
{
    // No scene is loaded here: start-up alone has to provide these resources, through the linked
    // default folders.
    const Handle<PhongMaterial> phong = Resources::Get<PhongMaterial>("default_phong");
    ASSERT_TRUE(phong.IsValid());
    EXPECT_EQ(ZRV_Math::Vector3(1, 1, 1), phong->GetDiffuse());
    ASSERT_TRUE(phong->GetDiffuseMap().IsValid());
    EXPECT_TRUE(phong->GetDiffuseMap()->IsLoaded());
    // The map's path is the joined form with backslashes, and keeps the file's case as it was
    // given.
    EXPECT_EQ("resources\\textures\\default\\DefaultModelTexture.DDS", phong->GetDiffuseMap()->GetTextureFile());
    for (const char* model : {"default_capsule", "default_cone", "default_cube", "default_sphere"})
        EXPECT_TRUE(Resources::Get<Model>(model).IsValid()) << model;
}

// The game names its title scene "Titlescreen.scene" and the file is TitleScreen.scene: below
// the root a name is found whatever its case, resources named in another case load, a path
// leaving the root is still refused and a missing file is reported as it was written.
TEST_F(SceneResourcesTest, WrongCaseNamesBelowTheRootLoadWhatTheyName)
{
    // Written on disk as textures/wall.dds, the first texture is named here with a different case
    // in folder and file. The second one leaves the root and comes back through "Resources", which
    // has to be refused even though the path would end at an existing file.
    root->Write("scenes/TitleScreen.scene", R"({
      "Resources": { "Texture": [
        { "ResourceFile": "resources\\TEXTURES\\Wall.DDS", "ResourceName": "wall" },
        { "ResourceFile": "resources\\..\\Resources\\textures\\wall.dds", "ResourceName": "escaped" } ] },
      "Spaces": { "Title": { "Entities": [ { "__serialized": { "EntityName": "Logo" }, "__object": { "Components": [ "CTransform" ] } } ] } }
    })");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The requested name also has doubled slashes and a lower-case s where the file has a capital
    // one; both must be bridged.
    const bool loaded = Core::LoadScene("resources//scenes//Titlescreen.scene");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const std::string output = ::testing::internal::GetCapturedStdout() + errors;
    // Refusals are errors, said where every other load error is.
    EXPECT_NE(errors.find("leaves the resource root"), std::string::npos) << errors;
    ASSERT_TRUE(loaded) << output;
    ASSERT_TRUE(Resources::Get<Texture>("wall").IsValid());
    EXPECT_TRUE(Resources::Get<Texture>("wall")->IsLoaded());
    EXPECT_FALSE(Resources::Get<Texture>("escaped").IsValid());
    const std::size_t refused = output.find("leaves the resource root");
    ASSERT_NE(refused, std::string::npos) << output;
    // The refusal names the scene that asked for the file.
    const std::size_t lineStart = output.rfind('\n', refused);
    EXPECT_NE(output.substr(lineStart == std::string::npos ? 0 : lineStart, refused).find("Titlescreen.scene"),
              std::string::npos)
        << output;

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Core::LoadScene("resources/Scenes/Nowhere.Scene"));
    // The streams are joined because only the wording matters here: the path has to appear with
    // the case it was asked with.
    const std::string missing = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(missing.find("resources/Scenes/Nowhere.Scene"), std::string::npos) << missing;
}

// With the registry running, a model's texture names follow the resources' path rule:
// a name outside the root is reported with the model file and never read, even when the
// file is there; one inside loads.
TEST_F(SceneResourcesTest, AModelsTexturesOutsideTheRootAreNotRead)
{
    // Relative to the working folder, so this lies beside "resources/" and not in it. The file
    // really exists, which shows that a refusal comes from the rule and not from a failed read.
    std::filesystem::create_directories("outside");
    std::ofstream("outside/wall.dds", std::ios::binary) << Dds();
    AG::Material material = AG::DefaultMaterial("Fenced");
    // One map inside the root and one outside it, in the same material. The checks below use the
    // names without the leading question mark.
    material.diffuseMap = "?resources\\textures\\wall.dds";
    material.normalMap = "?outside\\wall.dds";
    std::string bytes, error;
    ASSERT_TRUE(AG::WriteStaticModel(AG::MakeCube(1.0f, material), bytes, error)) << error;
    root->Write("models/fenced.zrv", bytes);
    testing::internal::CaptureStderr();
    const Handle<Model> model = Resources::Load<Model>("fenced.zrv", "fenced", false, UniqueId::Generate());
    const std::string printed = testing::internal::GetCapturedStderr();
    // A refused texture does not fail the model; it is only reported and left out.
    ASSERT_TRUE(model.IsValid()) << printed;
    // The text searched for runs from the model's file name to the texture's, so both have to
    // stand together in one message.
    EXPECT_NE(printed.find("fenced.zrv\": texture \"outside\\wall.dds\""), std::string::npos) << printed;
    // Asks the renderer's own texture store rather than the registry, since a texture read
    // directly by the model loader would show up there.
    ZRV_CORE::ResourceManager& textures = *ZRV_CORE::RenderSystem::GetResourceManager();
    EXPECT_EQ(textures.GetTexture("outside\\wall.dds"), nullptr);
    EXPECT_NE(textures.GetTexture("resources\\textures\\wall.dds"), nullptr);
}

// A scene naming a missing model, a missing archetype and itself: each is said once on
// stderr with the scene, the entity using the missing model adds no second report, and
// the rest of the scene loads.
TEST_F(SceneResourcesTest, MissingFilesAndTheSceneItselfAreSaidOnceWithTheScene)
{
    // The scene names itself three times, spelled differently: with the exact name, with another
    // case and with a "." step. All three have to be recognized as the same file. The missing
    // model is named twice, once in the resource list and once by the entity's CModel component.
    root->Write("scenes/Holes.scene", R"({
      "Resources": {
        "Material": [ { "ResourceFile": "resources\\scenes\\Holes.scene", "ResourceName": "itself" } ],
        "Model": [ { "ResourceFile": "resources\\models\\gone.zrv", "ResourceName": "gone" },
                   { "ResourceFile": "resources\\Scenes\\holes.scene", "ResourceName": "itself" },
                   { "ResourceFile": "resources\\models\\crate.zrv", "ResourceName": "crate" } ],
        "Archetype": [ { "ResourceFile": "resources\\archetypes\\Gone.archetype", "ResourceName": "Gone" },
                       { "ResourceFile": "resources\\scenes\\.\\Holes.scene", "ResourceName": "itself" } ] },
      "Spaces": { "Yard": { "Entities": [ { "__serialized": { "EntityName": "Box" }, "__object": { "Components": [ "CTransform",
        { "__serialized": { "ComponentId": "00000000-0000-0000-0000-0000000000e1", "ComponentType": "CModel" },
          "__object": { "Model": { "ResourceFile": "resources\\models\\gone.zrv", "ResourceName": "gone" } } } ] } } ] } }
    })");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool loaded = Core::LoadScene("resources/scenes/Holes.scene");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const std::string output = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << output << errors;
    EXPECT_TRUE(Resources::Get<Model>("crate").IsValid());
    ASSERT_TRUE(Core::GetSpace("Yard").IsValid());

    std::vector<std::string> lines;
    // Splits the output into lines so that messages can be counted. A last line without a line
    // break ends at the size of the text; start then moves past it and the loop stops.
    for (std::size_t start = 0, end; start < errors.size(); start = end + 1)
    {
        end = errors.find('\n', start);
        end = end == std::string::npos ? errors.size() : end;
        lines.push_back(errors.substr(start, end - start));
    }
    // Counts lines that hold both texts. An empty second text is found in any line, so count(a,
    // "") counts the lines with a alone.
    const auto count = [&](const std::string& a, const std::string& b) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    };
    const std::string scene = "resources/scenes/Holes.scene";
    // Exactly one line, although both the resource list and the component ask for the model.
    EXPECT_EQ(1, count("models\\gone.zrv", scene)) << errors;
    // At most the reader's reason beside that line.
    EXPECT_GE(2, count("models\\gone.zrv", "")) << errors;
    EXPECT_EQ(1, count("archetypes\\Gone.archetype", scene)) << errors;
    // Quoting kind and name tells the three self-references apart, as each one is to be reported
    // by itself.
    for (const char* kind : {"Material 'itself'", "Model 'itself'", "Archetype 'itself'"})
        EXPECT_EQ(1, count(kind, "names the scene itself")) << kind << "\n" << errors;
    // The scene is never read as one of its own resources.
    for (ResourceType kind : {ResourceType::Material, ResourceType::Model, ResourceType::Archetype})
        EXPECT_FALSE(Resources::Get(kind, "itself").IsValid());
    EXPECT_EQ(output.find("Holes.scene'"), std::string::npos) << output;

    // The next scene load tries the file again: it is there now.
    root->Write("models/gone.zrv", Crate());
    ::testing::internal::CaptureStderr();
    // A failed load is remembered only while that scene loads. If the memory lasted longer, the
    // file written just before would not be noticed and "gone" would stay missing.
    ASSERT_TRUE(Core::LoadScene("resources/scenes/Holes.scene"));
    const std::string again = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Resources::Get<Model>("gone").IsValid()) << again;
}

// A texture a material could not load is tried again when the material is reloaded.
TEST_F(SceneResourcesTest, AReloadedMaterialTriesItsMissingTextureAgain)
{
    // The material is complete, but late.dds does not exist yet. Only the texture is missing, so
    // the material itself is expected to load.
    root->Write("materials/late.material",
                R"({ "PhongMaterial": { "Opacity": 0.5,
                     "DiffuseMap": { "ResourceFile": "resources\\textures\\late.dds", "ResourceName": "late" },
                     "NormalMap": { "ResourceFile": "", "ResourceName": "" },
                     "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })");
    // The scene lists the material but not the texture, so the texture can only be asked for
    // through the material's map entry.
    root->Write("scenes/Late.scene", R"({
      "Resources": { "Material": [ { "ResourceFile": "resources\\materials\\late.material", "ResourceName": "late" } ] },
      "Spaces": { "Yard": { "Entities": [ { "__serialized": { "EntityName": "Box" }, "__object": { "Components": [ "CTransform" ] } } ] } }
    })");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Core::LoadScene("resources/scenes/Late.scene"));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const Handle<PhongMaterial> material = Resources::Get<PhongMaterial>("late");
    // The handle is kept across the reload below, which has to update this same object.
    ASSERT_TRUE(material.IsValid()) << errors;
    EXPECT_FALSE(Resources::Get<Texture>("late").IsValid()) << errors;

    // Puts the texture where the material's entry expects it; nothing is looked for again until
    // the reload.
    root->Write("textures/late.dds", Dds());
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Resources::Reload(material));
    const std::string again = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Resources::Get<Texture>("late").IsValid()) << again;
    // Being in the registry is not enough: the reloaded material has to hold that very texture in
    // its diffuse map.
    EXPECT_EQ(Resources::Get<Texture>("late").Get(), material->GetDiffuseMap().Get());
}
}
