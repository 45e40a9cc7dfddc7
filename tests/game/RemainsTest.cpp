// Remains played out over their time: scale, face separation and light from
// one progress value, the removal when the time is up, a face-separation entry
// of the model's own reused or skipped, and a time that would divide by zero.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "Core/Core_CTransform.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_Model.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/C_DeathObject.h"
#include "Game/C_DeathObjectTag.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// What the remains show after one update. Watch collects these in order, so the index in its
// result is the update counted from 0, and with a time of 1 s sample k holds progress k/64. That
// lets the tests below check the progress by index alone.
struct Sample
{
    Vector3 Scale;
    // -1 when the model's "FaceSeparation" entry is missing or is no MeshEffectsMaterial; the
    // driven values run from 0 to 10, so -1 can't be mistaken for one.
    float Faces;
    float Intensity;
    float Radius;
};

class RemainsTest : public CombatTest
{
protected:
    enum OwnFaces
    {
        k_None,
        k_MeshEffects,
        k_Phong
    };

    // Remains of scale 2 with the default settings but their time; ownFaces is
    // the model's own "FaceSeparation" entry, shared with the entity made.
    UniqueId SpawnRemains(float time, OwnFaces kind = k_None)
    {
        Archetype remains;
        remains.AddComponent<CTransform>()->SetScale(Vector3(2.0f, 2.0f, 2.0f));
        const Handle<CModel> model = remains.AddComponent<CModel>();
        model->SetModel(Resources::Get<Model>("default_sphere"));
        // Starts at 3, not at the 0 of progress 0, so the first sample shows whether the entry was
        // written to.
        if (kind == k_MeshEffects)
            model->AddMaterial(MeshEffectsMaterial(3.0f), "FaceSeparation");
        else if (kind == k_Phong)
            model->AddMaterial(PhongMaterial(), "FaceSeparation");
        ownFaces = model->GetMaterial("FaceSeparation");
        remains.AddComponent<CPointLight>();
        // Only the time is set: the end scale of 1, the 10 of face separation and the light's
        // peaks of 5 and 10 that the tests expect come from the component's defaults.
        remains.AddComponent<CDeathObject>()->DeathTimerMax = time;
        remains.AddComponent<CDeathObjectTag>();
        return Spawn("Remains", remains);
    }

    // One sample per update, read after it (the probe follows every game system).
    std::vector<Sample> Watch(const UniqueId& id, unsigned frames)
    {
        const Handle<Entity> entity = Get(id);
        // Fetched while the entity still exists, because the last sample is read through these
        // handles after Get(id) has stopped finding it.
        const Handle<CTransform> transform = entity->GetComponent<CTransform>();
        const Handle<CModel> model = entity->GetComponent<CModel>();
        const Handle<CPointLight> light = entity->GetComponent<CPointLight>();
        std::vector<Sample> samples;
        bool gone = false;
        // Run before the probe is set, so this frame leaves no sample and the first one recorded
        // is progress 0.
        game->RunFrame();
        probe = [&](unsigned) {
            if (gone)
                return;
            // Noted before the sample is taken, not returned on: the update that removes the
            // remains is still recorded, and only later ones are dropped. A time of 1 s thus gives
            // 64 samples, not 63.
            gone = !Get(id).IsValid();
            // Looked up anew for each sample, since remains spawned without an entry have one only
            // once they are running.
            const Handle<MeshEffectsMaterial> faces =
                model->GetMaterial("FaceSeparation").DynamicCast<MeshEffectsMaterial>();
            samples.push_back({transform->GetScale(), faces.IsValid() ? faces->GetFaceDisplacement() : -1.0f,
                               light->Intensity, light->Radius});
        };
        game->RunFrames(frames);
        // The probe refers to locals of this call, so it must be cleared before they go out of
        // scope.
        probe = nullptr;
        return samples;
    }

    Handle<Material> ownFaces;
};

TEST_F(RemainsTest, ScaleFacesAndLightFollowTheProgressAndTheRemainsGoWhenTheTimeIsUp)
{
    const UniqueId id = SpawnRemains(1.0f);
    // More frames than the 64 needed, so the count below is set by the removal and not by the end
    // of the run.
    const std::vector<Sample> samples = Watch(id, 80);
    // 1 s of 1/64 s frames: progress k/64 in update k+1; the 64th update removes them.
    ASSERT_EQ(64u, samples.size());
    EXPECT_EQ(Vector3(2.0f, 2.0f, 2.0f), samples[0].Scale);
    EXPECT_EQ(0.0f, samples[0].Faces);
    EXPECT_EQ(0.0f, samples[0].Intensity);
    EXPECT_EQ(0.0f, samples[0].Radius);
    // Progress 32/64: scale 2 - 0.5, faces 10 * 0.5, and the light at its peak.
    const Sample& half = samples[32];
    EXPECT_FLOAT_EQ(1.5f, half.Scale.x);
    EXPECT_FLOAT_EQ(5.0f, half.Faces);
    EXPECT_FLOAT_EQ(5.0f, half.Intensity);
    EXPECT_FLOAT_EQ(10.0f, half.Radius);
    const Sample& last = samples[63];
    EXPECT_FLOAT_EQ(2.0f - 63.0f / 64.0f, last.Scale.y);
    EXPECT_GT(last.Scale.y, 1.0f);
    EXPECT_FLOAT_EQ(10.0f * 63.0f / 64.0f, last.Faces);
    // Past the middle the light falls as 2 * (1 - progress): at 63/64 that is 2/64 of the peak of
    // 5, about 0.156.
    EXPECT_FLOAT_EQ(5.0f * 2.0f / 64.0f, last.Intensity);
    EXPECT_FALSE(Get(id).IsValid());
}

TEST_F(RemainsTest, AFaceSeparationMaterialOfTheModelsOwnIsTheOneDriven)
{
    const UniqueId id = SpawnRemains(1.0f, k_MeshEffects);
    const Handle<Material> own = ownFaces;
    ASSERT_TRUE(own.IsValid());
    // Stops short of the 64th update, because the entity is dereferenced below and must still
    // exist.
    const std::vector<Sample> samples = Watch(id, 40);
    // Counted over the whole list, as a lookup by key alone wouldn't reveal a second entry of the
    // same name.
    unsigned entries = 0;
    for (const MaterialEntry& entry : Get(id)->GetComponent<CModel>()->GetMaterials())
        entries += entry.Key == "FaceSeparation" ? 1u : 0u;
    EXPECT_EQ(1u, entries);
    EXPECT_EQ(own, Get(id)->GetComponent<CModel>()->GetMaterial("FaceSeparation"));
    ASSERT_GT(samples.size(), 32u);
    EXPECT_EQ(0.0f, samples[0].Faces) << "the model's own value is overwritten from the first update";
    EXPECT_FLOAT_EQ(5.0f, samples[32].Faces);
}

TEST_F(RemainsTest, AFaceSeparationEntryOfAnotherKindIsSkippedAndTheRestGoesOn)
{
    const UniqueId id = SpawnRemains(1.0f, k_Phong);
    const std::vector<Sample> samples = Watch(id, 80);
    ASSERT_EQ(64u, samples.size());
    EXPECT_EQ(-1.0f, samples[32].Faces);
    EXPECT_FLOAT_EQ(1.5f, samples[32].Scale.z);
    EXPECT_FLOAT_EQ(5.0f, samples[32].Intensity);
    EXPECT_FALSE(Get(id).IsValid());
}

struct NoTimeCase
{
    const char* Name;
    float Time;
    Vector3 Scale;
    float Faces;
};

void PrintTo(const NoTimeCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Takes the parameter interface alone: RemainsTest already derives from testing::Test, and
// TestWithParam would bring in a second one.
class RemainsTimeTest : public RemainsTest, public ::testing::WithParamInterface<NoTimeCase>
{
};

TEST_P(RemainsTimeTest, NoTimeShowsOneStateOnceAndRemovesThem)
{
    const NoTimeCase& c = GetParam();
    const UniqueId id = SpawnRemains(c.Time);
    const std::vector<Sample> samples = Watch(id, 5);
    ASSERT_EQ(1u, samples.size());
    EXPECT_EQ(c.Scale, samples[0].Scale);
    EXPECT_EQ(c.Faces, samples[0].Faces);
    EXPECT_EQ(0.0f, samples[0].Intensity);
    EXPECT_FALSE(Get(id).IsValid());
}

// Zero would divide by zero: the end state. A negative time divides as any
// other, 1 - (-1 / -1): the start state, progress 0.
INSTANTIATE_TEST_SUITE_P(Times, RemainsTimeTest,
                         ::testing::Values(NoTimeCase{"Zero", 0.0f, Vector3(1.0f, 1.0f, 1.0f), 10.0f},
                                           NoTimeCase{"Negative", -1.0f, Vector3(2.0f, 2.0f, 2.0f), 0.0f}),
                         [](const ::testing::TestParamInfo<NoTimeCase>& info) { return std::string(info.param.Name); });
}
}
