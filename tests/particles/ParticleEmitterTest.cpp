/*
 * Checks the particle emitter resource without a renderer: its defaults, the names and members it
 * registers for reflection, its setters and change lists, and its path from JSON file to object
 * and back. The fixture brings up a temporary resource root, reflection and the resource registry,
 * then swaps in a provider that builds textures from their path alone. Tests write emitter text
 * under that root, load it through the registry and compare what comes out with the defaults.
 * Listener objects placed in an emitter's change lists count how often a list fires. Registry and
 * providers are global, so they are cleared again after a test.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_Core.h"
#include "Core/Particles/Core_ParticleEmitter.h"
#include "Core/Resources/Core_GraphicsResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Reflection/Class.h"
#include "Reflection/Enum.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Reflection.h"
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
// Textures that only carry their file name, as the registry names them.
class NamedTextures : public IResourceProvider
{
    // Handed to the handle as its deleter, so a texture built with New::Construct is also given
    // back through New.
    static void Destroy(Texture* texture) { New::Destroy(texture); }
    Handle<Resource> LoadResource(ResourceType, const std::string& path) override
    {
        // A path containing "missing" yields an empty handle, which lets a test provoke a failed
        // texture load just by the name it writes.
        if (path.find("missing") != std::string::npos)
            return Handle<Resource>();
        return Handle<Texture>(New::Construct<Texture>(Core::GetAllocator(), path), &Destroy);
    }
    bool UnloadResource(const Handle<Resource>& resource) override
    {
        // The parameter is a const reference, so the destroy call goes through a local copy. Both
        // handles refer to the same texture, and the caller's handle loses it as well.
        Handle<Resource> held = resource;
        held.i_Destroy();
        return true;
    }
    bool ReloadResource(const Handle<Resource>&) override { return true; }
};

// Counts calls of one change list and can take itself out while called.
struct Listener
{
    // Counts before it removes itself, so the call that takes the listener out is still counted.
    // The object is written to after the removal, so it must outlive its own entry in the list.
    void OnChange(ParticleEmitter* emitter)
    {
        ++calls;
        if (removeSelf)
            ParticleEmitter::RemoveCallback(*list, Callback());
        last = emitter;
    }
    // Binds the raw this pointer: the Listener must stay alive and in place for as long as the
    // list may fire. OnChange builds a second callback to remove the first, so removal relies on
    // two callbacks with the same object and function comparing equal.
    ParticleEmitterCallback Callback() { return ParticleEmitterCallback::Bind<Listener, &Listener::OnChange>(this); }

    int calls = 0;
    bool removeSelf = false;
    // Must point at the list that holds this listener before removeSelf is set, because OnChange
    // dereferences it unchecked.
    ParticleEmitter::CallbackList* list = nullptr;
    ParticleEmitter* last = nullptr;
};

void ExpectVector(const Vector3& expected, const Vector3& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
}

// The branch is chosen at compile time because neither comparison compiles for the other type: a
// Vector3 is no float, and a float has no x, y and z. The name given as what ends up in the
// failure text, since the line reported is the one in here.
template <class T>
void ExpectRange(const T& start, const T& end, ParticleRangeType type, const ParticleRange<T>& range, const char* what)
{
    if constexpr (std::is_same_v<T, float>)
    {
        EXPECT_FLOAT_EQ(start, range.Start) << what;
        EXPECT_FLOAT_EQ(end, range.End) << what;
    }
    else
    {
        ExpectVector(start, range.Start, what);
        ExpectVector(end, range.End, what);
    }
    EXPECT_EQ(type, range.Type) << what;
}

// The one place that spells out the expected defaults, used both for a fresh emitter and for one
// read from a file. A changed default in ParticleDef has to be changed here too.
void ExpectDefaultDefinition(const ParticleDef& def)
{
    const Vector3 zero, one(1, 1, 1), tenth(0.1f, 0.1f, 0.1f), turn(6.2831855f, 6.2831855f, 6.2831855f);
    ExpectRange(1.0f, 2.0f, prt_Range, def.Life, "Life");
    ExpectRange(one, zero, prt_Single, def.Color.Initial, "Color.Initial");
    ExpectRange(one, zero, prt_Range, def.Color.End, "Color.End");
    EXPECT_TRUE(def.Color.Static);
    ExpectRange(1.0f, 0.0f, prt_Single, def.Opacity.Initial, "Opacity.Initial");
    ExpectRange(1.0f, 0.0f, prt_Range, def.Opacity.End, "Opacity.End");
    EXPECT_TRUE(def.Opacity.Static);
    ExpectRange(zero, zero, prt_Range, def.Offset, "Offset");
    ExpectRange(zero, turn, prt_Range, def.Rotation, "Rotation");
    ExpectRange(tenth, one, prt_Range, def.Scale.Initial, "Scale.Initial");
    ExpectRange(tenth, one, prt_Range, def.Scale.End, "Scale.End");
    EXPECT_TRUE(def.Scale.Static);
    ExpectRange(zero, zero, prt_Range, def.LinearVelocity, "LinearVelocity");
    ExpectRange(zero, zero, prt_Range, def.AngularVelocity, "AngularVelocity");
    ExpectRange(zero, zero, prt_Range, def.Acceleration.Initial, "Acceleration");
    // Acceleration and Torque start out as not static, whereas Color, Opacity and Scale start out
    // static.
    EXPECT_FALSE(def.Acceleration.Static);
    ExpectRange(zero, zero, prt_Range, def.Torque.End, "Torque");
    EXPECT_FALSE(def.Torque.Static);
}

// The particle count is a parameter because the two callers differ in it alone: 100 for a fresh
// emitter, 500 for one whose file sets just that number.
void ExpectDefaultSettings(const ParticleEmitter& emitter, unsigned count)
{
    EXPECT_EQ(count, emitter.GetNumParticles());
    EXPECT_FLOAT_EQ(0.25f, emitter.GetEmissionRate());
    EXPECT_EQ(1u, emitter.GetEmissionAmount());
    EXPECT_FLOAT_EQ(1.0f, emitter.GetDamping());
    EXPECT_TRUE(emitter.GetLoop());
    EXPECT_FALSE(emitter.GetTexture().IsValid());
    EXPECT_EQ(pbt_Alpha, emitter.GetBlendType());
    EXPECT_EQ(prt_Color, emitter.GetRenderType());
    EXPECT_EQ(pmt_Texture, emitter.GetMeshType());
    EXPECT_EQ(pet_Sphere, emitter.GetEmitterType());
    EXPECT_FLOAT_EQ(1.0f, emitter.GetEmitterTypeData().SphereData.Radius);
    // The shape views share storage: Radius is the first float and EndZ the last. Together the two
    // lines show that the first is 1 and that the rest was not filled with the same value.
    EXPECT_FLOAT_EQ(0.0f, emitter.GetEmitterTypeData().LineData.EndZ);
    ExpectDefaultDefinition(emitter.GetParticleDef());
}
}

class ParticleEmitterTest : public ::testing::Test
{
protected:
    // The root comes first because the registry is given its path. The texture provider is set
    // after graphics.Initialize, so that NamedTextures is the one in force whatever that call
    // registered.
    void SetUp() override
    {
        root.emplace("particle_emitters");
        Reflection::Initialize();
        Resources::Initialize(ResourceRoot::Root());
        graphics.Initialize(nullptr);
        Resources::SetProvider(ResourceType::Texture, &textures);
    }
    // The registry is shut down while its providers are still set, so it can hand resources back
    // to them. After that the pointers are cleared for all types, because the providers are
    // members of the fixture and die with it.
    void TearDown() override
    {
        Resources::Uninitialize();
        for (int kind = 0; kind < k_ResourceTypeCount; ++kind)
            Resources::SetProvider(static_cast<ResourceType>(kind), nullptr);
        root.reset();
    }

    // The file name is also used as the resource name, so later lookups and unloads take
    // "x.emitter". The text is written below emitters/, while Load gets the name without that
    // folder.
    Handle<ParticleEmitter> Load(const std::string& file, const std::string& text)
    {
        root->Write("emitters/" + file, text);
        return Resources::Load<ParticleEmitter>(file, file, false, UniqueId::Generate());
    }
    // No file is written first: NamedTextures makes the texture from the path and reads nothing.
    Handle<Texture> LoadTexture(const std::string& file)
    {
        return Resources::Load<Texture>(file, file, false, UniqueId::Generate());
    }

    std::optional<ResourceRoot> root;
    GraphicsResourceProvider graphics;
    NamedTextures textures;
};

TEST_F(ParticleEmitterTest, DefaultsOfTheDefinitionAndOfAFileHoldingOnlyTheCount)
{
    ExpectDefaultSettings(ParticleEmitter(), 100);
    // The file holds a single member, so whatever else the emitter reports must come from its
    // defaults and not from the file.
    const Handle<ParticleEmitter> loaded = Load("count.emitter", R"({"ParticleEmitter": {"NumParticles": 500}})");
    ASSERT_TRUE(loaded.IsValid());
    ExpectDefaultSettings(*loaded, 500);
    EXPECT_EQ("count.emitter", loaded->GetResourceName());
    EXPECT_EQ(ResourceType::ParticleEmitter, loaded->GetResourceType());
}

// These strings are the spelling used for lookups, so they are compared to the letter. Note the
// blanks inside the angle brackets of the ranges, "Vec3" in one name against "Vector3" in another,
// and no blanks in the handle's name.
TEST_F(ParticleEmitterTest, RegisteredNamesAreExactlyAsFilesSpellThem)
{
    const struct
    {
        Handle<Type> type;
        const char* name;
    } cases[] = {
        {TypeOf<ParticleRange<float>>(), "ParticleRange< float >"},
        {TypeOf<ParticleRange<Vector3>>(), "ParticleRange< Vec3 >"},
        {TypeOf<ParticleProperty<float>>(), "ParticleProperty< float >"},
        {TypeOf<ParticleProperty<Vector3>>(), "ParticleProperty< Vector3 >"},
        {TypeOf<ParticleDef>(), "ParticleDef"},
        {TypeOf<ParticleRangeType>(), "ParticleRangeType"},
        {TypeOf<ParticleBlendType>(), "ParticleBlendType"},
        {TypeOf<ParticleRenderType>(), "ParticleRenderType"},
        {TypeOf<ParticleMeshType>(), "ParticleMeshType"},
        {TypeOf<ParticleEmitterType>(), "ParticleEmitterType"},
        {TypeOf<ParticleEmitterSphere>(), "ParticleEmitterSphere"},
        {TypeOf<ParticleEmitterAABB>(), "ParticleEmitterAABB"},
        {TypeOf<ParticleEmitterLine>(), "ParticleEmitterLine"},
        {TypeOf<ParticleEmitterTypeData>(), "ParticleEmitterTypeData"},
        {TypeOf<ParticleEmitter>(), "ParticleEmitter"},
        {TypeOf<Handle<ParticleEmitter>>(), "Handle<ParticleEmitter>"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.type.IsValid()) << c.name;
        EXPECT_EQ(c.name, c.type->GetName());
        // Looks the type up in the other direction, from the string, so a name is both reported
        // and found.
        EXPECT_TRUE(Reflection::GetType(c.name).IsValid()) << c.name;
    }
}

// Lifetime is another way to write End.Start of a property. Setting 5 on an end range of 2 to 3
// gives 5 to 3, and the end value and the range type stay as they were.
TEST_F(ParticleEmitterTest, LifetimeSetsTheEndStartAndIsNeverWritten)
{
    ParticleProperty<float> property(ParticleRange<float>(), ParticleRange<float>(2.0f, 3.0f, prt_Single));
    const Handle<Class> type = KindOf<ParticleProperty<float>>();
    const Handle<NamedField> field = type->GetNamedField("Lifetime");
    // The cast gives null for a field that is not a plain member, so the assertion also checks the
    // kind of field.
    auto* lifetime = dynamic_cast<MemberProperty*>(field.Get());
    ASSERT_NE(nullptr, lifetime);
    EXPECT_TRUE(lifetime->IsWriteOnly());
    lifetime->Set(RefVariant(property), ValVariant(5.0f));
    ExpectRange(5.0f, 3.0f, prt_Single, property.End, "End after Lifetime");

    const Handle<ParticleEmitter> loaded = Load(
        "life.emitter", R"({"ParticleEmitter": {"ParticleDefinition": {"Opacity": {"Lifetime": 0.25}}}})");
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_FLOAT_EQ(0.25f, loaded->GetParticleDef().Opacity.End.Start);
    EXPECT_FLOAT_EQ(0.0f, loaded->GetParticleDef().Opacity.End.End);
    // Write creates the empty file and returns its full path, which Save then fills. The temporary
    // string lives until the whole statement is done, so its c_str() stays valid during the call.
    ASSERT_TRUE(loaded->Save(root->Write("emitters/saved.emitter", "").c_str()));
    // A write-only member has nothing to read back, so its name must not occur anywhere in the
    // saved text.
    EXPECT_EQ(std::string::npos, root->Read("emitters/saved.emitter").find("Lifetime"));
}

// Starts from the floats 1 to 6 and writes a sphere of radius 4 through reflection. Only the first
// float may change, giving 4, 2, 3, 4, 5, 6; a setter that replaced the whole union would disturb
// the later ones.
TEST_F(ParticleEmitterTest, UnionViewsShareTheirLeadingFloats)
{
    ParticleEmitterTypeData data;
    data.AABBData = {1, 2, 3, 4, 5, 6};
    const Handle<Class> type = KindOf<ParticleEmitterTypeData>();
    auto* sphere = dynamic_cast<MemberProperty*>(type->GetNamedField("SphereData").Get());
    ASSERT_NE(nullptr, sphere);
    ParticleEmitterSphere four;
    four.Radius = 4.0f;
    sphere->Set(RefVariant(data), ValVariant(four));
    EXPECT_FLOAT_EQ(4.0f, data.AABBData.CenterX);
    EXPECT_FLOAT_EQ(2.0f, data.AABBData.CenterY);
    EXPECT_FLOAT_EQ(6.0f, data.AABBData.HalfDepth);
    EXPECT_FLOAT_EQ(4.0f, data.LineData.StartX);
}

TEST_F(ParticleEmitterTest, CopiesKeepInterpolationFunctions)
{
    const auto square = [](const float& a, const float& b, float t) { return a + (b - a) * t * t; };
    ParticleDef def;
    def.Opacity.Interpolate = square;
    const ParticleDef copy = def;
    EXPECT_EQ(def.Opacity.Interpolate, copy.Opacity.Interpolate);
    // The square function gives 0 + 1 * 0.5 * 0.5 = 0.25 at the halfway point, where the linear
    // default would give 0.5.
    EXPECT_FLOAT_EQ(0.25f, copy.Opacity.Interpolate(0.0f, 1.0f, 0.5f));
    // The default is the linear one: a quarter of the way from 2 to 6 is 3.
    EXPECT_FLOAT_EQ(3.0f, def.Life.Start + 2.0f * ParticleDef().Opacity.Interpolate(0.0f, 1.0f, 0.25f) + 1.5f);
    // Works by component: 2 + 4 / 4 = 3, 2 + 8 / 4 = 4 and 2 + 12 / 4 = 5.
    ExpectVector(Vector3(3, 4, 5), def.Color.Interpolate(Vector3(2, 2, 2), Vector3(6, 10, 14), 0.25f), "lerp");
    ParticleEmitter a, b;
    ParticleDef custom;
    custom.Scale.Interpolate = [](const Vector3& x, const Vector3&, float) { return x; };
    a.SetParticleDef(custom);
    // Assignment of whole emitters must carry the function along too; the check compares the
    // pointers, not what they compute.
    b = a;
    EXPECT_EQ(custom.Scale.Interpolate, b.GetParticleDef().Scale.Interpolate);
}

// The plain settings are given values other than their defaults, so a member that Save drops or
// Load skips shows up as its default.
TEST_F(ParticleEmitterTest, SaveThenLoadGivesEqualSettings)
{
    const Handle<Texture> spark = LoadTexture("spark.dds");
    ASSERT_TRUE(spark.IsValid());
    ParticleEmitter source;
    source.SetNumParticles(42);
    source.SetEmissionRate(0.5f);
    source.SetEmissionAmount(3);
    source.SetDamping(0.75f);
    source.SetLoop(false);
    source.SetTexture(spark);
    source.SetBlendType(pbt_Additive);
    source.SetRenderType(prt_Emissive);
    source.SetMeshType(pmt_TextureBillboard);
    source.SetEmitterType(pet_Line);
    ParticleEmitterTypeData line;
    line.LineData = {1, 2, 3, 4, 5, 6};
    source.SetEmitterTypeData(line);
    ParticleDef def;
    def.Life = ParticleRange<float>(3.0f, 4.0f, prt_Single);
    def.Color.Static = false;
    def.LinearVelocity.End = Vector3(0, 7, 0);
    source.SetParticleDef(def);
    ASSERT_TRUE(source.Save(root->Write("emitters/round.emitter", "").c_str()));

    // Loaded under the name "round", unlike the file name, so the emitter is found by its path and
    // registered under a name of its own.
    const Handle<ParticleEmitter> loaded = Resources::Load<ParticleEmitter>("round.emitter", "round", false,
                                                                            UniqueId::Generate());
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(42u, loaded->GetNumParticles());
    EXPECT_FLOAT_EQ(0.5f, loaded->GetEmissionRate());
    EXPECT_EQ(3u, loaded->GetEmissionAmount());
    EXPECT_FLOAT_EQ(0.75f, loaded->GetDamping());
    EXPECT_FALSE(loaded->GetLoop());
    // The same object and not just an equal one: the saved entry leads back to the texture the
    // registry already holds.
    EXPECT_EQ(spark.Get(), loaded->GetTexture().Get());
    EXPECT_EQ(pbt_Additive, loaded->GetBlendType());
    EXPECT_EQ(prt_Emissive, loaded->GetRenderType());
    EXPECT_EQ(pmt_TextureBillboard, loaded->GetMeshType());
    EXPECT_EQ(pet_Line, loaded->GetEmitterType());
    EXPECT_FLOAT_EQ(6.0f, loaded->GetEmitterTypeData().LineData.EndZ);
    // Radius shares its float with StartX of the line, which was set to 1.
    EXPECT_FLOAT_EQ(1.0f, loaded->GetEmitterTypeData().SphereData.Radius);
    ExpectRange(3.0f, 4.0f, prt_Single, loaded->GetParticleDef().Life, "Life");
    EXPECT_FALSE(loaded->GetParticleDef().Color.Static);
    EXPECT_FLOAT_EQ(7.0f, loaded->GetParticleDef().LinearVelocity.End.y);
    const std::string text = root->Read("emitters/round.emitter");
    // Enum values are written as the name of their constant, in quotes, and not as a number.
    EXPECT_NE(std::string::npos, text.find("\"pet_Line\""));
}

TEST_F(ParticleEmitterTest, TextureWithoutAFileOrNoneIsSavedAsNull)
{
    // Built directly and not through the registry, so it has a name but no resource file that a
    // saved emitter could refer to.
    const Handle<Texture> runtime(New::Construct<Texture>(Core::GetAllocator(), "made"),
                                  [](Texture* t) { New::Destroy(t); });
    const struct
    {
        const char* name;
        Handle<Texture> texture;
    } cases[] = {{"none", Handle<Texture>()}, {"runtime", runtime}};
    for (const auto& c : cases)
    {
        ParticleEmitter emitter;
        emitter.SetTexture(c.texture);
        const std::string path = root->Write(std::string("emitters/") + c.name + ".emitter", "");
        ASSERT_TRUE(emitter.Save(path.c_str())) << c.name;
        Object file;
        ASSERT_TRUE(JSONSerializer::DeserializeObject(file, path.c_str()));
        const Object& values = file.FindChild(CStrRef("ParticleEmitter"))->GetValue();
        const auto texture = values.FindChild(CStrRef("Texture"));
        // The member has to be present and null. Leaving it out would be a different result,
        // because a member the file lacks keeps its old value when the file is read.
        ASSERT_NE(values.ChildrenEnd(), texture) << c.name;
        EXPECT_TRUE(texture->GetValue().IsNull()) << c.name;
    }
}

TEST_F(ParticleEmitterTest, ATextureEntryThatLoadsNothingLeavesNoTextureAndFiresOnce)
{
    Listener listener;
    ParticleEmitter emitter;
    // The old texture is set before the listener is added, so the one counted call comes from
    // reading the file. It also gives the failed load something to clear.
    emitter.SetTexture(LoadTexture("old.dds"));
    emitter.OnTextureChanged.push_back(listener.Callback());
    const std::string path = root->Write(
        "emitters/bad_texture.emitter",
        R"({"ParticleEmitter": {"Texture": {"ResourceFile": "resources\\textures\\missing.dds", "ResourceName": "missing"}}})");
    ASSERT_TRUE(ReadParticleEmitterFile(emitter, path, false));
    EXPECT_FALSE(emitter.GetTexture().IsValid());
    EXPECT_EQ(1, listener.calls);
}

TEST_F(ParticleEmitterTest, ACopyIsANewResourceWithTheSameSettings)
{
    // Loaded first under the name the emitter file uses, so that the file's entry resolves to this
    // same texture.
    const Handle<Texture> spark = LoadTexture("spark.dds");
    const Handle<ParticleEmitter> loaded =
        Load("copy.emitter", R"({"ParticleEmitter": {"NumParticles": 7, "Texture": {"ResourceFile": "textures\\spark.dds", "ResourceName": "spark.dds"}}})");
    ASSERT_TRUE(loaded.IsValid());
    ASSERT_EQ(spark.Get(), loaded->GetTexture().Get());
    Listener listener;
    loaded->OnNumParticlesChanged.push_back(listener.Callback());
    // Taken right before the copy, so the difference of one is the copy's own texture handle.
    const int usesBefore = spark.GetUseCount();
    const ParticleEmitter copy(*loaded);
    // Settings are copied, identity is not: the copy gets a new id, no name, no file and empty
    // change lists. A listener of the source is therefore not told about changes to the copy.
    EXPECT_NE(loaded->GetId(), copy.GetId());
    EXPECT_TRUE(copy.GetResourceName().empty());
    EXPECT_TRUE(copy.GetResourceFile().empty());
    EXPECT_TRUE(copy.OnNumParticlesChanged.empty());
    EXPECT_EQ(7u, copy.GetNumParticles());
    EXPECT_EQ(spark.Get(), copy.GetTexture().Get());
    EXPECT_EQ(usesBefore + 1, spark.GetUseCount());
}

// Setters do not compare with the old value: writing 100 over 100 still fires. Assignment changes
// the count from 100 to 9 without a call, and leaves the target's name, id and listeners alone.
TEST_F(ParticleEmitterTest, SettersFireOnEqualValuesAndAssignmentFiresNothing)
{
    ParticleEmitter emitter;
    Listener count, damping;
    emitter.OnNumParticlesChanged.push_back(count.Callback());
    emitter.OnDampingChanged.push_back(damping.Callback());
    emitter.SetNumParticles(emitter.GetNumParticles());
    EXPECT_EQ(1, count.calls);
    EXPECT_EQ(&emitter, count.last);
    EXPECT_EQ(0, damping.calls);

    ParticleEmitter other;
    other.SetNumParticles(9);
    other.i_SetResourceName("other");
    emitter.i_SetResourceName("mine");
    const UniqueId id = emitter.GetId();
    emitter = other;
    EXPECT_EQ(1, count.calls);
    EXPECT_EQ(9u, emitter.GetNumParticles());
    EXPECT_EQ("mine", emitter.GetResourceName());
    EXPECT_EQ(id, emitter.GetId());
    EXPECT_EQ(1u, emitter.OnNumParticlesChanged.size());
}

// The leaving listener stands before the staying one, so taking it out shifts the entry that is
// still to be called. The staying one must not be skipped in that round, which is why its count is
// 1 after the first call and 2 after the second.
TEST_F(ParticleEmitterTest, ACallbackRemovingItselfIsCalledInThatCallOnly)
{
    ParticleEmitter emitter;
    Listener leaving, staying;
    leaving.removeSelf = true;
    leaving.list = &emitter.OnLoopChanged;
    emitter.OnLoopChanged.push_back(leaving.Callback());
    emitter.OnLoopChanged.push_back(staying.Callback());
    emitter.SetLoop(false);
    EXPECT_EQ(1, leaving.calls);
    EXPECT_EQ(1, staying.calls);
    emitter.SetLoop(true);
    EXPECT_EQ(1, leaving.calls);
    EXPECT_EQ(2, staying.calls);
    // A callback with no invoker stays listed but is never called.
    emitter.OnLoopChanged.push_back(ParticleEmitterCallback());
    emitter.SetLoop(true);
    EXPECT_EQ(3, staying.calls);
}

// Change lists fire for the members present in the new text, even for a nested one: a change of
// Life.Start counts once for the whole definition. The emission rate is absent, so its list stays
// quiet.
TEST_F(ParticleEmitterTest, ReloadFiresTheListsOfTheMembersTheFileHoldsOnce)
{
    const Handle<ParticleEmitter> loaded = Load("live.emitter", R"({"ParticleEmitter": {"NumParticles": 5}})");
    ASSERT_TRUE(loaded.IsValid());
    Listener count, definition, rate;
    loaded->OnNumParticlesChanged.push_back(count.Callback());
    loaded->OnParticleDefinitionChanged.push_back(definition.Callback());
    loaded->OnEmissionRateChanged.push_back(rate.Callback());
    root->Write("emitters/live.emitter",
                R"({"ParticleEmitter": {"NumParticles": 8, "ParticleDefinition": {"Life": {"Start": 9}}}})");
    ASSERT_TRUE(Resources::Reload(loaded));
    EXPECT_EQ(8u, loaded->GetNumParticles());
    EXPECT_FLOAT_EQ(9.0f, loaded->GetParticleDef().Life.Start);
    EXPECT_FLOAT_EQ(2.0f, loaded->GetParticleDef().Life.End);
    EXPECT_EQ(1, count.calls);
    EXPECT_EQ(1, definition.calls);
    EXPECT_EQ(0, rate.calls);
}

// Covers text that is no JSON, text cut off before its closing braces, a root with another name
// and an array as root; the last two are valid JSON. In each case the handle is empty, nothing
// stays registered and the message names the file.
TEST_F(ParticleEmitterTest, BadFilesAreRefusedAndAFailedReloadChangesNothing)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"not_json", "NumParticles = 5"},
        {"truncated", R"({"ParticleEmitter": {"NumParticles": 5)"},
        {"wrong_root", R"({"Material": {"NumParticles": 5}})"},
        {"array_root", R"([{"ParticleEmitter": {}}])"},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Handle<ParticleEmitter> loaded = Load(std::string(c.name) + ".emitter", c.text);
        const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded.IsValid()) << c.name;
        EXPECT_FALSE(Resources::Get<ParticleEmitter>(std::string(c.name) + ".emitter").IsValid()) << c.name;
        EXPECT_NE(std::string::npos, out.find(std::string(c.name) + ".emitter")) << c.name << ": " << out;
    }

    const Handle<ParticleEmitter> live = Load("keep.emitter", R"({"ParticleEmitter": {"NumParticles": 5}})");
    ASSERT_TRUE(live.IsValid());
    Listener count;
    live->OnNumParticlesChanged.push_back(count.Callback());
    // The cut-off text already holds a 6. The count staying at 5 shows that nothing is applied
    // until the file has been parsed as a whole.
    root->Write("emitters/keep.emitter", R"({"ParticleEmitter": {"NumParticles": 6)");
    EXPECT_FALSE(Resources::Reload(live));
    EXPECT_EQ(5u, live->GetNumParticles());
    EXPECT_EQ(0, count.calls);
}

// One bad member does not stop the rest: a string for a number, an unknown constant and a bad
// shape keep 100, pbt_Alpha and pet_Sphere, while EmissionAmount next to them is read as 4.
TEST_F(ParticleEmitterTest, MembersThatDoNotFitKeepTheirDefaultsAndAreReported)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Handle<ParticleEmitter> loaded = Load(
        "misfit.emitter",
        R"({"ParticleEmitter": {"NumParticles": "many", "BlendType": "pbt_Glow", "EmissionAmount": 4,
                                "EmitterType": 3,
                                "Texture": {"ResourceFile": "resources\\..\\escape.dds", "ResourceName": "escape"}}})");
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(100u, loaded->GetNumParticles());
    EXPECT_EQ(pbt_Alpha, loaded->GetBlendType());
    EXPECT_EQ(4u, loaded->GetEmissionAmount());
    EXPECT_NE(std::string::npos, out.find("misfit.emitter")) << out;
    EXPECT_NE(std::string::npos, out.find("NumParticles")) << out;
    EXPECT_NE(std::string::npos, out.find("BlendType")) << out;
    // Shapes are no bit set: 3 would be line and box at once, a shape of none.
    EXPECT_EQ(pet_Sphere, loaded->GetEmitterType());
    EXPECT_NE(std::string::npos, out.find("EmitterType")) << out;
    // A refused texture path is said with the emitter file that names it.
    const std::size_t refused = out.find("leaves the resource root");
    ASSERT_NE(std::string::npos, refused) << out;
    const std::size_t lineStart = out.rfind('\n', refused);
    EXPECT_NE(std::string::npos, out.substr(lineStart == std::string::npos ? 0 : lineStart, refused).find("misfit.emitter"))
        << out;
}

TEST_F(ParticleEmitterTest, UnloadDestroysAtOnceAndMarksEveryHandleRemoved)
{
    const Handle<ParticleEmitter> loaded = Load("gone.emitter", R"({"ParticleEmitter": {}})");
    ASSERT_TRUE(loaded.IsValid());
    // A second handle to the same emitter. Unloading does not wait for the holders to let go, so
    // both must report the removal.
    const Handle<ParticleEmitter> second = loaded;
    ASSERT_TRUE(Resources::Unload(ResourceType::ParticleEmitter, "gone.emitter"));
    EXPECT_TRUE(loaded.IsRemoved());
    EXPECT_TRUE(second.IsRemoved());
    EXPECT_FALSE(Resources::Get<ParticleEmitter>("gone.emitter").IsValid());
}
}
