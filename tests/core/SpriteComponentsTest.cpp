/*
 * Tests the sprite, text and sky box components from registration to saved scene: property order,
 * enum numbers, defaults, dirty bits, copying, texture references and loading of bad data.
 * Textures come from a RecordingProvider that notes the load paths, so a test can tell whether a
 * texture was loaded or just found again. Scenes are built as JSON text by SceneWith and
 * Component, parsed into an Object and given to Core::LoadScene, and LoadedThing then fetches the
 * one entity by its fixed id. The fixture sets up the resource registry before the core fixture
 * and takes it down after it.
 */
#include <string>
#include <vector>

#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSkyBox.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "CoreTestFixture.h"
#include "RecordingProvider.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Serialization.h"
#include "Reflection/ValVariant.h"
#include "Rendering/Rendering.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

namespace Vireo::Test
{
using ZRV_Math::Vector3;

namespace
{
Handle<Class> ClassNamed(const std::string& name)
{
    // GetType also serves enums, as EnumConstantsKeepTheirValues shows, so the result has to be
    // narrowed to Class.
    return Reflection::GetType(name).DynamicCast<Class>();
}

Object Parse(const std::string& text)
{
    Object object;
    std::string error;
    // EXPECT is used because ASSERT cannot return from a function that has a result; after a parse
    // error the test fails but still gets the object back.
    EXPECT_TRUE(JSONSerializer::DeserializeObjectFromString(object, text, &error)) << error;
    return object;
}

const Object& Child(const Object& object, const char* key)
{
    // Stands for an absent key. Being static, it can be returned by reference, and being a
    // boolean, it fails the IsString check in Text.
    static const Object s_Missing(ot_Boolean);
    const auto child = object.FindChild(CStrRef(key));
    // The result refers into the object passed in, so that object must outlive it.
    return child == object.ChildrenEnd() ? s_Missing : child->GetValue();
}

std::string Text(const Object& object, const char* key)
{
    const Object& value = Child(object, key);
    // An absent key and a value that is not a string both give the marker, so a comparison fails
    // with readable output instead of throwing or crashing.
    return value.IsString() ? value.GetString() : "<missing>";
}

std::vector<std::string> OwnPropertyNames(const Class& type)
{
    std::vector<std::string> names;
    // Keeps the order of GetNamedFields and skips fields that are not member properties, so
    // callers can compare both the names and their order.
    for (const auto& field : type.GetNamedFields())
    {
        if (field.DynamicCast<MemberProperty>().IsValid())
            names.push_back(field->GetName());
    }
    return names;
}

// A scene of one space holding one entity with the given components.
std::string SceneWith(const std::string& components)
{
    // The text is spliced in unescaped behind "CTransform" and a comma, so it must be a non-empty
    // list of JSON values with no comma at either end. The entity id is the one LoadedThing looks
    // up.
    return R"({ "Resources": { "Texture": [] }, "Spaces": { "Gameplay": { "Entities": [
        { "__serialized": { "EntityName": "Thing", "EntityId": "00000000-0000-0000-0000-0000000000e1" },
          "__object": { "Components": [ "CTransform", )" +
           components + R"( ] } } ] } } })";
}

std::string Component(const char* type, const char* id, const std::string& body)
{
    // The first literal is made a std::string so that + joins text rather than adding pointers.
    // The body must be a complete JSON object with its braces, since nothing is added around it.
    return std::string(R"({ "__serialized": { "ComponentId": ")") + id + R"(", "ComponentType": ")" + type +
           R"(" }, "__object": )" + body + " }";
}
}

// Core without a renderer; the registry serves textures that know only their file.
class SpriteComponentsTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The registry, the texture directory and the provider are in place before the base SetUp
        // runs.
        Resources::Initialize("resources\\");
        Resources::SetDirectory(ResourceType::Texture, "textures\\");
        textures.InstallFor({ResourceType::Texture});
        CoreFixture::SetUp();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the core fixture goes first, then the registry, and the
        // providers last.
        CoreFixture::TearDown();
        Resources::Uninitialize();
        RecordingProvider::RemoveAll();
    }
    static Handle<Texture> LoadTexture(const std::string& name)
    {
        // The file gets the extension and the resource name does not: "wall" is read from wall.dds
        // and later found as "wall". A fresh id is made for each call.
        return Resources::Load<Texture>(name + ".dds", name, false, UniqueId::Generate());
    }
    // A running total, so tests take it before a step and compare afterwards.
    std::size_t Loads() const { return textures.PathsOf("load").size(); }

    // The one entity of a loaded scene.
    static Handle<Entity> LoadedThing()
    {
        const Handle<Space> gameplay = Core::GetSpace("Gameplay");
        // Gives an empty handle when the space did not load, so the caller's validity check fails
        // instead of this helper crashing.
        if (!gameplay.IsValid())
            return Handle<Entity>();
        UniqueId id;
        id.FromString("00000000-0000-0000-0000-0000000000e1");
        return gameplay->GetEntity(id);
    }

    // A fixture member, so it exists from before SetUp until after TearDown has removed the
    // providers.
    RecordingProvider textures;
};

TEST_F(SpriteComponentsTest, RegistrationsNameTheirPropertiesInOrder)
{
    const struct
    {
        const char* type;
        std::vector<std::string> properties;
    } cases[] = {
        {"CSprite",
         {"Opacity", "Visible", "OnTop", "Layer", "LayerOrder", "Color", "SpriteRenderingType", "SpriteBlendType",
          "Texture"}},
        {"CText", {"Text", "Font", "Size", "Color", "TextRenderingType"}},
        {"CSkyBox", {"Visible", "Alpha", "Texture"}},
    };
    for (const auto& c : cases)
    {
        const Handle<Class> type = ClassNamed(c.type);
        ASSERT_TRUE(type.IsValid()) << c.type;
        // Compares whole lists, so an added, dropped or moved property fails as well as a renamed
        // one.
        EXPECT_EQ(c.properties, OwnPropertyNames(*type)) << c.type;
    }
    // For the three systems it is enough that they are registered as classes.
    for (const char* system : {"SSpriteRendering", "STextRendering", "SSkyBoxRendering"})
        EXPECT_TRUE(ClassNamed(system).IsValid()) << system;
}

TEST_F(SpriteComponentsTest, EnumConstantsKeepTheirValues)
{
    // The frame test at the end casts plain integers to SpriteRenderingType, so it depends on
    // these numbers too.
    const struct
    {
        const char* type;
        const char* constant;
        long long value;
    } cases[] = {
        {"SpriteRenderingType", "srt_World", 0},
        {"SpriteRenderingType", "srt_Billboard", 1},
        {"SpriteRenderingType", "srt_GUI", 2},
        {"SpriteRenderingType", "srt_World_Chromatic_Abberation", 3},
        {"SpriteRenderingType", "srt_World_Displacement", 4},
        {"SpriteBlendType", "sbt_Alpha", 0},
        {"SpriteBlendType", "sbt_Additive", 1},
        {"SpriteBlendType", "sbt_NoAlpha", 2},
        {"TextRenderingType", "trt_World", 0},
    };
    for (const auto& c : cases)
    {
        const Handle<Enum> type = Reflection::GetType(c.type).DynamicCast<Enum>();
        ASSERT_TRUE(type.IsValid()) << c.type;
        const Handle<EnumConstant> constant = type->GetConstantByName(c.constant);
        ASSERT_TRUE(constant.IsValid()) << c.constant;
        EXPECT_EQ(c.value, constant->GetNumber()) << c.constant;
    }
}

TEST_F(SpriteComponentsTest, DefaultSpriteFromCodeAndFromTheRegisteredConstructor)
{
    // The components are given as bare names with no values, so the loaded ones show what the
    // registered constructors set.
    Object scene = Parse(SceneWith(R"("CSprite", "CText", "CSkyBox")"));
    ASSERT_TRUE(Core::LoadScene(scene));
    const Handle<Entity> thing = LoadedThing();
    ASSERT_TRUE(thing.IsValid());
    const Handle<CSprite> loaded = thing->GetComponent<CSprite>();
    ASSERT_TRUE(loaded.IsValid());
    CSprite direct;
    // One set of checks covers both the object made here and the loaded one, so the two ways of
    // construction cannot drift apart.
    for (const CSprite* sprite : {&direct, loaded.Get()})
    {
        EXPECT_EQ(1.0f, sprite->Opacity);
        EXPECT_TRUE(sprite->Visible);
        EXPECT_FALSE(sprite->OnTop);
        EXPECT_EQ(0, sprite->Layer);
        EXPECT_EQ(0, sprite->LayerOrder);
        EXPECT_EQ(Vector3(1, 1, 1), sprite->Color);
        EXPECT_EQ(srt_World, sprite->GetRenderingType());
        // The default blend type is sbt_NoAlpha, whose number is 2, and not the enum's zero value
        // sbt_Alpha.
        EXPECT_EQ(sbt_NoAlpha, sprite->GetBlendType());
        EXPECT_FALSE(sprite->GetTexture().IsValid());
        EXPECT_EQ("", sprite->i_GetTextureName());
    }
    // A new sprite has all 32 bits set, so everything about it counts as changed.
    EXPECT_EQ(0xFFFFFFFFu, direct.GetDirtyFlags());

    const Handle<CText> text = thing->GetComponent<CText>();
    ASSERT_TRUE(text.IsValid());
    CText plain;
    for (const CText* t : {&plain, text.Get()})
    {
        EXPECT_EQ("", t->Text);
        EXPECT_EQ("Arial", t->Font);
        EXPECT_EQ(12.0f, t->Size);
        EXPECT_EQ(Vector3(1, 1, 1), t->Color);
        EXPECT_EQ(trt_World, t->GetRenderingType());
    }
    const Handle<CSkyBox> sky = thing->GetComponent<CSkyBox>();
    ASSERT_TRUE(sky.IsValid());
    CSkyBox box;
    for (const CSkyBox* s : {&box, sky.Get()})
    {
        EXPECT_TRUE(s->Visible);
        EXPECT_EQ(1.0f, s->Alpha);
        EXPECT_FALSE(s->GetTexture().IsValid());
        EXPECT_EQ("", s->i_GetTextureName());
    }
}

TEST_F(SpriteComponentsTest, SettersMarkOnlyTheirOwnBit)
{
    // Bit 1 stands for the rendering type, 2 for the texture and 4 for the blend type. Setters
    // mark their bit even when the value stays the same, while writes to the public fields mark
    // nothing. The lambdas capture nothing, which lets them convert to plain function pointers.
    const struct
    {
        const char* what;
        void (*change)(CSprite&);
        std::uint32_t bits;
    } cases[] = {
        {"same rendering type", [](CSprite& s) { s.SetRenderingType(s.GetRenderingType()); }, 1},
        {"new rendering type", [](CSprite& s) { s.SetRenderingType(srt_GUI); }, 1},
        {"texture", [](CSprite& s) { s.SetTexture(Handle<Texture>()); }, 2},
        {"texture name", [](CSprite& s) { s.i_SetTextureName("nothing loaded"); }, 2},
        {"blend type", [](CSprite& s) { s.SetBlendType(sbt_Additive); }, 4},
        {"opacity", [](CSprite& s) { s.Opacity = 0.5f; }, 0},
        {"visible", [](CSprite& s) { s.Visible = false; }, 0},
        {"colour", [](CSprite& s) { s.Color = Vector3(0, 1, 0); }, 0},
        {"layer", [](CSprite& s) { s.Layer = 7; }, 0},
    };
    for (const auto& c : cases)
    {
        CSprite sprite;
        // A new sprite starts with every bit set, so without this no single bit could be seen to
        // change.
        sprite.Clean();
        ASSERT_EQ(0u, sprite.GetDirtyFlags());
        c.change(sprite);
        EXPECT_EQ(c.bits, sprite.GetDirtyFlags()) << c.what;
    }
}

TEST_F(SpriteComponentsTest, SpriteCopiesCountTheTextureAndStartDirty)
{
    const Handle<Texture> wall = LoadTexture("wall");
    const Handle<Texture> sand = LoadTexture("sand");
    // Counts the handles that exist before any sprite holds the texture; the checks below only
    // look at what is added to it.
    const int base = wall.GetUseCount();

    CSprite source(srt_Billboard, sbt_Additive, wall);
    EXPECT_EQ(base + 1, wall.GetUseCount());
    source.Opacity = 0.25f;
    source.Visible = false;
    source.OnTop = true;
    source.Layer = 3;
    source.LayerOrder = 9;
    source.Color = Vector3(0.5f, 0.25f, 0.125f);
    source.Enabled = false;
    // With the source clean, the full flags found on a copy must come from the copying itself and
    // not from the source.
    source.Clean();

    const auto expectSame = [&](const CSprite& copy, const char* what) {
        EXPECT_EQ(0.25f, copy.Opacity) << what;
        EXPECT_FALSE(copy.Visible) << what;
        EXPECT_TRUE(copy.OnTop) << what;
        EXPECT_EQ(3, copy.Layer) << what;
        EXPECT_EQ(9, copy.LayerOrder) << what;
        EXPECT_EQ(Vector3(0.5f, 0.25f, 0.125f), copy.Color) << what;
        EXPECT_EQ(srt_Billboard, copy.GetRenderingType()) << what;
        EXPECT_EQ(sbt_Additive, copy.GetBlendType()) << what;
        EXPECT_EQ(wall.Get(), copy.GetTexture().Get()) << what;
        EXPECT_FALSE(copy.Enabled) << what;
        EXPECT_EQ(0xFFFFFFFFu, copy.GetDirtyFlags()) << what;
        // A copy gets an id of its own; everything checked above this except the flags is taken
        // from the source.
        EXPECT_FALSE(copy.GetId() == source.GetId()) << what;
    };

    {
        CSprite copy(source);
        expectSame(copy, "copy construction");
        // One reference for the source and one for the copy. The copy's is given back when the
        // block ends, hence base + 1 after it.
        EXPECT_EQ(base + 2, wall.GetUseCount());
        EXPECT_EQ(0u, source.GetDirtyFlags());
    }
    EXPECT_EQ(base + 1, wall.GetUseCount());

    {
        CSprite donor(source);
        donor.Clean();
        CSprite moved(std::move(donor));
        expectSame(moved, "move construction");
        // Move construction hands the reference over. The donor's null control block shows an
        // empty handle, and the count is base + 2 for source and moved, not base + 3.
        EXPECT_FALSE(donor.GetTexture().IsValid());
        EXPECT_EQ(nullptr, donor.GetTexture().GetControlBlock());
        EXPECT_EQ(base + 2, wall.GetUseCount());
    }
    EXPECT_EQ(base + 1, wall.GetUseCount());

    const int sandBase = sand.GetUseCount();
    // Copy assignment runs first and move assignment second, both from the same source. The second
    // pass can still expect the full values because the first leaves the source unchanged.
    for (bool byMove : {false, true})
    {
        // Starts with another texture, so the assignment has an old reference to release as well
        // as a new one to take.
        CSprite target(srt_GUI, sbt_Alpha, sand);
        target.Clean();
        const UniqueId targetId = target.GetId();
        EXPECT_EQ(sandBase + 1, sand.GetUseCount());
        if (byMove)
            target = std::move(source);
        else
            target = source;
        const char* what = byMove ? "move assignment" : "copy assignment";
        expectSame(target, what);
        // Assignment replaces the values but not the identity: the target keeps the id it had
        // before.
        EXPECT_TRUE(target.GetId() == targetId) << what;
        // Both forms copy: the source keeps its reference.
        EXPECT_EQ(wall.Get(), source.GetTexture().Get()) << what;
        EXPECT_EQ(base + 2, wall.GetUseCount()) << what;
        // The reference to the old texture is gone as soon as the assignment is done, not only
        // when the target is destroyed.
        EXPECT_EQ(sandBase, sand.GetUseCount()) << what;
    }
    EXPECT_EQ(base + 1, wall.GetUseCount());
}

TEST_F(SpriteComponentsTest, TextAndSkyBoxCopiesKeepEveryValue)
{
    // The negative size and the colour parts outside 0 to 1 must come through as given, with no
    // clamping. The same holds for the sky box alpha of 1.5 below.
    CText text("Score", "Courier", -3.0f, Vector3(2, -1, 0.5f));
    CText copy(text);
    EXPECT_EQ("Score", copy.Text);
    EXPECT_EQ("Courier", copy.Font);
    EXPECT_EQ(-3.0f, copy.Size);
    EXPECT_EQ(Vector3(2, -1, 0.5f), copy.Color);
    EXPECT_EQ(trt_World, copy.GetRenderingType());

    const Handle<Texture> sky = LoadTexture("sky");
    const int base = sky.GetUseCount();
    CSkyBox box(sky);
    box.Visible = false;
    box.Alpha = 1.5f;
    CSkyBox boxCopy(box);
    // The box and its copy each hold one reference to the texture.
    EXPECT_EQ(base + 2, sky.GetUseCount());
    EXPECT_EQ(sky.Get(), boxCopy.GetTexture().Get());
    EXPECT_FALSE(boxCopy.Visible);
    EXPECT_EQ(1.5f, boxCopy.Alpha);
}

TEST_F(SpriteComponentsTest, TexturePropertyGoesByNameOfLoadedTexturesOnly)
{
    const Handle<Texture> wall = LoadTexture("wall");
    // Taken after "wall" is loaded, so any difference later would be a load caused by setting the
    // property.
    const std::size_t loadsBefore = Loads();
    CSprite sprite;
    CSkyBox sky;
    const Handle<MemberProperty> spriteTexture = ClassNamed("CSprite")->GetMemberProperty("Texture");
    const Handle<MemberProperty> skyTexture = ClassNamed("CSkyBox")->GetMemberProperty("Texture");
    ASSERT_TRUE(spriteTexture.IsValid());
    ASSERT_TRUE(skyTexture.IsValid());
    // These refer to the two objects themselves, so setting a property through them changes sprite
    // and sky directly.
    const RefVariant spriteRef(sprite), skyRef(sky);

    ASSERT_TRUE(spriteTexture->Set(spriteRef, ValVariant(std::string("wall"))));
    ASSERT_TRUE(skyTexture->Set(skyRef, ValVariant(std::string("wall"))));
    EXPECT_EQ(wall.Get(), sprite.GetTexture().Get());
    EXPECT_EQ(wall.Get(), sky.GetTexture().Get());
    EXPECT_EQ("wall", spriteTexture->Get(spriteRef).GetValue<std::string>());
    EXPECT_EQ("wall", skyTexture->Get(skyRef).GetValue<std::string>());

    // A name of nothing loaded empties the holder and loads nothing.
    ASSERT_TRUE(spriteTexture->Set(spriteRef, ValVariant(std::string("grass"))));
    ASSERT_TRUE(skyTexture->Set(skyRef, ValVariant(std::string("grass"))));
    // A null control block means the handle was really emptied and does not just point at a
    // texture that is gone.
    EXPECT_EQ(nullptr, sprite.GetTexture().GetControlBlock());
    EXPECT_EQ(nullptr, sky.GetTexture().GetControlBlock());
    EXPECT_EQ(loadsBefore, Loads());

    // A texture made at run time has no file to load back from.
    Texture runtime("");
    // The texture has a resource name but an empty file, so it is the absent file that makes the
    // name read as empty below.
    runtime.i_SetResourceName("runtime");
    // The deleter does nothing because the texture lives on the stack and must not be deleted with
    // its last handle.
    const Handle<Texture> made(&runtime, [](Texture*) {});
    sprite.SetTexture(made);
    sky.SetTexture(made);
    EXPECT_EQ("", sprite.i_GetTextureName());
    EXPECT_EQ("", sky.i_GetTextureName());
    // The key is still written, with null as its value, for a texture without a file.
    EXPECT_TRUE(ToObject(RefVariant(sprite)).FindChild(CStrRef("Texture"))->GetValue().IsNull());
    EXPECT_TRUE(ToObject(RefVariant(sky)).FindChild(CStrRef("Texture"))->GetValue().IsNull());
    // Clearing the holders also drops their references before the stack texture goes out of scope.
    // An empty handle is saved as null too.
    sprite.SetTexture(Handle<Texture>());
    sky.SetTexture(Handle<Texture>());
    EXPECT_TRUE(ToObject(RefVariant(sprite)).FindChild(CStrRef("Texture"))->GetValue().IsNull());
}

TEST_F(SpriteComponentsTest, AnUnloadedTextureReadsEmptyWhileStillHeld)
{
    const Handle<Texture> wall = LoadTexture("wall");
    CSprite sprite(srt_World, sbt_Alpha, wall);
    CSkyBox sky(wall);
    // Unloading succeeds although three handles still refer to the texture, so holding a handle
    // does not keep it loaded.
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "wall"));
    // The control block outlives the texture for as long as handles refer to it. That sets this
    // state apart from an empty handle, whose control block is null, though IsValid is false for
    // both.
    EXPECT_NE(nullptr, sky.GetTexture().GetControlBlock());
    EXPECT_FALSE(sky.GetTexture().IsValid());
    EXPECT_EQ("", sprite.i_GetTextureName());
    EXPECT_EQ("", sky.i_GetTextureName());
    EXPECT_TRUE(ToObject(RefVariant(sky)).FindChild(CStrRef("Texture"))->GetValue().IsNull());
}

TEST_F(SpriteComponentsTest, SavedTexturesLoadBackFromTheirFile)
{
    const Handle<Texture> wall = LoadTexture("wall");
    const std::string file = wall->GetResourceFile();
    ASSERT_FALSE(file.empty());
    Handle<Entity> thing = space->AddEntity("Thing", UniqueId::Generate());
    thing->AddComponent<CTransform>();
    const Handle<CSprite> sprite = thing->AddComponent<CSprite>(srt_GUI, sbt_Additive, wall);
    sprite->Opacity = 0.5f;
    // 40000 is above 32767, the largest signed 16-bit number, and 65535 is the largest unsigned
    // one, so a signed 16-bit step in saving or loading would change them.
    sprite->Layer = 40000;
    sprite->LayerOrder = 65535;
    const Handle<CSkyBox> sky = thing->AddComponent<CSkyBox>(wall);
    sky->Alpha = 0.75f;
    const Handle<CText> text = thing->AddComponent<CText>("Paused", "Mono", 24.0f, Vector3(1, 0, 0));

    const Object savedSprite = ToObject(RefVariant(*sprite));
    // Refers into savedSprite, which therefore has to stay alive while the entry is read.
    const Object& entry = Child(savedSprite, "Texture");
    EXPECT_EQ(file, Text(entry, "ResourceFile"));
    EXPECT_EQ("wall", Text(entry, "ResourceName"));
    // The text form of an id has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(36u, Text(entry, "ResourceId").size());
    EXPECT_EQ("srt_GUI", Text(savedSprite, "SpriteRenderingType"));
    EXPECT_EQ("sbt_Additive", Text(savedSprite, "SpriteBlendType"));

    Object scene;
    ASSERT_TRUE(Core::SaveScene(scene));
    // The test's handles to the space and the entity are emptied before the core shuts down; what
    // follows works from the saved scene alone.
    space = Handle<Space>();
    thing = Handle<Entity>();
    Core::Uninitialize();
    // With the texture unloaded, the scene can only get it back by reading its file again.
    ASSERT_TRUE(Resources::Unload(ResourceType::Texture, "wall"));
    // Reflection is set up again before the core, and both before the scene is loaded.
    Reflection::Initialize();
    Core::Initialize();
    const std::size_t loadsBefore = Loads();
    ASSERT_TRUE(Core::LoadScene(scene));
    // Sprite and sky box both name "wall", yet one load is expected: the second finds the texture
    // that the first brought in.
    EXPECT_EQ(loadsBefore + 1, Loads());
    const Handle<Texture> again = Resources::Get<Texture>("wall");
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(file, again->GetResourceFile());

    // The saved space returns under the name the fixture gave it, not the "Gameplay" of the JSON
    // scenes.
    const Handle<Space> gameplay = Core::GetSpace("Test");
    ASSERT_TRUE(gameplay.IsValid());
    std::vector<Handle<Entity>> entities;
    // Copied into a vector so that the single entity can be reached by index.
    for (const Handle<Entity>& entity : gameplay->GetEntities())
        entities.push_back(entity);
    ASSERT_EQ(1u, entities.size());
    const Handle<CSprite> loadedSprite = entities[0]->GetComponent<CSprite>();
    const Handle<CSkyBox> loadedSky = entities[0]->GetComponent<CSkyBox>();
    const Handle<CText> loadedText = entities[0]->GetComponent<CText>();
    ASSERT_TRUE(loadedSprite.IsValid() && loadedSky.IsValid() && loadedText.IsValid());
    EXPECT_EQ(again.Get(), loadedSprite->GetTexture().Get());
    EXPECT_EQ(again.Get(), loadedSky->GetTexture().Get());
    EXPECT_EQ(srt_GUI, loadedSprite->GetRenderingType());
    EXPECT_EQ(sbt_Additive, loadedSprite->GetBlendType());
    EXPECT_EQ(0.5f, loadedSprite->Opacity);
    EXPECT_EQ(40000, loadedSprite->Layer);
    EXPECT_EQ(65535, loadedSprite->LayerOrder);
    EXPECT_EQ(0.75f, loadedSky->Alpha);
    EXPECT_EQ("Paused", loadedText->Text);
    EXPECT_EQ("Mono", loadedText->Font);
    EXPECT_EQ(24.0f, loadedText->Size);
    EXPECT_EQ(Vector3(1, 0, 0), loadedText->Color);
}

TEST_F(SpriteComponentsTest, BadMembersAreReportedAndTheRestOfTheSceneLoads)
{
    // Three members are wrong in different ways: an enum name that does not exist, a texture path
    // that climbs out of the root, and a text where a number belongs. The values beside them are
    // good and must still arrive.
    const std::string components =
        Component("CSprite", "00000000-0000-0000-0000-0000000000c1",
                  R"({ "Opacity": 3.5, "SpriteRenderingType": "srt_Diagonal", "Layer": 4,
                       "Texture": { "ResourceFile": "..\\..\\secret.dds", "ResourceName": "secret" } })") +
        ", " +
        Component("CText", "00000000-0000-0000-0000-0000000000c2",
                  R"({ "Size": "big", "Text": "still read" })") +
        ", " + Component("CSkyBox", "00000000-0000-0000-0000-0000000000c3", R"({ "Texture": null, "Alpha": -2 })");
    Object scene = Parse(SceneWith(components));
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // The result is left unchecked; the test looks at the messages and at what was loaded.
    Core::LoadScene(scene);
    // Messages may go to either stream, so both are joined. Reading them also ends the capture,
    // and later output is shown again.
    const std::string messages =
        ::testing::internal::GetCapturedStderr() + ::testing::internal::GetCapturedStdout();
    // Only the name of the bad member has to appear, so the wording of the message is free to
    // change.
    EXPECT_NE(std::string::npos, messages.find("SpriteRenderingType")) << messages;
    EXPECT_NE(std::string::npos, messages.find("Size")) << messages;

    const Handle<Entity> thing = LoadedThing();
    ASSERT_TRUE(thing.IsValid());
    const Handle<CSprite> sprite = thing->GetComponent<CSprite>();
    const Handle<CText> text = thing->GetComponent<CText>();
    const Handle<CSkyBox> sky = thing->GetComponent<CSkyBox>();
    ASSERT_TRUE(sprite.IsValid() && text.IsValid() && sky.IsValid());
    // The unknown constant leaves the default rendering type in place.
    EXPECT_EQ(srt_World, sprite->GetRenderingType());
    // 3.5 is a valid number and is kept as read; opacity is not limited to 1 on loading.
    EXPECT_EQ(3.5f, sprite->Opacity);
    EXPECT_EQ(4, sprite->Layer);
    EXPECT_FALSE(sprite->GetTexture().IsValid());
    // No other texture is loaded in this test, so the list of load paths must be entirely empty.
    EXPECT_TRUE(textures.PathsOf("load").empty()) << "a path leaving the root is refused before any load";
    // "big" is not a number, so the default of 12 stays, while the Text value next to it is still
    // read.
    EXPECT_EQ(12.0f, text->Size);
    EXPECT_EQ("still read", text->Text);
    // A null texture is valid input and simply means none.
    EXPECT_FALSE(sky->GetTexture().IsValid());
    EXPECT_EQ(-2.0f, sky->Alpha);
}

TEST_F(SpriteComponentsTest, WithoutARendererFramesRunOverAllThreeComponents)
{
    // The rest only has meaning without a render API, so the test stops here if one exists.
    ASSERT_FALSE(Rendering::GetRenderAPI().IsValid());
    const Handle<Texture> wall = LoadTexture("wall");
    for (int i = 0; i < 3; ++i)
    {
        Handle<Entity> entity = MakeEntity("thing");
        // i * 2 gives 0, 2 and 4, which are srt_World, srt_GUI and srt_World_Displacement.
        entity->AddComponent<CSprite>(static_cast<SpriteRenderingType>(i * 2), sbt_Alpha, wall);
        entity->AddComponent<CText>("hello");
        entity->AddComponent<CSkyBox>(wall);
    }
    // Several frames are run so that updates after the first one are covered too.
    for (int frame = 0; frame < 3; ++frame)
        Core::Update();
    // The handles are copied out first because RemoveEntity below changes the container that
    // GetEntities gives access to.
    std::vector<Handle<Entity>> entities;
    for (const Handle<Entity>& entity : space->GetEntities())
        entities.push_back(entity);
    ASSERT_EQ(3u, entities.size());
    for (const Handle<Entity>& entity : entities)
    {
        // Nothing consumed the sprites' marks: no renderable was made.
        EXPECT_EQ(0xFFFFFFFFu, entity->GetComponent<CSprite>()->GetDirtyFlags());
        space->RemoveEntity(entity->GetId());
    }
    // Runs one more frame so that the removal of entities with all three components is also
    // carried out without a renderer.
    Core::Update();
    EXPECT_TRUE(space->GetEntities().begin() == space->GetEntities().end());
}
}
