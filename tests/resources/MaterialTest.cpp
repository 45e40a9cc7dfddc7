/*
 * Drives material JSON files through the Resources registry and checks what comes back from
 * loading, reloading, saving and copying. A test writes text under the resource root.
 * Resources::Load then hands the path to MaterialFileProvider, whose LoadMaterialFile call builds
 * the material and asks the registry for its textures. Those texture requests end in
 * RecordingProvider, whose call list shows which paths were really loaded. SetUp has to install
 * both providers before a load, and a few tests call LoadMaterialFile directly to get at its raw
 * result and its messages.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Resources/Core_Material.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "RecordingProvider.h"
#include "Reflection/Class.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"
#include "ResourceRoot.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

using ZRV_Math::Vector3;

namespace Vireo::Test
{
namespace
{
// Materials read through the registry as the graphics provider reads them.
class MaterialFileProvider : public IResourceProvider
{
    // The type is ignored because the fixture installs this provider for materials. A null second
    // argument makes LoadMaterialFile build a new material, while ReloadResource passes an
    // existing one to be filled in place. A null result becomes an empty handle, which callers see
    // as a failed load.
    Handle<Resource> LoadResource(ResourceType, const std::string& path) override
    {
        Material* material = LoadMaterialFile(path.c_str(), nullptr);
        if (material == nullptr)
            return Handle<Resource>();
        // The handle carries the matching deleter, so the material is freed when the handle is
        // destroyed. Tests that take a raw pointer from LoadMaterialFile have to call the same
        // deleter themselves.
        return Handle<Material>(material, &_internal::_handle_material_deleter);
    }
    bool UnloadResource(const Handle<Resource>& resource) override
    {
        // The parameter is const, so the destroying call goes through a local copy of the handle.
        Handle<Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Handle<Resource>& resource) override
    {
        // The cast gives null for a resource that is no material, and the && then stops before the
        // pointer is used. The file read again is the one the material remembers, not a path from
        // the caller.
        auto* material = dynamic_cast<Material*>(resource.Get());
        return material != nullptr && LoadMaterialFile(material->GetResourceFile().c_str(), material) != nullptr;
    }
};

// Doubles backslashes, since a single one starts an escape in JSON: a\b is written as a\\b and
// reads back as a\b. Quotes and control characters pass through as they are, so callers must not
// use them.
std::string JsonText(const char* text)
{
    std::string escaped;
    for (const char* c = text; *c != 0; ++c)
        escaped += *c == '\\' ? std::string("\\\\") : std::string(1, *c);
    return escaped;
}

// Builds the object a map member holds. Map("d.dds", "d") gives { "ResourceFile": "d.dds",
// "ResourceName": "d" }, and two empty texts give the form of an unset map.
std::string Map(const char* file, const char* name)
{
    return std::string(R"({ "ResourceFile": ")") + JsonText(file) + R"(", "ResourceName": ")" + JsonText(name) +
           R"(" })";
}

// A Phong file with the three maps a file must name.
std::string RequiredOnly(const std::string& extra = "")
{
    // The extra text lands directly before "DiffuseMap", so it must be empty or end with a comma,
    // as in "Opacity": 0.5, followed by a space.
    return R"({ "PhongMaterial": { )" + extra + R"("DiffuseMap": )" + Map("d.dds", "d") +
           R"(, "NormalMap": )" + Map("n.dds", "n") + R"(, "EmissiveMap": )" + Map("e.dds", "e") + " } }";
}

// Names all eleven members that a save writes. The fractions are sums of powers of two, so the
// tests can compare floats exactly. RoughnessMap has a bare file name to show the folder being
// added, and MetallicMap is present but unset. The raw string keeps both backslashes, which JSON
// reads as one.
const char* const k_Full = R"({ "PhongMaterial": {
  "Opacity": 0.25, "Roughness": 0.75, "Metallic": 0.5, "EmissiveIntensity": 3,
  "DiffuseMap": { "ResourceFile": "resources\\textures\\wall.dds", "ResourceName": "wall" },
  "NormalMap": { "ResourceFile": "resources\\textures\\wall_n.dds", "ResourceName": "wall_n" },
  "RoughnessMap": { "ResourceFile": "rough.dds", "ResourceName": "rough" },
  "MetallicMap": { "ResourceFile": "", "ResourceName": "" },
  "EmissiveMap": { "ResourceFile": "resources\\textures\\glow.dds", "ResourceName": "glow" },
  "Diffuse": { "x": 0.5, "y": 0.25, "z": 1 },
  "Emissive": { "x": 0, "y": 0.5, "z": 0 } } })";
}

// Gives each test its own resource root, texture recorder and material provider, with the registry
// set up around them.
class MaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::Initialize(ResourceRoot::Root());
        Resources::SetDirectory(ResourceType::Texture, "textures\\");
        // Root and directory together make up the path a material reports, such as
        // resources\materials\plain.material.
        Resources::SetDirectory(ResourceType::Material, "materials\\");
        textures.InstallFor({ResourceType::Texture});
        Resources::SetProvider(ResourceType::Material, &materials);
    }
    void TearDown() override
    {
        // The providers are members of the fixture, and GoogleTest calls TearDown before
        // destroying it, so they are still alive while the registry shuts down.
        Resources::Uninitialize();
        RecordingProvider::RemoveAll();
    }

    // Writes the file under materials\ and loads it through the registry.
    Handle<Material> Load(const std::string& file, const std::string& text)
    {
        // The file name doubles as the resource name, so tests can expect a name such as
        // "reload.material" and must unload a material before loading the same name afresh.
        root.Write("materials/" + file, text);
        return Resources::Load<Material>(file, file, false, UniqueId::Generate());
    }
    Handle<PhongMaterial> LoadPhong(const std::string& file, const std::string& text)
    {
        // A failed load and a material of another kind both end as an invalid handle, so callers
        // assert IsValid before using it.
        return Load(file, text).DynamicCast<PhongMaterial>();
    }

    // Declared first, so it is constructed before the providers and destroyed after them.
    ResourceRoot root{"materials"};
    RecordingProvider textures;
    MaterialFileProvider materials;
};

// Members the file leaves out keep what the constructor set. Both colours are white here, and
// opacity and emissive intensity are 1.
TEST_F(MaterialTest, OnlyTheRequiredMapsGiveTheConstructorDefaults)
{
    const Handle<PhongMaterial> material = LoadPhong("plain.material", RequiredOnly());
    ASSERT_TRUE(material.IsValid());
    EXPECT_EQ(Vector3(1, 1, 1), material->GetDiffuse());
    EXPECT_EQ(Vector3(1, 1, 1), material->GetEmissive());
    EXPECT_EQ(1.0f, material->GetOpacity());
    EXPECT_EQ(0.0f, material->GetRoughness());
    EXPECT_EQ(0.0f, material->GetMetallic());
    EXPECT_EQ(1.0f, material->GetEmissiveIntensity());
    EXPECT_TRUE(material->GetDiffuseMap().IsValid());
    EXPECT_TRUE(material->GetNormalMap().IsValid());
    EXPECT_TRUE(material->GetEmissiveMap().IsValid());
    // These two maps may be missing from a file, unlike the three that RequiredOnly writes.
    EXPECT_FALSE(material->GetRoughnessMap().IsValid());
    EXPECT_FALSE(material->GetMetallicMap().IsValid());
    EXPECT_EQ(ResourceType::Material, material->GetResourceType());
    EXPECT_EQ("resources\\materials\\plain.material", material->GetResourceFile());
}

TEST_F(MaterialTest, FullFileGivesItsValuesAndMaps)
{
    const Handle<PhongMaterial> material = LoadPhong("full.material", k_Full);
    ASSERT_TRUE(material.IsValid());
    EXPECT_EQ(Vector3(0.5f, 0.25f, 1), material->GetDiffuse());
    EXPECT_EQ(Vector3(0, 0.5f, 0), material->GetEmissive());
    EXPECT_EQ(0.25f, material->GetOpacity());
    EXPECT_EQ(0.75f, material->GetRoughness());
    EXPECT_EQ(0.5f, material->GetMetallic());
    EXPECT_EQ(3.0f, material->GetEmissiveIntensity());
    EXPECT_EQ("wall", material->GetDiffuseMap()->GetResourceName());
    EXPECT_EQ("resources\\textures\\wall.dds", material->GetDiffuseMap()->GetTextureFile());
    // A bare file name is taken as lying beside the material, so rough.dds gains the folder of
    // full.material.
    EXPECT_EQ("resources\\materials\\rough.dds", material->GetRoughnessMap()->GetResourceFile());
    // An unset map is written as two empty texts and reads back unset.
    EXPECT_FALSE(material->GetMetallicMap().IsValid());
    // A loaded map is registered under its ResourceName, so looking up "glow" finds the very same
    // texture.
    EXPECT_EQ(material->GetEmissiveMap().Get(), Resources::Get<Texture>("glow").Get());
}

TEST_F(MaterialTest, TexturePathsNamingResourcesAreKeptOthersAreBesideTheMaterial)
{
    struct Case
    {
        const char* resourceFile;
        const char* expected;
    };
    const Case cases[] = {
        {"resources\\textures\\start.dds", "resources\\textures\\start.dds"},
        {".\\resources\\textures\\middle.dds", ".\\resources\\textures\\middle.dds"},
        {"Resources\\capital.dds", "resources\\materials\\Resources\\capital.dds"},
        {"plain.dds", "resources\\materials\\plain.dds"},
        {"sub\\nested.dds", "resources\\materials\\sub\\nested.dds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resourceFile);
        // Forgets the previous case's requests, so that front() below is the diffuse map of this
        // one.
        textures.calls.clear();
        // The normal and emissive maps must be present or the file is refused, but two empty texts
        // ask for no texture. Using the path as the texture name keeps the cases from sharing a
        // texture.
        const std::string text = R"({ "PhongMaterial": { "DiffuseMap": )" + Map(c.resourceFile, c.resourceFile) +
                                 R"(, "NormalMap": )" + Map("", "") + R"(, "EmissiveMap": )" + Map("", "") + " } }";
        const Handle<PhongMaterial> material = LoadPhong(std::string("case.material"), text);
        ASSERT_TRUE(material.IsValid());
        // Must stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(textures.calls.empty());
        EXPECT_EQ(c.expected, textures.calls.front().path);
        EXPECT_EQ(c.expected, material->GetDiffuseMap()->GetTextureFile());
        // The next case loads under the same name, so this material has to leave the registry
        // first.
        Resources::Unload(material);
        Resources::Flush(ResourceType::Texture);
    }
}

// The material's folder is whatever stands before the last backslash. A path written with forward
// slashes has none, so nothing is put in front of loose.dds.
TEST_F(MaterialTest, MaterialPathWithoutBackslashPrefixesNothing)
{
    root.Write("materials/slashes.material", R"({ "PhongMaterial": { "DiffuseMap": )" +
                                                 Map("resources\\textures\\kept.dds", "kept") + R"(, "NormalMap": )" +
                                                 Map("loose.dds", "loose") + R"(, "EmissiveMap": )" + Map("", "") +
                                                 " } }");
    ::testing::internal::CaptureStdout();
    // Called directly so that the path reaches the loader with its forward slashes, without the
    // registry's own directory added.
    Material* material = LoadMaterialFile("resources/materials/slashes.material", nullptr);
    const std::string output = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, material);
    // "loose.dds" alone is no path under the root: refused, and the reader names its file.
    EXPECT_NE(std::string::npos, output.find("'loose.dds'")) << output;
    EXPECT_NE(std::string::npos, output.find("resources/materials/slashes.material")) << output;
    // A texture that cannot be loaded leaves its map empty and does not fail the material. The
    // file's root member is PhongMaterial, so the static cast is valid.
    EXPECT_FALSE(static_cast<PhongMaterial*>(material)->GetNormalMap().IsValid());
    // The refused path is turned away before it reaches the texture provider, so just the kept one
    // is recorded.
    EXPECT_EQ(std::vector<std::string>({"resources\\textures\\kept.dds"}), textures.PathsOf("load"));
    // No handle owns this pointer, so the test frees it.
    _internal::_handle_material_deleter(material);
}

TEST_F(MaterialTest, LongPathsKeepTheirWholeFolder)
{
    const std::string folder = std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" + std::string(100, 'c');
    std::string onDisk = folder;
    // The file is written with forward slashes, while the registry is asked with backslashes.
    for (char& c : onDisk)
        c = c == '\\' ? '/' : c;
    root.Write("materials/" + onDisk + "/long.material", RequiredOnly());
    const Handle<PhongMaterial> material =
        Resources::Load<PhongMaterial>(folder + "\\long.material", "long", false, UniqueId::Generate());
    ASSERT_TRUE(material.IsValid());
    const std::string expected = "resources\\materials\\" + folder + "\\d.dds";
    // Guards the test itself: were the names shortened, it would no longer prove anything about
    // long paths.
    ASSERT_GT(expected.size(), 300u);
    EXPECT_EQ(expected, material->GetDiffuseMap()->GetTextureFile());
}

TEST_F(MaterialTest, FilesSharingATextureNameShareOneTexture)
{
    const Handle<PhongMaterial> first = LoadPhong("first.material", RequiredOnly());
    const std::string other = R"({ "PhongMaterial": { "DiffuseMap": )" + Map("elsewhere.dds", "d") +
                              R"(, "NormalMap": )" + Map("n.dds", "n") + R"(, "EmissiveMap": )" + Map("e.dds", "e") +
                              " } }";
    const Handle<PhongMaterial> second = LoadPhong("second.material", other);
    ASSERT_TRUE(second.IsValid());
    EXPECT_EQ(first->GetDiffuseMap().Get(), second->GetDiffuseMap().Get());
    // Searches for part of the path, because a load would have recorded the file with the
    // material's folder in front.
    for (const std::string& path : textures.PathsOf("load"))
        EXPECT_EQ(std::string::npos, path.find("elsewhere"));
}

// The first member of the root object decides the kind of material. Here it is
// MeshEffectsMaterial, so the PhongMaterial member after it has no effect.
TEST_F(MaterialTest, OnlyTheFirstRootMemberIsRead)
{
    const std::string twoMembers =
        R"({ "MeshEffectsMaterial": { "FaceDisplacement": 2 }, "PhongMaterial": { "Opacity": 0.5 } })";
    const Handle<Material> material = Load("two.material", twoMembers);
    ASSERT_TRUE(material.IsValid());
    const Handle<MeshEffectsMaterial> meshEffects = material.DynamicCast<MeshEffectsMaterial>();
    ASSERT_TRUE(meshEffects.IsValid());
    EXPECT_EQ(2.0f, meshEffects->GetFaceDisplacement());
}

// A first member called Texture or Material gives null without a word, while a name of no known
// type also prints a message with the path.
TEST_F(MaterialTest, FirstMemberNamingNoMaterialKind)
{
    struct Case
    {
        const char* text;
        bool message;
    };
    const Case cases[] = {
        {R"({ "Texture": {} })", false},
        {R"({ "Material": {} })", false},
        {R"({ "NoSuchType": {} })", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string path = root.Write("materials/kind.material", c.text);
        ::testing::internal::CaptureStdout();
        // The direct call keeps the registry out of it, so each round reads the newly written text
        // and the output can be compared whole.
        Material* material = LoadMaterialFile("resources\\materials\\kind.material", nullptr);
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, material);
        if (c.message)
            EXPECT_EQ("Attempting to load invalid material file 'resources\\materials\\kind.material'!\n", output);
        else
            EXPECT_EQ("", output);
    }
}

// One file that parses as JSON but has the wrong shape, with the text its error message must
// contain.
struct MalformedMaterial
{
    // Becomes the last part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* text;
    // The member the message has to name, or "root" where the file has no member to blame.
    const char* member;
};

// MaterialTest already derives from ::testing::Test, so the parameter interface is added on its
// own. TestWithParam would bring in a second Test base.
class MalformedMaterialTest : public MaterialTest, public ::testing::WithParamInterface<MalformedMaterial>
{
};

// The whole file is checked before anything is loaded from it. NoEmissiveMap, for example, has a
// usable DiffuseMap named "a", yet the recorder must stay empty.
TEST_P(MalformedMaterialTest, IsRefusedWithAMessageAndLoadsNoTexture)
{
    ::testing::internal::CaptureStdout();
    const Handle<Material> material = Load("broken.material", GetParam().text);
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(material.IsValid());
    EXPECT_NE(std::string::npos, output.find("resources\\materials\\broken.material")) << output;
    EXPECT_NE(std::string::npos, output.find(GetParam().member)) << output;
    EXPECT_TRUE(textures.calls.empty());
    // A refused file must leave no half-made material behind in the registry.
    EXPECT_TRUE(Resources::GetResources(ResourceType::Material).empty());
}

// OptionalMapWithNumberFile shows that an optional map may be left out but must be well formed
// once it is there. The lambda at the end turns the name field into the test's suffix, so a
// failure reads as EmptyRoot or NoNormalMap instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedMaterialTest,
    ::testing::Values(
        MalformedMaterial{"EmptyRoot", "{}", "root"},
        MalformedMaterial{"ValueNotObject", R"({ "PhongMaterial": 3 })", "PhongMaterial"},
        MalformedMaterial{"NoDiffuseMap",
                          R"({ "PhongMaterial": { "NormalMap": { "ResourceFile": "", "ResourceName": "" },
                                                  "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })",
                          "DiffuseMap"},
        MalformedMaterial{"NoNormalMap",
                          R"({ "PhongMaterial": { "DiffuseMap": { "ResourceFile": "a", "ResourceName": "a" },
                                                  "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })",
                          "NormalMap"},
        MalformedMaterial{"NoEmissiveMap",
                          R"({ "PhongMaterial": { "DiffuseMap": { "ResourceFile": "a", "ResourceName": "a" },
                                                  "NormalMap": { "ResourceFile": "", "ResourceName": "" } } })",
                          "EmissiveMap"},
        MalformedMaterial{"MapWithoutName",
                          R"({ "PhongMaterial": { "DiffuseMap": { "ResourceFile": "a" },
                                                  "NormalMap": { "ResourceFile": "", "ResourceName": "" },
                                                  "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })",
                          "DiffuseMap"},
        MalformedMaterial{"OptionalMapWithNumberFile",
                          R"({ "PhongMaterial": { "DiffuseMap": { "ResourceFile": "a", "ResourceName": "a" },
                                                  "NormalMap": { "ResourceFile": "", "ResourceName": "" },
                                                  "MetallicMap": { "ResourceFile": 4, "ResourceName": "m" },
                                                  "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })",
                          "MetallicMap"},
        MalformedMaterial{"MapNotObject",
                          R"({ "PhongMaterial": { "DiffuseMap": { "ResourceFile": "a", "ResourceName": "a" },
                                                  "NormalMap": "n",
                                                  "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })",
                          "NormalMap"}),
    [](const ::testing::TestParamInfo<MalformedMaterial>& info) { return std::string(info.param.name); });

// Text that is no complete JSON and a file that does not exist both give an invalid handle with
// nothing on stdout, unlike the well-formed but wrong files above, which print a message.
TEST_F(MaterialTest, UnreadableFilesGiveNothingSilently)
{
    // The first 60 characters end among the number members, before either brace is closed.
    root.Write("materials/truncated.material", std::string(k_Full).substr(0, 60));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Resources::Load<Material>("truncated.material", "t", false, UniqueId::Generate()).IsValid());
    EXPECT_FALSE(Resources::Load<Material>("missing.material", "m", false, UniqueId::Generate()).IsValid());
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
}

// A number member of the wrong type costs just that member, with a warning on stderr. A map of the
// wrong type is stricter and refuses the whole file.
TEST_F(MaterialTest, WronglyTypedValuesAreSkippedAndTheRestLoads)
{
    ::testing::internal::CaptureStderr();
    const Handle<PhongMaterial> material =
        LoadPhong("typed.material", RequiredOnly(R"("Opacity": "x", "Roughness": 0.5, )"));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(material.IsValid());
    // The text "x" is skipped, so the constructor's opacity of 1 stays, while the roughness after
    // it is still read.
    EXPECT_EQ(1.0f, material->GetOpacity());
    EXPECT_EQ(0.5f, material->GetRoughness());
    // The warning names the member and the file it is in.
    EXPECT_NE(messages.find("'Opacity'"), std::string::npos) << messages;
    EXPECT_NE(messages.find("typed.material"), std::string::npos) << messages;
}

// The writer saves an unset map as two empty texts: that is no map, not a texture
// read from the material's folder; an empty file with a registered name shares it.
TEST_F(MaterialTest, AMapWithAnEmptyFileIsNoMap)
{
    // DiffuseMap is read first and registers "d", so the emissive map finds that name although its
    // file is empty.
    const Handle<PhongMaterial> material = LoadPhong(
        "unset.material", R"({ "PhongMaterial": { "DiffuseMap": )" + Map("d.dds", "d") + R"(, "NormalMap": )" +
                              Map("", "") + R"(, "EmissiveMap": )" + Map("", "d") + R"(, "MetallicMap": )" +
                              Map("", "") + " } }");
    ASSERT_TRUE(material.IsValid());
    // One request for four map members. The check must stop the test on failure, because calls[0]
    // is read next.
    ASSERT_EQ(textures.calls.size(), 1u);
    EXPECT_EQ("resources\\materials\\d.dds", textures.calls[0].path);
    EXPECT_FALSE(material->GetNormalMap().IsValid());
    EXPECT_FALSE(material->GetMetallicMap().IsValid());
    ASSERT_TRUE(material->GetEmissiveMap().IsValid());
    EXPECT_EQ(material->GetDiffuseMap().Get(), material->GetEmissiveMap().Get());
}

// The reload works on the existing object, so handles to it stay good. Members named in the new
// file are replaced and the others keep their loaded values.
TEST_F(MaterialTest, ReloadFillsTheSameMaterialAndKeepsWhatTheFileNoLongerNames)
{
    const Handle<PhongMaterial> material = LoadPhong("reload.material", k_Full);
    const Handle<Texture> rough = material->GetRoughnessMap();
    const UniqueId id = material->GetId();
    root.Write("materials/reload.material", RequiredOnly(R"("Opacity": 0.5, )"));
    ASSERT_TRUE(Resources::Reload(material));
    EXPECT_EQ(0.5f, material->GetOpacity());
    // Stays at the 0.75 of the first file. A reload that started from a fresh material would give
    // the constructor's 0.
    EXPECT_EQ(0.75f, material->GetRoughness());
    EXPECT_EQ(rough.Get(), material->GetRoughnessMap().Get());
    EXPECT_EQ("d", material->GetDiffuseMap()->GetResourceName());
    // Identity belongs to the registered resource, not to the file text, so id and name survive
    // the reload.
    EXPECT_EQ(id, material->GetId());
    EXPECT_EQ("reload.material", material->GetResourceName());
}

// The three texts fail in different ways: another kind of material, missing required maps, and
// broken JSON.
TEST_F(MaterialTest, RefusedReloadChangesNothing)
{
    const Handle<PhongMaterial> material = LoadPhong("reload.material", k_Full);
    const std::string refused[] = {
        R"({ "MeshEffectsMaterial": { "FaceDisplacement": 2 } })",
        R"({ "PhongMaterial": { "Opacity": 0.5 } })",
        "{ broken",
    };
    for (const std::string& text : refused)
    {
        SCOPED_TRACE(text);
        root.Write("materials/reload.material", text);
        // Drops the requests of the first load, so the check below sees just those a refused
        // reload might make.
        textures.calls.clear();
        EXPECT_FALSE(Resources::Reload(material));
        // The second text offers an opacity of 0.5. Finding 0.25 shows that values are not applied
        // before the required maps have been checked.
        EXPECT_EQ(0.25f, material->GetOpacity());
        EXPECT_EQ("wall", material->GetDiffuseMap()->GetResourceName());
        EXPECT_TRUE(textures.calls.empty());
    }
    // The same refusal the other way round: a mesh effects material does not take in a valid Phong
    // file.
    const Handle<Material> meshEffects = Load("mesh.material", R"({ "MeshEffectsMaterial": { "FaceDisplacement": 2 } })");
    root.Write("materials/mesh.material", RequiredOnly());
    EXPECT_FALSE(Resources::Reload(meshEffects));
    EXPECT_EQ(2.0f, meshEffects.DynamicCast<MeshEffectsMaterial>()->GetFaceDisplacement());
}

TEST_F(MaterialTest, SaveWritesEveryMemberAndUnloadedTexturesAsEmptyTexts)
{
    const Handle<PhongMaterial> material = LoadPhong("full.material", k_Full);
    // The material still has its roughness handle, but once the texture is unloaded the map must
    // be saved like one that was not set.
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "rough"));
    const std::string path = "resources\\materials\\saved.material";
    ASSERT_TRUE(material->Save(path.c_str()));
    // The saved file is read back as plain JSON, so the checks see what was written and not what
    // the material loader makes of it.
    Object saved;
    ASSERT_TRUE(JSONSerializer::DeserializeObject(saved, path.c_str()));
    ASSERT_EQ(1u, saved.GetNumChildren());
    EXPECT_EQ("PhongMaterial", saved.GetChild(0).GetName());
    const Object& values = saved.GetChild(0).GetValue();
    // Four numbers, two colours and five maps. Unset maps are counted too, because the reader
    // needs some of them to be present.
    EXPECT_EQ(11u, values.GetNumChildren());
    const Object& rough = values.FindChild(CStrRef("RoughnessMap"))->GetValue();
    ASSERT_EQ(2u, rough.GetNumChildren());
    EXPECT_EQ("ResourceFile", rough.GetChild(0).GetName());
    EXPECT_EQ("", rough.GetChild(0).GetValue().GetString());
    EXPECT_EQ("ResourceName", rough.GetChild(1).GetName());
    EXPECT_EQ("", rough.GetChild(1).GetValue().GetString());
    const Object& diffuse = values.FindChild(CStrRef("DiffuseMap"))->GetValue();
    EXPECT_EQ("resources\\textures\\wall.dds", diffuse.GetChild(0).GetValue().GetString());
    EXPECT_EQ("wall", diffuse.GetChild(1).GetValue().GetString());
}

// Saving and loading again must give the same values and, since maps are found by texture name,
// the very same texture objects.
TEST_F(MaterialTest, PhongRoundTripGivesEqualValuesAndTheSameTextures)
{
    const Handle<PhongMaterial> material = LoadPhong("full.material", k_Full);
    ASSERT_TRUE(material->Save("resources\\materials\\copy.material"));
    // Taken after the first load, so that a texture load caused by the copy would show as a higher
    // count.
    const std::size_t loadsBefore = textures.PathsOf("load").size();
    const Handle<PhongMaterial> copy =
        Resources::Load<PhongMaterial>("copy.material", "copy", false, UniqueId::Generate());
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(material->GetDiffuse(), copy->GetDiffuse());
    EXPECT_EQ(material->GetEmissive(), copy->GetEmissive());
    EXPECT_EQ(material->GetOpacity(), copy->GetOpacity());
    EXPECT_EQ(material->GetRoughness(), copy->GetRoughness());
    EXPECT_EQ(material->GetMetallic(), copy->GetMetallic());
    EXPECT_EQ(material->GetEmissiveIntensity(), copy->GetEmissiveIntensity());
    for (int index = 0; index < PhongMaterial::k_MapCount; ++index)
        EXPECT_EQ(material->i_Map(index).Get(), copy->i_Map(index).Get()) << PhongMaterial::k_MapNames[index];
    // The unset map (saved as empty texts) asks for nothing now (it used to ask for the
    // material's folder under the empty name); every set one is shared.
    EXPECT_EQ(loadsBefore, textures.PathsOf("load").size());
}

// This kind has no required members: an empty object loads with a displacement of 0. The source is
// a local that was not registered, which shows that Save works without the registry.
TEST_F(MaterialTest, MeshEffectsFilesAndRoundTrip)
{
    const Handle<Material> without = Load("none.material", R"({ "MeshEffectsMaterial": {} })");
    ASSERT_TRUE(without.DynamicCast<MeshEffectsMaterial>().IsValid());
    EXPECT_EQ(0.0f, without.DynamicCast<MeshEffectsMaterial>()->GetFaceDisplacement());
    MeshEffectsMaterial source(2.5f);
    ASSERT_TRUE(source.Save("resources\\materials\\mesh.material"));
    const Handle<MeshEffectsMaterial> loaded =
        Resources::Load<MeshEffectsMaterial>("mesh.material", "mesh", false, UniqueId::Generate());
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(2.5f, loaded->GetFaceDisplacement());
    // The name "mesh" is registered, but as another kind of material, so asking for it as a
    // PhongMaterial gives an invalid handle.
    EXPECT_FALSE(Resources::Get<PhongMaterial>("mesh").IsValid());
}

// Through reflection a map is read and written as a texture name. Setting looks the name up among
// the loaded textures, and an empty name clears the map.
TEST_F(MaterialTest, MapPropertiesGoByTextureName)
{
    // Has to be loaded first, or setting "wall" would find no texture by that name.
    const Handle<Texture> wall = Resources::Load<Texture>("wall.dds", "wall", false, UniqueId::Generate());
    PhongMaterial material;
    const Handle<Class> type = Reflection::GetType("PhongMaterial").DynamicCast<Class>();
    const Handle<MemberProperty> normal = type->GetMemberProperty("NormalMap");
    const Handle<MemberProperty> diffuse = type->GetMemberProperty("DiffuseMap");
    ASSERT_TRUE(normal.IsValid());
    // Refers to the local material itself, so a Set through it shows up in material's own getters.
    const RefVariant self(material);
    EXPECT_EQ("", diffuse->Get(self).GetValue<std::string>());
    ASSERT_TRUE(normal->Set(self, ValVariant(std::string("wall"))));
    EXPECT_EQ(wall.Get(), material.GetNormalMap().Get());
    EXPECT_EQ("wall", normal->Get(self).GetValue<std::string>());
    ASSERT_TRUE(normal->Set(self, ValVariant(std::string(""))));
    EXPECT_FALSE(material.GetNormalMap().IsValid());
    // A texture made at run time has no file: its name is not offered.
    Texture runtime("");
    // With a name given, the missing file is the one reason left for the property to read as
    // empty.
    runtime.i_SetResourceName("runtime");
    // The texture lives on the stack, so the handle gets a deleter that does nothing.
    material.SetDiffuseMap(Handle<Texture>(&runtime, [](Texture*) {}));
    EXPECT_EQ("", diffuse->Get(self).GetValue<std::string>());
}

// A copy takes the values and shares the textures, but has a new id and no name. Assignment takes
// the same values, while the target keeps its id, name and file.
TEST_F(MaterialTest, CopiesAreRuntimeResourcesAndAssignmentKeepsTheTarget)
{
    const Handle<PhongMaterial> material = LoadPhong("full.material", k_Full);
    const PhongMaterial copy(*material);
    EXPECT_NE(material->GetId(), copy.GetId());
    EXPECT_TRUE(copy.IsRuntime());
    EXPECT_EQ("", copy.GetResourceName());
    EXPECT_EQ(material->GetDiffuseMap().Get(), copy.GetDiffuseMap().Get());
    EXPECT_EQ(0.25f, copy.GetOpacity());

    const Handle<PhongMaterial> target = LoadPhong("plain.material", RequiredOnly());
    const UniqueId targetId = target->GetId();
    *target = *material;
    EXPECT_EQ(targetId, target->GetId());
    EXPECT_EQ("plain.material", target->GetResourceName());
    EXPECT_EQ("resources\\materials\\plain.material", target->GetResourceFile());
    // The target's own file left roughness at 0, so 0.75 can have come just from the assignment.
    EXPECT_EQ(0.75f, target->GetRoughness());
    EXPECT_EQ(material->GetEmissiveMap().Get(), target->GetEmissiveMap().Get());

    MeshEffectsMaterial meshEffects(3.5f);
    MeshEffectsMaterial meshCopy(meshEffects);
    // Changing the copy must not reach back into the source, which keeps 3.5.
    meshCopy.SetFaceDisplacement(1.0f);
    EXPECT_EQ(3.5f, meshEffects.GetFaceDisplacement());
    EXPECT_NE(meshEffects.GetId(), meshCopy.GetId());
    EXPECT_TRUE(meshCopy.IsRuntime());
}

// Checks the default material file against its expected values and texture paths.
TEST_F(MaterialTest, DefaultPhongIsMatteWhiteOverTheDefaultTextures)
{
    Material* material = LoadMaterialFile(VIREO_DEFAULT_PHONG, nullptr);
    ASSERT_NE(nullptr, material);
    const auto* phong = dynamic_cast<PhongMaterial*>(material);
    ASSERT_NE(nullptr, phong);
    EXPECT_EQ(Vector3(1, 1, 1), phong->GetDiffuse());
    // The file has to set this itself, because the constructor's emissive colour is white.
    EXPECT_EQ(Vector3(0, 0, 0), phong->GetEmissive());
    EXPECT_EQ(0.5f, phong->GetRoughness());
    EXPECT_EQ(0.0f, phong->GetMetallic());
    EXPECT_EQ((std::vector<std::string>{"resources\\textures\\default\\DefaultModelTexture.DDS",
                                        "resources\\textures\\default\\DefaultNormalMap.DDS",
                                        "resources\\textures\\default\\DefaultRoughnessMap.DDS",
                                        "resources\\textures\\default\\DefaultMetallicMap.DDS",
                                        "resources\\textures\\default\\DefaultEmessiveMap.DDS"}),
              textures.PathsOf("load"));
    _internal::_handle_material_deleter(material);
}
}
