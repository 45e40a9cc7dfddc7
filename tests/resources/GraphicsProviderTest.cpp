/*
 * Tests how textures, models, skeletons, animations and a few other resources are loaded, reloaded
 * and unloaded through Resources while a real renderer is running. Helper functions build the
 * asset files in memory, the fixture writes them below a temporary resource root, and the tests
 * then load them by file name. Many checks look at both sides, the resource object and the
 * renderer's own resource manager, since the two must agree on which full paths are registered.
 * The renderer has to be started before the graphics provider is given its API, and it is shut
 * down last.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Resources/Core_Animation.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Skeleton.h"
#include "Core/Resources/Core_Texture.h"
#include "D3D11/D3D11.h"
#include "DdsWriter.h"
#include "Reflection/Class.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"
#include "Rendering/Rendering.h"
#include "ResourceRoot.h"
#include "TestFixtures.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/TextureResource.h"
#include "ZrvFormat.h"

namespace Vireo::Test
{
namespace AG = AssetGenerator;

namespace
{
std::string Dds(unsigned size)
{
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteDds(AG::SolidImage(size, size, 0xFF204080u), AG::DdsOptions(), bytes, error)) << error;
    return bytes;
}

// A static model of vertexCount vertices (x = index) with one subset per key.
std::string ModelFile(unsigned vertexCount, const std::vector<const char*>& keys, float scale)
{
    AG::StaticModel model;
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        AG::StaticVertex vertex;
        vertex.position = {static_cast<float>(i) * scale, static_cast<float>(i % 2) * scale, 0};
        model.vertices.push_back(vertex);
        // Indices simply count up, so each run of three vertices forms one triangle and a
        // remainder forms none: 10 vertices give 3 triangles, 6 give 2.
        model.indices.push_back(i);
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        model.materials.push_back(AG::DefaultMaterial(keys[k]));
        // Only the first subset covers the vertices; later ones have a count of 0, so additional
        // keys lengthen the key list without adding triangles.
        model.subsets.push_back({static_cast<int32_t>(k), 0, k == 0 ? vertexCount : 0});
    }
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteStaticModel(model, bytes, error)) << error;
    return bytes;
}

// The chain's two bones are found as "Bone0" at index 0 and "Bone1" at index 1.
std::string SkeletonFile()
{
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteSkeleton(AG::TwoBoneChainSkeleton(), bytes, error)) << error;
    return bytes;
}

std::string AnimationFile()
{
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteAnimation(AG::TwoBoneChainAnimation(), bytes, error)) << error;
    return bytes;
}

// Keeps the first half of a file, so it still starts like a real one but ends too early to be
// read.
std::string Cut(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

ZRV_CORE::ResourceManager& RendererResources()
{
    return *ZRV_CORE::RenderSystem::GetResourceManager();
}

// Asks the renderer, not the Texture object, how wide the image registered under this name is.
// Returns 0 if the name is not registered, has no view, or its resource is not a 2D texture, so a
// plain comparison also catches those cases.
unsigned TextureWidth(const std::string& name)
{
    ZRV_CORE::TextureResource* texture = RendererResources().GetTexture(name.c_str());
    if (texture == nullptr || texture->GetShaderResourceView() == nullptr)
        return 0;
    // GetResource adds a reference to what it hands out, which the Release below has to give back.
    ID3D11Resource* resource = nullptr;
    texture->GetShaderResourceView()->GetResource(&resource);
    auto* texture2D = dynamic_cast<ID3D11Texture2D*>(resource);
    // Zeroed so that Width reads 0 when the cast yields null and GetDesc is not called.
    D3D11_TEXTURE2D_DESC desc{};
    if (texture2D != nullptr)
        texture2D->GetDesc(&desc);
    if (resource != nullptr)
        resource->Release();
    return desc.Width;
}
}

// Gives each test a running renderer, a fresh set of files and both providers. Tests may overwrite
// files or swap providers, because all of this is set up again for the next one.
class GraphicsProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The renderer reads its shaders and built-in models from the build folder.
        ASSERT_TRUE(Rendering::Initialize(64, 48, false, false, 1.0f, 100.0f, nullptr));
        // Created only once the renderer is up, and dropped in TearDown before the renderer stops.
        root.emplace("graphics");
        root->Write("textures/a.dds", Dds(4));
        root->Write("textures/b.dds", Dds(8));
        // The repeated "body" key is deliberate input for the tests that expect duplicates to be
        // kept.
        root->Write("models/quad.zrv", ModelFile(10, {"body", "trim", "body"}, 1.0f));
        root->Write("models/other.zrv", ModelFile(6, {"glass"}, 2.0f));
        root->Write("skeletons/chain.zrv", SkeletonFile());
        root->Write("animations/chain.zrv", AnimationFile());
        Resources::Initialize(ResourceRoot::Root());
        // Api() dereferences the renderer's API pointer, so this can't move above
        // Rendering::Initialize.
        graphics.Initialize(&Api());
        core.Initialize();
    }
    void TearDown() override
    {
        Resources::Uninitialize();
        // The providers are members of this fixture and are destroyed with it, so no resource kind
        // may go on pointing at them.
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        root.reset();
        Rendering::Uninitialize();
    }

    static ZRV_Engine::RenderAPI& Api() { return *Rendering::GetRenderAPI(); }

    // Optional because its lifetime is shorter than the fixture's: SetUp creates it and TearDown
    // resets it.
    std::optional<ResourceRoot> root;
    GraphicsResourceProvider graphics;
    CoreResourceProvider core;
};

TEST_F(GraphicsProviderTest, TextureIsRegisteredUnderItsFullPath)
{
    // The file name is given relative to the folder of its kind, so "a.dds" loaded as a Texture
    // becomes resources\textures\a.dds. The second argument is the name under which Resources
    // finds it again.
    const Handle<Texture> texture = Resources::Load<Texture>("a.dds", "a", false, UniqueId::Generate());
    ASSERT_TRUE(texture.IsValid());
    EXPECT_EQ("resources\\textures\\a.dds", texture->GetTextureFile());
    EXPECT_EQ(texture->GetResourceFile(), texture->GetTextureFile());
    EXPECT_TRUE(texture->IsLoaded());
    EXPECT_EQ(4u, TextureWidth("resources\\textures\\a.dds"));
    // Textures can't be saved: the call returns false and must not leave a file behind either.
    EXPECT_FALSE(texture->Save("resources\\textures\\saved.dds"));
    EXPECT_FALSE(std::filesystem::exists("resources/textures/saved.dds"));
}

TEST_F(GraphicsProviderTest, PathTheRendererHoldsAlreadyStillMakesATexture)
{
    // Puts the 8 wide image of b.dds under the path of a.dds before Resources has loaded anything.
    // The width then shows which image won: 8 for the one already held, 4 if a.dds had been read.
    ASSERT_EQ(ZRV_Engine::ResourceOk, Api().ResourceAPI.RegisterTexture("resources\\textures\\b.dds",
                                                                         "resources\\textures\\a.dds"));
    const Handle<Texture> texture = Resources::Load<Texture>("a.dds", "a", false, UniqueId::Generate());
    ASSERT_TRUE(texture.IsValid());
    EXPECT_EQ("resources\\textures\\a.dds", texture->GetTextureFile());
    // The image already held stays: the file was not read.
    EXPECT_EQ(8u, TextureWidth("resources\\textures\\a.dds"));
}

TEST_F(GraphicsProviderTest, UnloadingTexturesAndModelsUnregistersTheirFullPaths)
{
    const Handle<Texture> texture = Resources::Load<Texture>("a.dds", "a", false, UniqueId::Generate());
    const Handle<Model> model = Resources::Load<Model>("quad.zrv", "quad", false, UniqueId::Generate());
    ASSERT_TRUE(texture.IsValid());
    ASSERT_TRUE(model.IsValid());
    const Texture* kept = texture.Get();
    ASSERT_TRUE(Resources::Unload(texture));
    ASSERT_TRUE(Resources::Unload(model));
    // The handle held here turns invalid as well, so code that keeps a handle can notice that its
    // resource was unloaded.
    EXPECT_FALSE(texture.IsValid());
    EXPECT_EQ(nullptr, RendererResources().GetTexture("resources\\textures\\a.dds"));
    EXPECT_EQ(nullptr, RendererResources().GetModel("resources\\models\\quad.zrv"));
    (void)kept;
}

TEST_F(GraphicsProviderTest, IsLoadedAsksWithoutRegistering)
{
    // Built directly instead of through Resources, so nothing has registered these paths with the
    // renderer, although both files exist.
    Texture texture("resources\\textures\\a.dds");
    Skeleton skeleton("resources\\skeletons\\chain.zrv");
    EXPECT_FALSE(texture.IsLoaded());
    EXPECT_FALSE(skeleton.IsLoaded());
    EXPECT_EQ(nullptr, RendererResources().GetTexture("resources\\textures\\a.dds"));
    EXPECT_EQ(nullptr, RendererResources().GetSkeleton("resources\\skeletons\\chain.zrv"));
    // Bone0 is in the file, but the skeleton isn't registered, so the query answers -1 as it does
    // for an unknown bone and doesn't load the file.
    EXPECT_EQ(-1, skeleton.GetBoneIndex("Bone0"));
}

TEST_F(GraphicsProviderTest, MaterialUnloadLeavesTheRendererAlone)
{
    // In the raw string each double backslash is a JSON escape for one backslash. The diffuse map
    // steps out of its folder with "..", while the normal map names its full path below resources.
    root->Write("materials/wall.material",
                R"({ "PhongMaterial": { "DiffuseMap": { "ResourceFile": "..\\textures\\a.dds", "ResourceName": "a" },
                     "NormalMap": { "ResourceFile": "resources\\textures\\b.dds", "ResourceName": "b" },
                     "EmissiveMap": { "ResourceFile": "", "ResourceName": "" } } })");
    const Handle<PhongMaterial> material =
        Resources::Load<PhongMaterial>("wall.material", "wall", false, UniqueId::Generate());
    ASSERT_TRUE(material.IsValid());
    // "..\\" stays refused inside material files too.
    EXPECT_FALSE(material->GetDiffuseMap().IsValid());
    ASSERT_TRUE(material->GetNormalMap().IsValid());
    ASSERT_TRUE(Resources::Unload(material));
    // Loading the material also loaded its normal map as a texture resource named "b". That
    // texture outlives the material, both in the renderer and in Resources.
    EXPECT_NE(nullptr, RendererResources().GetTexture("resources\\textures\\b.dds"));
    EXPECT_TRUE(Resources::Get<Texture>("b").IsValid());
}

TEST_F(GraphicsProviderTest, EachProviderRefusesTheOthersKinds)
{
    root->Write("archetypes/crate.archetype", R"({ "Tags": { "Tags": [] }, "Components": [] })");
    const Handle<Archetype> crate = Resources::Load<Archetype>("crate.archetype", "crate", false, UniqueId::Generate());
    ASSERT_TRUE(crate.IsValid());
    // The crate was loaded while the core provider served archetypes. With the graphics provider
    // in its place, unloading, reloading and loading must each fail and leave the crate as it was.
    Resources::SetProvider(ResourceType::Archetype, &graphics);
    EXPECT_FALSE(Resources::Unload(crate));
    EXPECT_FALSE(Resources::Reload(crate));
    EXPECT_FALSE(Resources::Load(ResourceType::Archetype, "crate.archetype", "other", false, UniqueId::Generate())
                     .IsValid());
    EXPECT_TRUE(crate.IsValid());
    // The same check the other way round: the core provider must turn a texture down before
    // anything reaches the renderer.
    Resources::SetProvider(ResourceType::Texture, &core);
    EXPECT_FALSE(Resources::Load<Texture>("a.dds", "a", false, UniqueId::Generate()).IsValid());
    EXPECT_EQ(nullptr, RendererResources().GetTexture("resources\\textures\\a.dds"));
    // The crate is still loaded, and the graphics provider has just refused to unload it, so the
    // usual providers go back before TearDown runs.
    Resources::SetProvider(ResourceType::Archetype, &core);
    Resources::SetProvider(ResourceType::Texture, &graphics);
}

TEST_F(GraphicsProviderTest, ModelKeepsKeysWithDuplicatesAndItsBox)
{
    const Handle<Model> model = Resources::Load<Model>("quad.zrv", "quad", false, UniqueId::Generate());
    ASSERT_TRUE(model.IsValid());
    // The keys keep the order of the file, and "body" appears twice: there is one entry per
    // material, not one per distinct key.
    EXPECT_EQ((std::vector<std::string>{"body", "trim", "body"}), model->GetMaterialKeys());
    // Vertices at x = 0..9, y alternating 0 and 1.
    EXPECT_EQ(ZRV_Math::Vector3(4.5f, 0.5f, 0), model->GetAABB().Origin);
    EXPECT_EQ(ZRV_Math::Vector3(4.5f, 0.5f, 0), model->GetAABB().HalfExtents);
    // Ten vertices make three triangles and leave the one at x = 9 over. The box still includes
    // it: without it, x would end at 8 and the centre would be 4.
    EXPECT_EQ(3u, model->GetPolyCount());
    const ModelPoly* polys = model->GetPolys();
    ASSERT_NE(nullptr, polys);
    for (unsigned poly = 0; poly < 3; ++poly)
    {
        // Corner c of triangle p is vertex p * 3 + c, whose x equals its index, so triangle 2
        // holds 6, 7 and 8.
        for (unsigned corner = 0; corner < 3; ++corner)
            EXPECT_EQ(static_cast<float>(poly * 3 + corner), polys[poly].Vertices[corner].Position.x);
    }
    EXPECT_FALSE(model->Save(""));
}

TEST_F(GraphicsProviderTest, ModelPropertiesAreReadOnly)
{
    const Handle<Model> model = Resources::Load<Model>("quad.zrv", "quad", false, UniqueId::Generate());
    const Handle<Class> type = Reflection::GetType("Model").DynamicCast<Class>();
    // Wraps the model itself, so the property calls below act on the loaded object.
    const RefVariant self(*model);
    const Handle<MemberProperty> polyCount = type->GetMemberProperty("PolyCount");
    ASSERT_TRUE(polyCount.IsValid());
    EXPECT_EQ(3u, polyCount->Get(self).GetValue<unsigned>());
    EXPECT_TRUE(polyCount->IsReadOnly());
    // Set reports the refusal through its result, so a caller has to check it to learn that
    // nothing was written.
    EXPECT_FALSE(polyCount->Set(self, ValVariant(7u)));
    EXPECT_TRUE(type->GetMemberProperty("AABB")->IsReadOnly());
    // Read-only properties are still written out, so MaterialKeys appears in the serialized object
    // with its duplicates.
    const Object written = ToObject(self);
    const Object& keys = written.FindChild(CStrRef("MaterialKeys"))->GetValue();
    ASSERT_EQ(3u, keys.GetArraySize());
    EXPECT_EQ("trim", keys[1].GetString());
    // Reading back an object that holds other keys must leave the model's own list untouched.
    Object changed(ot_Composition);
    Object list(ot_Array);
    list.AddElement(Object(CStrRef("glass")));
    changed.AddChild(CStrRef("MaterialKeys"), std::move(list));
    FromObject(changed, self);
    EXPECT_EQ((std::vector<std::string>{"body", "trim", "body"}), model->GetMaterialKeys());
}

TEST_F(GraphicsProviderTest, ReloadKeepsIdentityAndShowsTheNewFiles)
{
    const Handle<Texture> texture = Resources::Load<Texture>("a.dds", "a", false, UniqueId::Generate());
    const Handle<Model> model = Resources::Load<Model>("quad.zrv", "quad", false, UniqueId::Generate());
    // The new files differ from the old in everything checked below: width 8 instead of 4, one key
    // instead of three, 2 triangles instead of 3.
    root->Write("textures/a.dds", Dds(8));
    root->Write("models/quad.zrv", ModelFile(6, {"glass"}, 2.0f));
    ASSERT_TRUE(Resources::Reload(texture));
    ASSERT_TRUE(Resources::Reload(model));
    // Reload changes the object in place, so existing pointers and handles stay good and the
    // lookup by name returns the same address.
    EXPECT_EQ(texture.Get(), Resources::Get<Texture>("a").Get());
    EXPECT_EQ(8u, TextureWidth(texture->GetTextureFile()));
    EXPECT_EQ(std::vector<std::string>{"glass"}, model->GetMaterialKeys());
    EXPECT_EQ(2u, model->GetPolyCount());
    // Six vertices at scale 2 span x from 0 to 10 and y from 0 to 2, which makes the half extents
    // 5 and 1.
    EXPECT_EQ(ZRV_Math::Vector3(5, 1, 0), model->GetAABB().HalfExtents);
}

TEST_F(GraphicsProviderTest, FailedReloadKeepsEverything)
{
    const Handle<Texture> texture = Resources::Load<Texture>("a.dds", "a", false, UniqueId::Generate());
    const Handle<Model> model = Resources::Load<Model>("quad.zrv", "quad", false, UniqueId::Generate());
    // The skeleton and the clip share both file name and resource name; they stay apart because
    // each kind has its own folder and its own names.
    const Handle<Skeleton> skeleton = Resources::Load<Skeleton>("chain.zrv", "chain", false, UniqueId::Generate());
    const Handle<Animation> clip = Resources::Load<Animation>("chain.zrv", "chain", false, UniqueId::Generate());
    ASSERT_TRUE(skeleton.IsValid());
    ASSERT_TRUE(clip.IsValid());
    // The texture and model are cut from versions with different contents, so a reload that took
    // over part of the new file would show in the values below.
    root->Write("textures/a.dds", Cut(Dds(8)));
    root->Write("models/quad.zrv", Cut(ModelFile(6, {"glass"}, 2.0f)));
    root->Write("skeletons/chain.zrv", "");
    root->Write("animations/chain.zrv", Cut(AnimationFile()));
    EXPECT_FALSE(Resources::Reload(texture));
    EXPECT_FALSE(Resources::Reload(model));
    EXPECT_FALSE(Resources::Reload(skeleton));
    EXPECT_FALSE(Resources::Reload(clip));
    EXPECT_TRUE(texture->IsLoaded());
    // Still the old image: 4 wide, not the 8 of the cut file.
    EXPECT_EQ(4u, TextureWidth(texture->GetTextureFile()));
    EXPECT_EQ((std::vector<std::string>{"body", "trim", "body"}), model->GetMaterialKeys());
    EXPECT_EQ(3u, model->GetPolyCount());
    // The last corner of the last triangle, 2 * 3 + 2 = 8, shows that the old triangle data is
    // still readable.
    EXPECT_EQ(8.0f, model->GetPolys()[2].Vertices[2].Position.x);
    EXPECT_EQ(1, skeleton->GetBoneIndex("Bone1"));
    EXPECT_NE(nullptr, RendererResources().GetAnimation(clip->GetAnimationFile().c_str()));
}

TEST_F(GraphicsProviderTest, SkeletonBoneQueriesOnTheTwoBoneChain)
{
    const Handle<Skeleton> skeleton = Resources::Load<Skeleton>("chain.zrv", "chain", false, UniqueId::Generate());
    ASSERT_TRUE(skeleton.IsValid());
    EXPECT_TRUE(skeleton->IsLoaded());
    EXPECT_EQ(0, skeleton->GetBoneIndex("Bone0"));
    EXPECT_EQ(1, skeleton->GetBoneIndex("Bone1"));
    EXPECT_EQ(-1, skeleton->GetBoneIndex("Bone2"));
    // A clip the renderer doesn't know yields the identity matrix and not an error, whether the
    // bone is given by name or by index.
    const ZRV_Math::Matrix4 identity;
    EXPECT_EQ(identity, skeleton->GetBoneLocalTransformation("Bone1", "no such clip", 0.5f));
    EXPECT_EQ(identity, skeleton->GetBoneLocalTransformation(1, "no such clip", 0.5f));
    EXPECT_FALSE(skeleton->Save("x"));
}

TEST_F(GraphicsProviderTest, UnreadableFilesGiveNothingAndRegisterNothing)
{
    root->Write("skeletons/truncated.zrv", Cut(SkeletonFile()));
    // This file exists but isn't a model, unlike the missing ones below; both cases must end in an
    // invalid handle.
    root->Write("models/unknown.zrv", "2garbage");
    EXPECT_FALSE(Resources::Load<Skeleton>("missing.zrv", "m", false, UniqueId::Generate()).IsValid());
    EXPECT_EQ(nullptr, RendererResources().GetSkeleton("resources\\skeletons\\missing.zrv"));
    EXPECT_FALSE(Resources::Load<Model>("unknown.zrv", "u", false, UniqueId::Generate()).IsValid());
    EXPECT_FALSE(Resources::Load<Texture>("missing.dds", "t", false, UniqueId::Generate()).IsValid());
    EXPECT_FALSE(Resources::Load<Animation>("missing.zrv", "c", false, UniqueId::Generate()).IsValid());
    // This test loads nothing successfully, so any entry found here would be left over from a
    // failed load.
    EXPECT_TRUE(Resources::GetResources(ResourceType::Skeleton).empty());
    EXPECT_TRUE(Resources::GetResources(ResourceType::Model).empty());
}

TEST_F(GraphicsProviderTest, AnimationNamesItsFileAndSavesNothing)
{
    // The resource is called "walk" but the file is chain.zrv: the renderer's path comes from the
    // file, not from the resource name.
    const Handle<Animation> clip = Resources::Load<Animation>("chain.zrv", "walk", false, UniqueId::Generate());
    ASSERT_TRUE(clip.IsValid());
    EXPECT_EQ("resources\\animations\\chain.zrv", clip->GetAnimationFile());
    EXPECT_NE(nullptr, RendererResources().GetAnimation("resources\\animations\\chain.zrv"));
    EXPECT_FALSE(clip->Save("resources\\animations\\saved.zrv"));
    ASSERT_TRUE(Resources::Unload(clip));
    EXPECT_EQ(nullptr, RendererResources().GetAnimation("resources\\animations\\chain.zrv"));
}

TEST_F(GraphicsProviderTest, AMissingEmitterFileIsRefusedNamingTheFile)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The fixture writes nothing below emitters, so this load has no file to find.
    EXPECT_FALSE(Resources::Load(ResourceType::ParticleEmitter, "fire.json", "fire", false, UniqueId::Generate())
                     .IsValid());
    // Joins both streams, so the test doesn't depend on which one the message goes to. Capturing
    // ends before the next check, so that a failure there is printed normally.
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, out.find("resources\\emitters\\fire.json")) << out;
    EXPECT_FALSE(Resources::Get(ResourceType::ParticleEmitter, "fire").IsValid());
}
}
