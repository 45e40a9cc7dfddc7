/*
 * Runs Core over a headless renderer and checks what sprites, texts and sky boxes make of their
 * components. The first part reads the renderables back from the renderer's stores: their kind,
 * matrix, texture name, layer and lifetime. The second part, built on SpriteFrameTest, draws whole
 * frames and looks at the pixels. Components are changed first, then Frame hands the changes over,
 * and after that the renderer is read. Several tests write a marker value straight into a
 * renderable, so that the next frame shows whether the feeder sent that value again.
 */
#include <algorithm>
#include <climits>
#include <fstream>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/SceneRendering/Core_CCamera.h"
#include "Core/SceneRendering/Core_CDirectionalLight.h"
#include "Core/Sprites/Core_CSkyBox.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Core/Sprites/Core_STextRendering.h"
#include "DdsWriter.h"
#include "Reflection/Reflection.h"
#include "Rendering/Rendering.h"
#include "ResourceRoot.h"
#include "Util/Frametime.h"
#include "Util/Window.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/RenderModelBillboard.h"
#include "ZRV_Engine/RenderModelTexture.h"
#include "ZRV_Engine/RenderModelUI.h"
#include "ZRV_Engine/RenderSkyBoxModel.h"
#include "ZRV_Engine/RenderTextObject.h"

namespace Vireo::Test
{
namespace AG = AssetGenerator;
using ZRV_Math::Matrix4;
using ZRV_Math::Quaternion;
using ZRV_Math::Vector3;
using ZRV_Engine::RenderableType;

namespace
{
ZRV_Engine::RenderAPI& Api()
{
    return *Rendering::GetRenderAPI();
}

std::string SolidDds(std::uint32_t rgba)
{
    std::string bytes, error;
    EXPECT_TRUE(AG::WriteDds(AG::SolidImage(4, 4, rgba), {}, bytes, error)) << error;
    return bytes;
}

// Every live renderable of one type, in store order.
template <class R = ZRV_Engine::Renderable>
std::vector<R*> Renderables(RenderableType type)
{
    std::vector<R*> found;
    for (int handle = 0; handle < 64; ++handle)
    {
        if (auto* renderable = Api().ModelAPI.GetRenderable(type, handle))
            found.push_back(static_cast<R*>(renderable));
    }
    return found;
}

// The renderable of any sprite type whose user data names the entity.
ZRV_Engine::RenderModel2D* SpriteOf(const Handle<Entity>& entity, RenderableType* outType = nullptr)
{
    // Relies on the sprite kinds lying between these two enum values, with the text kind as the
    // one to leave out: a text object is not to be read as a RenderModel2D here.
    for (int type = ZRV_Engine::rt_ModelUI; type <= ZRV_Engine::rt_ModelDisplacementTexture; ++type)
    {
        if (type == ZRV_Engine::rt_TextObject)
            continue;
        for (auto* renderable : Renderables<ZRV_Engine::RenderModel2D>(static_cast<RenderableType>(type)))
        {
            // The user data is taken to point at the owning entity's id. A renderable without any
            // is passed over. When nothing matches, the caller gets null and outType keeps its old
            // value, so the pointer has to be checked before the type.
            const auto* id = static_cast<const UniqueId*>(renderable->GetUserData());
            if (id != nullptr && *id == entity->GetId())
            {
                if (outType)
                    *outType = static_cast<RenderableType>(type);
                return renderable;
            }
        }
    }
    return nullptr;
}

std::size_t SpriteRenderableCount()
{
    std::size_t count = 0;
    for (int type = ZRV_Engine::rt_ModelUI; type <= ZRV_Engine::rt_ModelDisplacementTexture; ++type)
    {
        if (type != ZRV_Engine::rt_TextObject)
            count += Renderables(static_cast<RenderableType>(type)).size();
    }
    return count;
}

void ExpectTranslationAndScale(const Matrix4& m, const Vector3& t, const Vector3& s, const std::string& what)
{
    // The matrix is stored row by row, so the translation sits at 3, 7 and 11. Reading the scale
    // straight off the diagonal holds only for a matrix without rotation, and the other elements
    // are not checked.
    EXPECT_NEAR(t.x, m.Elements[3], 1e-3f) << what;
    EXPECT_NEAR(t.y, m.Elements[7], 1e-3f) << what;
    EXPECT_NEAR(t.z, m.Elements[11], 1e-3f) << what;
    EXPECT_NEAR(s.x, m.Elements[0], 1e-3f) << what;
    EXPECT_NEAR(s.y, m.Elements[5], 1e-3f) << what;
    EXPECT_NEAR(s.z, m.Elements[10], 1e-3f) << what;
}
}

// Core over the headless renderer, with a 1280 × 720 window made before Core
// unless a test asks for none.
class SpriteFeedTest : public ::testing::Test
{
protected:
    void SetUp() override { Start(true); }
    // Each layer is started after those it uses: window, renderer, resource tree, resources, then
    // Core. The graphics provider needs the renderer's API, and the textures must be on disk
    // before a test loads them. SpriteFeedNoWindowTest passes false to run the same sequence
    // without a window.
    void Start(bool withWindow)
    {
        // The last argument, 0, keeps a value that is already in the environment.
        setenv("VIREO_HEADLESS", "1", 0);
        Window::Initialize();
        if (withWindow)
            window = Window::Create("Sprites", 1280, 720, Window::k_Centered, Window::k_Centered, wco_Hidden);
        ASSERT_TRUE(Rendering::Initialize(1280, 720, false, false, 0.1f, 100.0f, nullptr));
        root.emplace("sprites");
        for (const char* folder : {"models/default", "textures/default", "materials/default"})
            root->LinkFromBuild(folder);
        // The colour word holds red in its lowest byte and alpha in its highest, so 0xFF0000FF is
        // opaque red and 0xFFFF0000 opaque blue.
        root->Write("textures/red.dds", SolidDds(0xFF0000FFu));
        root->Write("textures/blue.dds", SolidDds(0xFFFF0000u));
        Resources::Initialize(ResourceRoot::Root());
        graphics.Initialize(&Api());
        Reflection::Initialize();
        Core::Initialize();
        Frametime::SetManualDeltaTime(0.0);
        space = Core::AddSpace("Gameplay", UniqueId::Generate());
        started = true;
    }
    void TearDown() override { Stop(); }
    void Stop()
    {
        if (!started)
            return;
        // Cleared before anything is taken down, so that a second call returns at once.
        started = false;
        // The handle goes before Core does, and the provider slots are cleared because graphics is
        // a member that dies with the fixture. The window is destroyed once the renderer is gone.
        space = Handle<Space>();
        Core::Uninitialize();
        Resources::Uninitialize();
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        Frametime::UseRealTime();
        root.reset();
        Rendering::Uninitialize();
        if (window.IsValid())
            Window::Destroy(window);
        window = Handle<Window>();
        Window::Uninitialize();
    }

    static void Frame()
    {
        Frametime::Measure();
        Core::Update();
    }
    Handle<Entity> MakeEntity(const std::string& name, bool transform = true)
    {
        Handle<Entity> entity = space->AddEntity(name, UniqueId::Generate());
        if (transform)
            entity->AddComponent<CTransform>();
        return entity;
    }
    static Handle<CTransform> TransformOf(const Handle<Entity>& entity) { return entity->GetComponent<CTransform>(); }
    static Handle<Texture> LoadTexture(const std::string& name)
    {
        return Resources::Load<Texture>(name + ".dds", name, false, UniqueId::Generate());
    }
    // Finds the system by its reflected type name, since GetSystems hands out variants. The
    // pointer is borrowed from Core and is null when there is no such system.
    static STextRendering* TextSystem()
    {
        for (const RefVariant& system : Core::GetSystems())
        {
            if (system.GetDataType()->GetName() == "STextRendering")
                return static_cast<STextRendering*>(system.GetData());
        }
        return nullptr;
    }

    Handle<Window> window;
    std::optional<ResourceRoot> root;
    GraphicsResourceProvider graphics;
    Handle<Space> space;
    bool started = false;
};

// The table crosses six rendering types with four blend types, giving 24 sprites fed in a single
// frame. The values 7 and 9 match none of the named rows and must fall back to a world texture and
// to the alpha blend; sbt_NoAlpha also ends up as blend type 1.
TEST_F(SpriteFeedTest, RenderingTypeSelectsTheRenderableKindAndBlendTheBlendType)
{
    const struct
    {
        int renderingType;
        RenderableType type;
    } kinds[] = {
        {srt_World, ZRV_Engine::rt_ModelTexture},
        {srt_Billboard, ZRV_Engine::rt_ModelBillboard},
        {srt_GUI, ZRV_Engine::rt_ModelUI},
        {srt_World_Chromatic_Abberation, ZRV_Engine::rt_ModelChromaticTexture},
        {srt_World_Displacement, ZRV_Engine::rt_ModelDisplacementTexture},
        {7, ZRV_Engine::rt_ModelTexture},
    };
    const struct
    {
        int blendType;
        int expected;
    } blends[] = {{sbt_Alpha, 1}, {sbt_Additive, 2}, {sbt_NoAlpha, 1}, {9, 1}};
    std::vector<Handle<Entity>> entities;
    for (const auto& kind : kinds)
    {
        for (const auto& blend : blends)
        {
            Handle<Entity> entity = MakeEntity("sprite");
            entity->AddComponent<CSprite>(static_cast<SpriteRenderingType>(kind.renderingType),
                                          static_cast<SpriteBlendType>(blend.blendType));
            entities.push_back(entity);
        }
    }
    Frame();
    std::size_t index = 0;
    for (const auto& kind : kinds)
    {
        for (const auto& blend : blends)
        {
            const std::string what =
                "rendering type " + std::to_string(kind.renderingType) + ", blend " + std::to_string(blend.blendType);
            // The loops run in the same order as those that made the entities, so index counts in
            // step: rendering type row 2 with blend row 1 is entity 2 * 4 + 1 = 9.
            const Handle<Entity>& entity = entities[index++];
            RenderableType type{};
            ZRV_Engine::RenderModel2D* renderable = SpriteOf(entity, &type);
            ASSERT_NE(nullptr, renderable) << what;
            EXPECT_EQ(kind.type, type) << what;
            EXPECT_EQ(blend.expected, renderable->GetBlendType()) << what;
            // No texture: the empty name, handed over at the first fill.
            ASSERT_NE(nullptr, renderable->GetTextureName()) << what;
            EXPECT_STREQ("", renderable->GetTextureName()) << what;
            EXPECT_EQ(0u, entity->GetComponent<CSprite>()->GetDirtyFlags()) << what;
        }
    }
    EXPECT_EQ(entities.size(), SpriteRenderableCount());
}

TEST_F(SpriteFeedTest, GuiSpritesArePlacedInPixelsOfTheActiveWindow)
{
    // Position and scale are fractions of the window. In the first row, 1280 × 0.25 = 320 and 720
    // × -0.1 = -72 give the offset, and the scales 0.5 and 0.2 give a box of 640 × 144. Depth is
    // dropped from both, so z is 0 whatever the transform says. A negative scale stays negative:
    // -1 × 640 = -640.
    const struct
    {
        unsigned width, height;
        Vector3 position, scale;
        Vector3 translation, size;
    } cases[] = {
        {1280, 720, {0.25f, -0.1f, 3}, {0.5f, 0.2f, 1}, {320, -72, 0}, {640, 144, 0}},
        {800, 600, {0.5f, 0.5f, 0}, {1, 1, 5}, {400, 300, 0}, {800, 600, 0}},
        {640, 480, {-0.5f, 0.25f, -9}, {-1, 2, 1}, {-320, 120, 0}, {-640, 960, 0}},
    };
    Handle<Entity> entity = MakeEntity("gui");
    entity->AddComponent<CSprite>(srt_GUI);
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        Window::InjectResize(window, c.width, c.height);
        TransformOf(entity)->SetPosition(c.position);
        TransformOf(entity)->SetScale(c.scale);
        Frame();
        ZRV_Engine::RenderModel2D* renderable = SpriteOf(entity);
        ASSERT_NE(nullptr, renderable) << what;
        ExpectTranslationAndScale(renderable->GetWorldMatrix(), c.translation, c.size, what);
    }
    // A quarter turn about z turns the pixel box: x takes the scaled y axis.
    Window::InjectResize(window, 1000, 500);
    TransformOf(entity)->SetPosition(Vector3(0, 0, 0));
    TransformOf(entity)->SetScale(Vector3(0.1f, 0.2f, 1));
    TransformOf(entity)->SetRotation(Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
    Frame();
    // The box is 0.1 × 1000 by 0.2 × 500, so 100 pixels each way. The turn moves the x side into
    // element 4 and the y side, negated, into element 1, which leaves 0 on the diagonal.
    const Matrix4& turned = SpriteOf(entity)->GetWorldMatrix();
    EXPECT_NEAR(0.0f, turned.Elements[0], 1e-3f);
    EXPECT_NEAR(-100.0f, turned.Elements[1], 1e-3f);
    EXPECT_NEAR(100.0f, turned.Elements[4], 1e-3f);
    EXPECT_NEAR(0.0f, turned.Elements[10], 1e-3f);
}

TEST_F(SpriteFeedTest, GuiLayerPacksLayerAboveOrder)
{
    // The layer fills the upper 16 bits and the order the lower 16, read as a signed int. Layer 2
    // with order 5 gives 2 * 65536 + 5 = 131077. From layer 32768 on the top bit is set, so the
    // value turns negative, and 65535 with 65535 sets every bit and reads as -1.
    const struct
    {
        std::uint16_t layer, order;
        int expected;
    } cases[] = {
        {0, 0, 0},
        {2, 5, 2 * 65536 + 5},
        {32767, 65535, INT_MAX},
        {32768, 0, INT_MIN},
        {65535, 65535, -1},
    };
    std::vector<Handle<Entity>> entities;
    for (const auto& c : cases)
    {
        Handle<Entity> entity = MakeEntity("gui");
        const Handle<CSprite> sprite = entity->AddComponent<CSprite>(srt_GUI);
        sprite->Layer = c.layer;
        sprite->LayerOrder = c.order;
        entities.push_back(entity);
    }
    Frame();
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        auto* renderable = static_cast<ZRV_Engine::RenderModelUI*>(SpriteOf(entities[i]));
        ASSERT_NE(nullptr, renderable);
        EXPECT_EQ(cases[i].expected, renderable->GetRenderLayer()) << cases[i].layer << "/" << cases[i].order;
    }
}

TEST_F(SpriteFeedTest, SwitchingToGuiReplacesTheRenderableWithAFullyFilledOne)
{
    const Handle<Texture> red = LoadTexture("red");
    ASSERT_TRUE(red.IsValid());
    Handle<Entity> entity = MakeEntity("switch");
    const Handle<CSprite> sprite = entity->AddComponent<CSprite>(srt_World, sbt_Alpha, red);
    sprite->Layer = 3;
    sprite->LayerOrder = 1;
    TransformOf(entity)->SetPosition(Vector3(0.25f, 0.25f, 0));
    TransformOf(entity)->SetScale(Vector3(0.5f, 0.5f, 1));
    Frame();
    RenderableType type{};
    ZRV_Engine::RenderModel2D* world = SpriteOf(entity, &type);
    ASSERT_NE(nullptr, world);
    EXPECT_EQ(ZRV_Engine::rt_ModelTexture, type);
    const int worldHandle = world->GetHandle();

    sprite->SetRenderingType(srt_GUI);
    Frame();
    EXPECT_EQ(nullptr, Api().ModelAPI.GetRenderable(ZRV_Engine::rt_ModelTexture, worldHandle));
    EXPECT_TRUE(Renderables(ZRV_Engine::rt_ModelTexture).empty());
    auto* gui = static_cast<ZRV_Engine::RenderModelUI*>(SpriteOf(entity, &type));
    ASSERT_NE(nullptr, gui);
    EXPECT_EQ(ZRV_Engine::rt_ModelUI, type);
    // The new renderable has to be filled in full, though neither the transform nor the texture
    // has changed since the last frame: 0.25 × 1280 = 320 and 0.25 × 720 = 180, with a size of
    // half the window.
    ExpectTranslationAndScale(gui->GetWorldMatrix(), {320, 180, 0}, {640, 360, 0}, "gui matrix");
    ASSERT_NE(nullptr, gui->GetTextureName());
    EXPECT_EQ(red->GetTextureFile(), gui->GetTextureName());
    EXPECT_EQ(3 * 65536 + 1, gui->GetRenderLayer());
    EXPECT_EQ(0u, sprite->GetDirtyFlags());

    // The same type again still replaces it.
    sprite->SetRenderingType(srt_GUI);
    gui->SetRenderLayer(-7);
    Frame();
    // The count of one shows that the previous renderable does not stay beside the new one. The
    // layer is read through a fresh SpriteOf call, since gui may point at an object that is gone,
    // and it must be 196609 again instead of -7.
    ASSERT_EQ(1u, Renderables(ZRV_Engine::rt_ModelUI).size());
    EXPECT_EQ(3 * 65536 + 1, static_cast<ZRV_Engine::RenderModelUI*>(SpriteOf(entity))->GetRenderLayer());
}

// Clean() after SetRenderingType keeps the old renderable; it must only get the
// setters of its own class (the other class's field shares its place).
TEST_F(SpriteFeedTest, ASpriteCleanedAfterATypeChangeKeepsItsRenderableIntact)
{
    Handle<Entity> world = MakeEntity("world");
    const Handle<CSprite> worldSprite = world->AddComponent<CSprite>(srt_World, sbt_Alpha, Handle<Texture>());
    // Each sprite gets a value that its own class of renderable holds: OnTop for the world one, a
    // layer for the GUI one. Both must read back unchanged at the end.
    worldSprite->OnTop = false;
    Handle<Entity> gui = MakeEntity("gui");
    const Handle<CSprite> guiSprite = gui->AddComponent<CSprite>(srt_GUI, sbt_Alpha, Handle<Texture>());
    guiSprite->Layer = 3;
    Frame();
    RenderableType type{};
    auto* texture = static_cast<ZRV_Engine::RenderModelTexture*>(SpriteOf(world, &type));
    ASSERT_NE(nullptr, texture);
    ASSERT_EQ(ZRV_Engine::rt_ModelTexture, type);
    EXPECT_FALSE(texture->GetOnTop());
    auto* ui = static_cast<ZRV_Engine::RenderModelUI*>(SpriteOf(gui, &type));
    ASSERT_NE(nullptr, ui);
    ASSERT_EQ(ZRV_Engine::rt_ModelUI, type);
    EXPECT_EQ(3 * 65536, ui->GetRenderLayer());

    // SetRenderingType marks the sprite for replacement and Clean takes the mark away, so
    // component and renderable now disagree about the kind. The fields changed here belong to the
    // kind the component names; writing LayerOrder or OnTop into the kept renderable would damage
    // what it holds.
    worldSprite->SetRenderingType(srt_GUI);
    worldSprite->LayerOrder = 1;
    worldSprite->Clean();
    guiSprite->SetRenderingType(srt_World);
    guiSprite->OnTop = true;
    guiSprite->Clean();
    // Opacity exists for both kinds. Its arrival shows that the frame did feed the kept
    // renderables, so the unchanged OnTop and layer are not just the result of a sprite being
    // skipped.
    worldSprite->Opacity = 0.5f;
    guiSprite->Opacity = 0.25f;
    Frame();

    texture = static_cast<ZRV_Engine::RenderModelTexture*>(SpriteOf(world, &type));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(ZRV_Engine::rt_ModelTexture, type);
    EXPECT_FALSE(texture->GetOnTop());
    EXPECT_FLOAT_EQ(0.5f, texture->GetAlpha());
    ui = static_cast<ZRV_Engine::RenderModelUI*>(SpriteOf(gui, &type));
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(ZRV_Engine::rt_ModelUI, type);
    EXPECT_EQ(3 * 65536, ui->GetRenderLayer());
    EXPECT_FLOAT_EQ(0.25f, ui->GetAlpha());
}

TEST_F(SpriteFeedTest, AStillWorldSpriteKeepsItsMatrixAndAReplacementTakesIt)
{
    Handle<Entity> still = MakeEntity("still");
    still->AddComponent<CSprite>(srt_World);
    TransformOf(still)->SetPosition(Vector3(3, 4, 5));
    Handle<Entity> parent = MakeEntity("parent");
    TransformOf(parent)->SetPosition(Vector3(10, 0, 0));
    Handle<Entity> child = MakeEntity("child");
    child->AddComponent<CSprite>(srt_Billboard);
    TransformOf(child)->SetParent(TransformOf(parent));
    TransformOf(child)->SetPosition(Vector3(1, 2, 3));
    Frame();
    Frame();
    ExpectTranslationAndScale(SpriteOf(still)->GetWorldMatrix(), {3, 4, 5}, {1, 1, 1}, "first fill");
    ExpectTranslationAndScale(SpriteOf(child)->GetWorldMatrix(), {11, 2, 3}, {1, 1, 1}, "parented");

    // Marks that only a new hand-over would overwrite.
    const Matrix4 marker = Matrix4::Scale(7, 7, 7);
    SpriteOf(still)->SetWorldMatrix(marker);
    SpriteOf(child)->SetWorldMatrix(marker);
    // Nothing has moved before this frame. The unparented sprite is skipped and keeps the 7, while
    // the child is overwritten with (11, 2, 3), the sum of its own place and its parent's, because
    // a parented sprite is sent each frame.
    Frame();
    EXPECT_EQ(7.0f, SpriteOf(still)->GetWorldMatrix().Elements[0]) << "a still sprite is not sent again";
    ExpectTranslationAndScale(SpriteOf(child)->GetWorldMatrix(), {11, 2, 3}, {1, 1, 1}, "parented, every frame");

    // A fresh renderable of another kind starts from the transform, not the origin.
    still->GetComponent<CSprite>()->SetRenderingType(srt_World_Displacement);
    Frame();
    RenderableType type{};
    ZRV_Engine::RenderModel2D* replaced = SpriteOf(still, &type);
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(ZRV_Engine::rt_ModelDisplacementTexture, type);
    ExpectTranslationAndScale(replaced->GetWorldMatrix(), {3, 4, 5}, {1, 1, 1}, "replacement");
}

TEST_F(SpriteFeedTest, PlainFieldsReachTheRendererWithoutTheNameBeingSentAgain)
{
    const Handle<Texture> red = LoadTexture("red");
    Handle<Entity> entity = MakeEntity("fade");
    const Handle<CSprite> sprite = entity->AddComponent<CSprite>(srt_Billboard, sbt_Alpha, red);
    Frame();
    auto* billboard = static_cast<ZRV_Engine::RenderModelBillboard*>(SpriteOf(entity));
    ASSERT_NE(nullptr, billboard);
    EXPECT_EQ(red->GetTextureFile(), billboard->GetTextureName());
    // Puts a foreign name into the renderable. If the next frame sends the texture name again, the
    // marker vanishes.
    billboard->SetTextureName("marker");

    // Opacity and colour go through as they are, without being clamped: 1.75 and (2, -1, 0.5) must
    // come out unchanged.
    sprite->Opacity = 1.75f;
    sprite->Visible = false;
    sprite->OnTop = true;
    sprite->Color = Vector3(2, -1, 0.5f);
    Frame();
    EXPECT_EQ(1.75f, billboard->GetAlpha());
    EXPECT_FALSE(billboard->GetVisible());
    EXPECT_TRUE(billboard->GetOnTop());
    EXPECT_EQ(Vector3(2, -1, 0.5f), billboard->GetColor());
    EXPECT_STREQ("marker", billboard->GetTextureName());

    // A blend change sends the name again but keeps the renderable.
    sprite->SetBlendType(sbt_Additive);
    Frame();
    EXPECT_EQ(billboard, SpriteOf(entity));
    EXPECT_EQ(red->GetTextureFile(), billboard->GetTextureName());
    EXPECT_EQ(2, billboard->GetBlendType());
}

TEST_F(SpriteFeedTest, UnloadingAHeldTextureLeavesTheRendererItsOwnName)
{
    const Handle<Texture> red = LoadTexture("red");
    Handle<Entity> entity = MakeEntity("held");
    const Handle<CSprite> sprite = entity->AddComponent<CSprite>(srt_World, sbt_Alpha, red);
    Handle<Entity> skyEntity = MakeEntity("sky", false);
    skyEntity->AddComponent<CSkyBox>(red);
    Frame();
    // Copied into a string before the unload, because the texture behind red may be gone
    // afterwards.
    const std::string file = red->GetTextureFile();
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "red"));
    // The sprite's name stays until it is dirty again; it must still be readable.
    EXPECT_EQ(file, SpriteOf(entity)->GetTextureName());
    Frame();
    auto skies = Renderables<ZRV_Engine::RenderSkyBoxModel>(ZRV_Engine::rt_SkyBox);
    ASSERT_EQ(1u, skies.size());
    EXPECT_STREQ("", skies[0]->GetTextureName());
    // Setting the same handle again changes nothing but the sprite's flags, which is what makes
    // the feeder send the name once more. The sky box needed no such push, since it is fed every
    // frame.
    sprite->SetTexture(sprite->GetTexture());
    Frame();
    EXPECT_STREQ("", SpriteOf(entity)->GetTextureName());
}

TEST_F(SpriteFeedTest, SkyBoxesNeedNoTransformAndFollowTheirComponentEveryFrame)
{
    Handle<Entity> first = MakeEntity("first sky", false);
    const Handle<CSkyBox> sky = first->AddComponent<CSkyBox>();
    Frame();
    auto skies = Renderables<ZRV_Engine::RenderSkyBoxModel>(ZRV_Engine::rt_SkyBox);
    ASSERT_EQ(1u, skies.size());
    EXPECT_TRUE(skies[0]->GetVisible());
    EXPECT_EQ(1.0f, skies[0]->GetAlpha());
    ASSERT_NE(nullptr, skies[0]->GetTextureName());
    EXPECT_STREQ("", skies[0]->GetTextureName());

    const Handle<Texture> blue = LoadTexture("blue");
    sky->SetTexture(blue);
    sky->Alpha = -0.5f;
    sky->Visible = false;
    Frame();
    EXPECT_EQ(blue->GetTextureFile(), skies[0]->GetTextureName());
    EXPECT_EQ(-0.5f, skies[0]->GetAlpha());
    EXPECT_FALSE(skies[0]->GetVisible());

    // The second takes the first place of the store once the first goes.
    Handle<Entity> second = MakeEntity("second sky", false);
    second->AddComponent<CSkyBox>(LoadTexture("red"));
    Frame();
    ASSERT_EQ(2u, Renderables(ZRV_Engine::rt_SkyBox).size());
    space->RemoveEntity(first->GetId());
    Frame();
    skies = Renderables<ZRV_Engine::RenderSkyBoxModel>(ZRV_Engine::rt_SkyBox);
    ASSERT_EQ(1u, skies.size());
    // The store's first object is the one the lighting pass takes.
    auto& store = ZRV_CORE::RenderSystem::GetRenderDataManager()->GetSkyBoxData();
    ASSERT_EQ(1u, store.size());
    EXPECT_EQ(skies[0], &store.front());
    EXPECT_EQ(Resources::Get<Texture>("red")->GetTextureFile(), skies[0]->GetTextureName());
}

TEST_F(SpriteFeedTest, TextIsPlacedOnTheScreenOnlyWhenItsPositionMoves)
{
    Handle<Entity> loose = MakeEntity("loose");
    loose->AddComponent<CText>("Score", "Mono", 12.0f, Vector3(0.25f, 0.5f, 2));
    TransformOf(loose)->SetPosition(Vector3(0.25f, -0.25f, 5));
    Handle<Entity> parent = MakeEntity("panel");
    TransformOf(parent)->SetPosition(Vector3(0.1f, 0.2f, 0));
    Handle<Entity> child = MakeEntity("label");
    child->AddComponent<CText>("Lives");
    TransformOf(child)->SetParent(TransformOf(parent));
    TransformOf(child)->SetPosition(Vector3(0.1f, 0.1f, 0));
    Frame();
    // The renderer holds the decoded text, so the UTF-8 argument is decoded before the two are
    // compared. Null means that no live text object has that content.
    const auto textOf = [&](const char* text) -> ZRV_Engine::RenderTextObject* {
        for (auto* object : Renderables<ZRV_Engine::RenderTextObject>(ZRV_Engine::rt_TextObject))
        {
            if (object->GetText() == ZRV_Engine::RenderTextObject::DecodeUtf8(text))
                return object;
        }
        return nullptr;
    };
    ZRV_Engine::RenderTextObject* score = textOf("Score");
    ZRV_Engine::RenderTextObject* lives = textOf("Lives");
    ASSERT_NE(nullptr, score);
    ASSERT_NE(nullptr, lives);
    // The transform's x and y are doubled on the way to the screen: 0.25 becomes 0.5 and -0.25
    // becomes -0.5. The label adds its parent's place first, so (0.1 + 0.1) × 2 = 0.4 and (0.2 +
    // 0.1) × 2 = 0.6.
    EXPECT_NEAR(0.5f, score->GetPosition().x, 1e-6f);
    EXPECT_NEAR(-0.5f, score->GetPosition().y, 1e-6f);
    EXPECT_EQ(L"Mono", score->GetFont());
    EXPECT_EQ(Vector3(0.25f, 0.5f, 2), score->GetColor());
    EXPECT_NEAR(0.4f, lives->GetPosition().x, 1e-6f);
    EXPECT_NEAR(0.6f, lives->GetPosition().y, 1e-6f);
    EXPECT_EQ(L"Arial", lives->GetFont());

    score->SetPosition(ZRV_Math::Vector2(0.9f, 0.9f));
    lives->SetPosition(ZRV_Math::Vector2(0.9f, 0.9f));
    const float sizeBefore = score->GetTextSize();
    TransformOf(loose)->SetRotation(Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)));
    Frame();
    EXPECT_EQ(0.9f, score->GetPosition().x) << "rotation alone does not move the text";
    EXPECT_EQ(sizeBefore, score->GetTextSize());
    EXPECT_NEAR(0.4f, lives->GetPosition().x, 1e-6f) << "a parented text is placed every frame";

    TransformOf(loose)->SetPosition(Vector3(-0.5f, 0.5f, 0));
    loose->GetComponent<CText>()->Text = "Score 10";
    Frame();
    score = textOf("Score 10");
    ASSERT_NE(nullptr, score);
    EXPECT_NEAR(-1.0f, score->GetPosition().x, 1e-6f);
    EXPECT_NEAR(1.0f, score->GetPosition().y, 1e-6f);

    space->RemoveEntity(loose->GetId());
    Frame();
    EXPECT_EQ(1u, Renderables(ZRV_Engine::rt_TextObject).size());
}

TEST_F(SpriteFeedTest, TextSizeFollowsTheActiveWindowFromTheNextFrame)
{
    ASSERT_NE(nullptr, TextSystem());
    Handle<Entity> big = MakeEntity("big");
    big->AddComponent<CText>("big");
    TransformOf(big)->SetScale(Vector3(2, 3, 1));
    Handle<Entity> plain = MakeEntity("plain");
    plain->AddComponent<CText>("plain");
    const auto sizes = [&]() {
        std::vector<float> found;
        for (auto* object : Renderables<ZRV_Engine::RenderTextObject>(ZRV_Engine::rt_TextObject))
            found.push_back(object->GetTextSize());
        return found;
    };
    Frame();
    // 1280 × 720 against 1920 × 1080: two thirds.
    ASSERT_EQ(2u, sizes().size());
    // The size is the font size times the y scale times a window factor. For big that is 12 × 3 ×
    // 2/3 = 24, for plain 12 × 1 × 2/3 = 8; the x scale of 2 has no part in it.
    EXPECT_NEAR(24.0f, sizes()[0], 1e-4f);
    EXPECT_NEAR(8.0f, sizes()[1], 1e-4f);

    // The factor is the smaller of width / 1920 and height / 1080. At 960 × 1080 the width decides
    // with 0.5, so 36 becomes 18; at 3840 × 1080 the height holds it at 1, so a wider window alone
    // does not enlarge the text.
    const struct
    {
        unsigned width, height;
        float big, plain;
    } cases[] = {{1920, 1080, 36, 12}, {960, 1080, 18, 6}, {3840, 2160, 72, 24}, {3840, 1080, 36, 12}};
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        Window::InjectResize(window, c.width, c.height);
        Frame();
        ASSERT_EQ(2u, sizes().size());
        EXPECT_NEAR(c.big, sizes()[0], 1e-4f) << what;
        EXPECT_NEAR(c.plain, sizes()[1], 1e-4f) << what;
    }

    // A window without focus while its size settles, as a full screen at
    // start: no size event follows the focus, the next frame takes the size.
    Window::InjectFocus(window, false);
    Window::Update();
    Window::InjectResize(window, 960, 540);
    Window::Update();
    // The stored size is still 3840 × 1080 from the last row, with a factor of 1, so big stays at
    // 36. Once the window has focus, 960 × 540 gives a factor of 0.5 and thus 18 and 6.
    Frame();
    EXPECT_NEAR(36.0f, sizes()[0], 1e-4f) << "no active window: the stored size stays";
    Window::InjectFocus(window, true);
    Window::Update();
    Frame();
    EXPECT_NEAR(18.0f, sizes()[0], 1e-4f);
    EXPECT_NEAR(6.0f, sizes()[1], 1e-4f);
}

// The same fixture started without a window. Stop copes with this because it destroys the window
// only if its handle is valid.
class SpriteFeedNoWindowTest : public SpriteFeedTest
{
protected:
    void SetUp() override { Start(false); }
};

TEST_F(SpriteFeedNoWindowTest, WithoutAWindowTextKeepsTheReferenceSizeAndGuiSpritesTheirMatrix)
{
    ASSERT_FALSE(Window::GetActiveWindow().IsValid());
    Handle<Entity> entity = MakeEntity("text");
    entity->AddComponent<CText>("x");
    entity->AddComponent<CSprite>(srt_GUI);
    TransformOf(entity)->SetPosition(Vector3(0.25f, 0.25f, 0));
    Frame();
    auto texts = Renderables<ZRV_Engine::RenderTextObject>(ZRV_Engine::rt_TextObject);
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(12.0f, texts[0]->GetTextSize());
    // A size event with no window keeps the stored size.
    TextSystem()->OnWindowEvent(6);
    Frame();
    EXPECT_EQ(12.0f, texts[0]->GetTextSize());
    ZRV_Engine::RenderModel2D* gui = SpriteOf(entity);
    ASSERT_NE(nullptr, gui);
    // GUI sprites are placed in pixels of a window, so without one the matrix stays as
    // constructed, even though the transform was moved to (0.25, 0.25).
    EXPECT_EQ(Matrix4(), gui->GetWorldMatrix());
}

TEST_F(SpriteFeedTest, ShuttingCoreDownTakesEveryRenderableBack)
{
    const Handle<Texture> red = LoadTexture("red");
    // Covers five rendering types, and each entity also carries a text and a sky box, so each of
    // the three counts must come to 5.
    for (int type = 0; type < 5; ++type)
    {
        Handle<Entity> entity = MakeEntity("sprite");
        entity->AddComponent<CSprite>(static_cast<SpriteRenderingType>(type), sbt_Alpha, red);
        entity->AddComponent<CText>("text");
        entity->AddComponent<CSkyBox>(red);
    }
    Frame();
    EXPECT_EQ(5u, SpriteRenderableCount());
    EXPECT_EQ(5u, Renderables(ZRV_Engine::rt_TextObject).size());
    EXPECT_EQ(5u, Renderables(ZRV_Engine::rt_SkyBox).size());
    // The fixture's handle is let go first, as in Stop. Core is then shut down while the renderer
    // still runs, so that its stores can be looked at afterwards.
    space = Handle<Space>();
    Core::Uninitialize();
    EXPECT_EQ(0u, SpriteRenderableCount());
    EXPECT_TRUE(Renderables(ZRV_Engine::rt_TextObject).empty());
    EXPECT_TRUE(Renderables(ZRV_Engine::rt_SkyBox).empty());
    // Started again so that TearDown has a running Core to shut down, since started is still true.
    Core::Initialize();
}
}

namespace Vireo::Test
{
namespace
{
struct Pixel
{
    int r, g, b;
};
}

// Core's frame drawn by the headless renderer at 1280 × 720 and read back.
class SpriteFrameTest : public SpriteFeedTest
{
protected:
    // The order is fixed: Frame hands the component state over, Render draws it, PresentScene
    // completes the frame, and only then is the back buffer read. The buffer must be 1280 × 720
    // even when a test has resized the window, and the pixel positions in the tests rely on that.
    void Draw()
    {
        Frame();
        Api().Render();
        Api().PresentScene();
        ASSERT_TRUE(Rendering::ReadBackBuffer(pixels, width, height));
        ASSERT_EQ(1280u, width);
        ASSERT_EQ(720u, height);
    }
    Pixel At(unsigned x, unsigned y) const
    {
        // Four bytes per pixel, rows from the top, with the fourth byte ignored. Pixel (640, 360)
        // starts at (360 * 1280 + 640) * 4 = 1845760. Draw must have filled the buffer before, and
        // x and y must lie inside it.
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    bool IsRed(unsigned x, unsigned y) const
    {
        const Pixel p = At(x, y);
        return p.r > 200 && p.g < 50 && p.b < 50;
    }
    bool IsBlue(unsigned x, unsigned y) const
    {
        const Pixel p = At(x, y);
        return p.b > 200 && p.r < 50 && p.g < 50;
    }
    Handle<CSprite> Gui(const char* texture, const Vector3& position, const Vector3& scale, std::uint16_t layer = 0)
    {
        Handle<Entity> entity = MakeEntity("gui");
        TransformOf(entity)->SetPosition(position);
        TransformOf(entity)->SetScale(scale);
        const Handle<CSprite> sprite = entity->AddComponent<CSprite>(srt_GUI, sbt_Alpha, LoadTexture(texture));
        sprite->Layer = layer;
        return sprite;
    }
    // A camera entity at (0, 0, 5) looking down -z.
    void AddCamera()
    {
        Handle<Entity> camera = MakeEntity("camera");
        TransformOf(camera)->SetPosition(Vector3(0, 0, 5));
        TransformOf(camera)->SetRotation(Quaternion(0, 0, 1, 0));
        camera->AddComponent<CCamera>();
        // The camera system places the renderer's camera from the next frame on.
        Frame();
    }
    // A blue sky behind everything: the frame shows only what this frame drew.
    void AddBlueSky() { MakeEntity("sky", false)->AddComponent<CSkyBox>(LoadTexture("blue")); }

    std::vector<std::uint8_t> pixels;
    unsigned width = 0, height = 0;
};

TEST_F(SpriteFrameTest, AGuiSpriteCoversItsPixelRectangleAndFollowsAResize)
{
    AddBlueSky();
    // Centre (960, 180) from the top left, 320 × 180 pixels.
    Gui("red", Vector3(0.25f, 0.25f, 4), Vector3(0.25f, 0.25f, 1));
    Draw();
    // The rectangle runs from 800 to 1120 across and from 90 to 270 down. Apart from its centre,
    // these points lie 5 pixels inside the corners; the next list lies 10 pixels outside the edges
    // and adds the centre of the screen.
    for (const auto& inside : {std::pair{960u, 180u}, {805u, 95u}, {1115u, 265u}, {805u, 265u}})
        EXPECT_TRUE(IsRed(inside.first, inside.second)) << inside.first << "," << inside.second;
    for (const auto& outside : {std::pair{790u, 180u}, {1130u, 180u}, {960u, 80u}, {960u, 280u}, {640u, 360u}})
        EXPECT_FALSE(IsRed(outside.first, outside.second)) << outside.first << "," << outside.second;

    // Half the window: half the offset and half the size, in the very next frame.
    Window::InjectResize(window, 640, 360);
    // The back buffer keeps its size, so the smaller sprite is still placed from pixel (640, 360):
    // 640 + 160 = 800 and 360 - 90 = 270. It covers 720 to 880 by 225 to 315, which leaves its old
    // centre (960, 180) free.
    Draw();
    EXPECT_TRUE(IsRed(800, 270));
    EXPECT_TRUE(IsRed(725, 230));
    EXPECT_FALSE(IsRed(960, 180));
    EXPECT_FALSE(IsRed(715, 270));
    EXPECT_FALSE(IsRed(885, 270));
}

TEST_F(SpriteFrameTest, TheHigherLayerCoversTheLowerWhateverTheOrderOfCreation)
{
    // Red covers columns 320 to 960 and blue 448 to 1088, so 700 lies in both, 400 only in red and
    // 1000 only in blue. Red is created first but has the higher layer.
    const Handle<CSprite> red = Gui("red", Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 1), 2);
    const Handle<CSprite> blue = Gui("blue", Vector3(0.1f, 0, 0), Vector3(0.5f, 0.5f, 1), 1);
    Draw();
    // The overlap, and each one's own part.
    EXPECT_TRUE(IsRed(700, 360));
    EXPECT_TRUE(IsRed(400, 360));
    EXPECT_TRUE(IsBlue(1000, 360));
    red->Layer = 0;
    // The highest order cannot outweigh a layer: red packs to 65535 and blue, in layer 1 with
    // order 0, to 65536.
    red->LayerOrder = 65535;
    Draw();
    EXPECT_TRUE(IsBlue(700, 360));
    EXPECT_TRUE(IsRed(400, 360));
    // Within one layer the order decides; a layer of 40000 lies above layer 1.
    red->Layer = 1;
    red->LayerOrder = 2;
    blue->LayerOrder = 3;
    Draw();
    EXPECT_TRUE(IsBlue(700, 360));
    // 40000 * 65536 does not fit a signed int and is negative there, as
    // GuiLayerPacksLayerAboveOrder shows for such layers, so the draw order has to go by the
    // unsigned value.
    red->Layer = 40000;
    Draw();
    EXPECT_TRUE(IsRed(700, 360));
}

TEST_F(SpriteFrameTest, ASkyBoxFillsTheBackgroundAndAnAdditiveSpriteBrightensWhereAnAlphaOneBlends)
{
    AddCamera();
    Handle<Entity> sky = MakeEntity("sky", false);
    sky->AddComponent<CSkyBox>(LoadTexture("blue"));
    Handle<Entity> left = MakeEntity("alpha");
    TransformOf(left)->SetPosition(Vector3(-0.75f, 0, 0));
    const Handle<CSprite> alpha = left->AddComponent<CSprite>(srt_World, sbt_Alpha, LoadTexture("red"));
    alpha->Opacity = 0.5f;
    Handle<Entity> right = MakeEntity("additive");
    TransformOf(right)->SetPosition(Vector3(0.75f, 0, 0));
    const Handle<CSprite> additive = right->AddComponent<CSprite>(srt_World, sbt_Additive, LoadTexture("red"));
    additive->Opacity = 0.5f;
    Draw();
    for (const auto& corner : {std::pair{5u, 5u}, {1274u, 5u}, {5u, 714u}, {1274u, 714u}, {640u, 100u}})
        EXPECT_TRUE(IsBlue(corner.first, corner.second)) << corner.first << "," << corner.second;
    const ZRV_Math::Vector2 a = Rendering::WorldToScreen(Vector3(-0.75f, 0, 0));
    const ZRV_Math::Vector2 b = Rendering::WorldToScreen(Vector3(0.75f, 0, 0));
    const Pixel blended = At(unsigned(a.x), unsigned(a.y));
    const Pixel added = At(unsigned(b.x), unsigned(b.y));
    // Alpha: half red over half blue. Additive: half red on top of the whole blue.
    EXPECT_NEAR(128, blended.r, 30);
    EXPECT_NEAR(128, blended.b, 30);
    EXPECT_NEAR(128, added.r, 30);
    EXPECT_GT(added.b, 220);
}

TEST_F(SpriteFrameTest, AVisibleSkyBoxWithoutATextureEndsTheSkiesOfThatFrame)
{
    AddCamera();
    // The order of creation matters: the sky without a texture must come before the blue one in
    // the store, because that is what keeps the blue one from being drawn.
    Handle<Entity> first = MakeEntity("empty sky", false);
    const Handle<CSkyBox> empty = first->AddComponent<CSkyBox>();
    MakeEntity("blue sky", false)->AddComponent<CSkyBox>(LoadTexture("blue"));
    Draw();
    EXPECT_FALSE(IsBlue(640, 360));
    EXPECT_FALSE(IsBlue(5, 5));
    // An invisible one is passed over.
    empty->Visible = false;
    Draw();
    EXPECT_TRUE(IsBlue(640, 360));
    EXPECT_TRUE(IsBlue(5, 5));
}

TEST_F(SpriteFrameTest, ScreenTextIsCentredOnItsColumnBelowItsRow)
{
    AddBlueSky();
    Handle<Entity> entity = MakeEntity("text");
    // Doubled to (0.5, -0.5) and mapped from -1..1 to the buffer, this is (0.5 + 1) / 2 = 0.75 of
    // the width and, counted from the top, (1 + 0.5) / 2 = 0.75 of the height: pixel (960, 540).
    TransformOf(entity)->SetPosition(Vector3(0.25f, -0.25f, 0));
    // 48 at 1920 × 1080 is 32 pixels here.
    entity->AddComponent<CText>("HHHHHH", "Arial", 48.0f, Vector3(1, 1, 1));
    Draw();
    double sumX = 0;
    unsigned count = 0, top = height, bottom = 0, leftmost = width, rightmost = 0;
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            const Pixel p = At(x, y);
            // The blue sky adds up to about 255 and white text to 765, so 300 separates the glyphs
            // from the background.
            if (p.r + p.g + p.b < 300)
                continue;
            sumX += x;
            ++count;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
        }
    }
    ASSERT_GT(count, 100u);
    // Column 0.75 × 1280; row 0.75 × 720 is where the line starts.
    EXPECT_NEAR(960.0, sumX / count, 6.0);
    EXPECT_NEAR(960.0, (leftmost + rightmost) / 2.0, 6.0);
    EXPECT_GE(top + 2, 540u);
    EXPECT_LE(bottom, 540u + 48u);
    EXPECT_GT(bottom - top, 12u);

    // Empty text, no size, an unknown family: nothing, and no failure.
    for (const auto& change : {+[](CText& t) { t.Text.clear(); }, +[](CText& t) { t.Size = -4; },
                               +[](CText& t) { t.Size = std::nanf(""); },
                               +[](CText& t) { t.Font = "No Such Family"; }})
    {
        // The whole component is replaced in each round, so that one change does not carry over
        // into the next.
        CText& text = *entity->GetComponent<CText>();
        text = CText("HHHHHH", "Arial", 48.0f, Vector3(1, 1, 1));
        change(text);
        Draw();
        // Only red is tested, since the blue sky behind has next to none; the area lies around the
        // place where the text stood before.
        unsigned lit = 0;
        for (unsigned y = 500; y < 620; ++y)
            for (unsigned x = 800; x < 1120; ++x)
                lit += At(x, y).r > 100 ? 1 : 0;
        EXPECT_EQ(0u, lit);
    }
}

TEST_F(SpriteFrameTest, PausedFramesStillDrawSpritesAndText)
{
    Gui("red", Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 1));
    Draw();
    ASSERT_TRUE(IsRed(640, 360));
    Core::PauseScene(5.0f);
    // Created during the pause, so its blue box around column 640 - 0.25 × 1280 = 320 shows that
    // new sprites are still picked up and filled, and not only that old ones stay on the screen.
    const Handle<CSprite> late = Gui("blue", Vector3(-0.25f, 0, 0), Vector3(0.1f, 0.1f, 1));
    Draw();
    Draw();
    EXPECT_TRUE(IsRed(640, 360));
    EXPECT_TRUE(IsBlue(320, 360));
    Core::ResumeScene();
}
}

namespace Vireo::Test
{
TEST_F(SpriteFrameTest, TheFirstSkyBoxLightsTheSceneAndTheSecondTakesOverOnceItGoes)
{
    std::ifstream in(std::string(VIREO_SCENE_FILES) + "LitCube.scene", std::ios::binary);
    root->Write("scenes/LitCube.scene",
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(Core::LoadScene("resources/scenes/LitCube.scene"));
    // A dim sun leaves room for the sky's light.
    Core::GetSpace("Gameplay")->GetEntity(std::string("Sun"))->GetComponent<CDirectionalLight>()->SetIntensity(0.02f);
    Frame();
    Draw();
    const Pixel unlit = At(640, 360);
    ASSERT_GT(unlit.r + unlit.g + unlit.b, 150) << "the sun lights the cube";

    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    Handle<Entity> first = gameplay->AddEntity("red sky", UniqueId::Generate());
    first->AddComponent<CSkyBox>(LoadTexture("red"));
    Handle<Entity> second = gameplay->AddEntity("blue sky", UniqueId::Generate());
    second->AddComponent<CSkyBox>(LoadTexture("blue"));
    Draw();
    const Pixel redLit = At(640, 360);
    // Red rises by more than 10 while blue stays within 6 of the value without a sky. If both
    // skies lit the scene, blue would rise as well, so only the first one counts.
    EXPECT_GT(redLit.r, unlit.r + 10);
    EXPECT_LE(std::abs(redLit.b - unlit.b), 6);

    // With the red sky gone, the blue one becomes the first in the store. Its light replaces the
    // red: blue rises and red falls back to its value without a sky.
    gameplay->RemoveEntity(first->GetId());
    Draw();
    const Pixel blueLit = At(640, 360);
    EXPECT_GT(blueLit.b, unlit.b + 10);
    EXPECT_LE(std::abs(blueLit.r - unlit.r), 6);
}
}
