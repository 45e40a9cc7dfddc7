// The camera's records and components as files see them: which keys are
// written, what a file can set and what a copy carries.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/C_CameraController.h"
#include "Game/C_Checkpoint.h"
#include "Game/C_GameCamera.h"
#include "Game/C_GameCameraNode.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "VocabularyFixture.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// Checks the camera's reflected types by turning an instance into an Object, comparing the key
// names in it and reading it back into a second instance. Expected values are exact, floats
// included, so a round trip may not lose precision. Further tests compare copies with their
// originals, which also carry fields a file leaves out, and drive the camera's shader, shake and
// tween calls directly, without running a frame. The tests share constants and helpers but no
// objects: each builds its own.
template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// The clone belongs to the caller, and Owned releases it through New::Destroy instead of delete,
// even when an expectation has failed. T must be the component's actual type, because the
// static_cast is not checked at run time.
template <class T>
Owned<T> CloneOf(const T& component)
{
    return Owned<T>(static_cast<T*>(component.Clone()), [](T* c) { New::Destroy(c); });
}

// Keeps the children in their stored order, so comparing the result with a list also catches a
// reordered, extra or repeated key.
std::vector<std::string> SavedNames(const Object& saved)
{
    std::vector<std::string> names;
    for (auto child = saved.ChildrenBegin(); child != saved.ChildrenEnd(); ++child)
        names.push_back(child->GetName().c_str());
    return names;
}

// The order counts, since the tests compare this as a vector with SavedNames. A field newly
// registered in the record has to be added here at its place.
const std::vector<std::string> k_RecordKeys = {"DistFromFocus", "AreaofInfluence", "AngleWithGround", "ViewDirection",
                                               "HeightOffset",  "TweenTime",       "shakeSpeed",      "shakeStr",
                                               "shakeLength",   "currentShader",   "padding1"};

// Gives each field a value other than its default, so a field that is not saved, loaded or copied
// shows up as a difference.
CGameCameraData Unusual()
{
    CGameCameraData d;
    d.DistFromFocus = 12;
    d.AreaofInfluence = 3;
    d.AngleWithGround = 0.25f;
    d.TweenTime = 1.5f;
    d.HeightOffset = -2;
    // Not of unit length, so a save or load that normalised it would fail the exact comparison.
    d.ViewDirection = Vector3(0, 4, 2);
    d.ScreenOffset = ZRV_Math::Vector2(3, 4);
    d.shakeSpeed = 5;
    d.shakeStr = 6;
    d.shakeLength = 7;
    d.currentShader = 3;
    d.padding1 = 8;
    return d;
}

// Compares the eleven saved fields only. ScreenOffset is left to the callers, because it survives
// a copy but not a file.
void ExpectSameRegistered(const CGameCameraData& a, const CGameCameraData& b)
{
    EXPECT_EQ(a.DistFromFocus, b.DistFromFocus);
    EXPECT_EQ(a.AreaofInfluence, b.AreaofInfluence);
    EXPECT_EQ(a.AngleWithGround, b.AngleWithGround);
    EXPECT_EQ(a.TweenTime, b.TweenTime);
    EXPECT_EQ(a.HeightOffset, b.HeightOffset);
    EXPECT_EQ(a.ViewDirection, b.ViewDirection);
    EXPECT_EQ(a.shakeSpeed, b.shakeSpeed);
    EXPECT_EQ(a.shakeStr, b.shakeStr);
    EXPECT_EQ(a.shakeLength, b.shakeLength);
    EXPECT_EQ(a.currentShader, b.currentShader);
    EXPECT_EQ(a.padding1, b.padding1);
}

class CameraRecordsTest : public VocabularyFixture
{
};

TEST_F(CameraRecordsTest, ARecordWritesItsElevenKeysInOrderAndReadsThemBack)
{
    const CGameCameraData saved = Unusual();
    const Object file = ToObject(RefVariant(saved));
    EXPECT_EQ(k_RecordKeys, SavedNames(file));
    // Starts from defaults that differ from the saved values, so a match can only have come out of
    // the file.
    CGameCameraData loaded;
    ASSERT_TRUE(FromObject(file, RefVariant(loaded)));
    ExpectSameRegistered(saved, loaded);
    // The screen offset is never in a file.
    EXPECT_EQ(0.0f, loaded.ScreenOffset.x);
    EXPECT_EQ(0.0f, loaded.ScreenOffset.y);
}

TEST_F(CameraRecordsTest, ADefaultRecordWritesItsElevenDefaultsAndReadsThemBack)
{
    const CGameCameraData defaults;
    const Object file = ToObject(RefVariant(defaults));
    EXPECT_EQ(k_RecordKeys, SavedNames(file));
    // Starts from other values on purpose: if saving skipped fields that equal their default,
    // DistFromFocus would stay 12 here instead of becoming 10000.
    CGameCameraData loaded = Unusual();
    ASSERT_TRUE(FromObject(file, RefVariant(loaded)));
    EXPECT_EQ(10000.0f, loaded.DistFromFocus);
    EXPECT_EQ(20.0f, loaded.AreaofInfluence);
    EXPECT_EQ(0.6f, loaded.AngleWithGround);
    EXPECT_EQ(0.5f, loaded.TweenTime);
    EXPECT_EQ(0.0f, loaded.HeightOffset);
    // Stored as it stands, not normalised.
    EXPECT_EQ(Vector3(-1, 0, -1), loaded.ViewDirection);
    EXPECT_EQ(0.0f, loaded.shakeSpeed);
    EXPECT_EQ(0.0f, loaded.shakeStr);
    EXPECT_EQ(0.0f, loaded.shakeLength);
    EXPECT_EQ(0, loaded.currentShader);
    EXPECT_EQ(1.0f, loaded.padding1);
    // Reading a file leaves the screen offset as it was.
    EXPECT_EQ(3.0f, loaded.ScreenOffset.x);
    EXPECT_EQ(4.0f, loaded.ScreenOffset.y);
}

TEST_F(CameraRecordsTest, ACopyCarriesTheScreenOffset)
{
    const CGameCameraData original = Unusual();
    const CGameCameraData copied(original);
    CGameCameraData assigned;
    assigned = original;
    // The cast gives both pointers the same type, which the braced list needs, as only copied is
    // const.
    for (const CGameCameraData* d : {&copied, static_cast<const CGameCameraData*>(&assigned)})
    {
        ExpectSameRegistered(original, *d);
        EXPECT_EQ(3.0f, d->ScreenOffset.x);
        EXPECT_EQ(4.0f, d->ScreenOffset.y);
    }
}

TEST_F(CameraRecordsTest, MissingAndWrongTypedKeysKeepTheirDefaults)
{
    CGameCameraData loaded;
    // One good key, two of the wrong type and the rest absent: 42 is taken, while the string and
    // the number given for a vector leave 0.5 and (-1, 0, -1) in place. The return value is not
    // checked.
    FromObject(ParseJson(R"({"DistFromFocus": 42, "TweenTime": "slow", "ViewDirection": 3})"), RefVariant(loaded));
    EXPECT_EQ(42.0f, loaded.DistFromFocus);
    EXPECT_EQ(0.5f, loaded.TweenTime);
    EXPECT_EQ(Vector3(-1, 0, -1), loaded.ViewDirection);
    EXPECT_EQ(20.0f, loaded.AreaofInfluence);
    EXPECT_EQ(0.6f, loaded.AngleWithGround);
}

// A camera's framings do not start with the bare record's defaults: the distance is 100 instead of
// 10000 and the angle 0.5 instead of 0.6.
TEST_F(CameraRecordsTest, ANewCameraStartsEveryFramingAtItsDefault)
{
    const CGameCamera camera;
    for (const CGameCameraData* d : {&camera.dataDefault, &camera.dataInitial, &camera.dataLastFrame, &camera.dataFinal})
    {
        EXPECT_EQ(100.0f, d->DistFromFocus);
        EXPECT_EQ(0.5f, d->AngleWithGround);
        EXPECT_EQ(Vector3(-1, 0, -1), d->ViewDirection);
    }
}

TEST_F(CameraRecordsTest, ASavedCameraWritesOnlyItsEightSettings)
{
    CGameCamera camera;
    camera.dataDefault.DistFromFocus = 250;
    // This and the tween time are running state: they are changed here to show that the loaded
    // camera still has 100 and 0.
    camera.dataFinal.DistFromFocus = 999;
    camera.dataTweenTime = 4;
    camera.LerpSpeed = 0.3f;
    camera.CurrentShader = 2;
    const Object file = ToObject(RefVariant(camera));
    // Enabled comes ahead of the camera's own eight. The names are matched as spelled,
    // ShaderStength included.
    EXPECT_EQ(std::vector<std::string>({"Enabled", "dataDefault", "FixedCamera", "AllowedPlayerOffset", "MakeDefault",
                                        "LerpSpeed", "AngularLerpSpeed", "CurrentShader", "ShaderStength"}),
              SavedNames(file));
    CGameCamera loaded;
    ASSERT_TRUE(FromObject(file, RefVariant(loaded)));
    EXPECT_EQ(250.0f, loaded.dataDefault.DistFromFocus);
    EXPECT_EQ(0.3f, loaded.LerpSpeed);
    EXPECT_EQ(2, loaded.CurrentShader);
    EXPECT_EQ(100.0f, loaded.dataFinal.DistFromFocus);
    EXPECT_EQ(0.0f, loaded.dataTweenTime);
}

TEST_F(CameraRecordsTest, ShaderChannelsFlashOrEaseAndIgnoreUnknownChannels)
{
    CGameCamera camera;
    // With true the value jumps to 0.5 and the target is 1, so the channel eases back; with false,
    // below, the value stays at 1 and 0.25 becomes the target.
    camera.SetShaderChannel(1, 0.5f, true, 0.1f);
    EXPECT_EQ(0.5f, camera.shaderChannels[1].value);
    EXPECT_EQ(1.0f, camera.shaderChannels[1].target);
    camera.SetShaderChannel(2, 0.25f, false, 0.3f);
    EXPECT_EQ(1.0f, camera.shaderChannels[2].value);
    EXPECT_EQ(0.25f, camera.shaderChannels[2].target);
    EXPECT_EQ(0.3f, camera.shaderChannels[2].rate);
    // The numbers on either side of the valid channels. The rate 0.9 is used nowhere else in this
    // test, so finding it would mean that a channel had been written.
    for (int channel : {3, -1})
    {
        camera.SetShaderChannel(channel, 0.0f, true, 0.9f);
        for (const ShaderChannel& c : camera.shaderChannels)
            EXPECT_NE(0.9f, c.rate);
    }
}

TEST_F(CameraRecordsTest, ASecondShakeRestartsTheFirst)
{
    CGameCamera camera;
    camera.Shake();
    // Puts the camera partway through a shake. The second call sets the amplitude back to 0.5
    // instead of adding to the 0.45 left.
    camera.shakeElapsed = 0.05f;
    camera.shakeAmplitude = 0.45f;
    camera.Shake();
    EXPECT_EQ(0.5f, camera.shakeFrequency);
    EXPECT_EQ(0.5f, camera.shakeAmplitude);
    EXPECT_EQ(0.1f, camera.shakeDuration);
    EXPECT_EQ(0.0f, camera.shakeElapsed);
}

TEST_F(CameraRecordsTest, SetDataStartsFromTheTweenEndNotTheScreen)
{
    CGameCamera camera;
    // 60 is where the current tween ends and 80 the last frame's framing. SetData has to move the
    // old end into dataInitial before it overwrites dataFinal with the new 10.
    camera.dataFinal.DistFromFocus = 60;
    camera.dataLastFrame.DistFromFocus = 80;
    camera.queueElapsed = 3;
    CGameCameraData next;
    next.DistFromFocus = 10;
    camera.SetData(next, 2);
    EXPECT_EQ(60.0f, camera.dataInitial.DistFromFocus);
    EXPECT_EQ(10.0f, camera.dataFinal.DistFromFocus);
    EXPECT_EQ(2.0f, camera.dataTweenTime);
    EXPECT_EQ(0.0f, camera.currentDataTween);
    EXPECT_EQ(0.0f, camera.queueElapsed);
    EXPECT_EQ(2.0f, camera.queueDuration);
}

TEST_F(CameraRecordsTest, ANodeWritesItsFiveFieldsAndACopyKeepsThem)
{
    CGameCameraNode node;
    EXPECT_EQ(0, node.nodeType);
    node.data.DistFromFocus = 33;
    node.nodeType = 2;
    node.weight = 0.5f;
    node.overridePrecidence = 4;
    node.editorOverride = true;
    const Object file = ToObject(RefVariant(node));
    EXPECT_EQ(std::vector<std::string>({"Enabled", "data", "nodeType", "weight", "overridePrecidence", "editorOverride"}),
              SavedNames(file));
    // The copy is made in memory by Clone, not through the file above.
    const Owned<CGameCameraNode> copy = CloneOf(node);
    EXPECT_EQ(33.0f, copy->data.DistFromFocus);
    EXPECT_EQ(2, copy->nodeType);
    EXPECT_EQ(0.5f, copy->weight);
    EXPECT_EQ(4, copy->overridePrecidence);
    EXPECT_TRUE(copy->editorOverride);
}

TEST_F(CameraRecordsTest, ACameraControllerNumberIsKeptAsItStands)
{
    EXPECT_EQ(0, CCameraController().currentCamSystem);
    CCameraController controller;
    // The 3 is neither clamped nor rejected, and a file without Enabled still loads.
    ASSERT_TRUE(FromObject(ParseJson(R"({"currentCamSystem": 3})"), RefVariant(controller)));
    EXPECT_EQ(3, controller.currentCamSystem);
    const Object file = ToObject(RefVariant(controller));
    EXPECT_EQ(std::vector<std::string>({"Enabled", "currentCamSystem"}), SavedNames(file));
    CCameraController reloaded;
    ASSERT_TRUE(FromObject(file, RefVariant(reloaded)));
    EXPECT_EQ(3, reloaded.currentCamSystem);
}

TEST_F(CameraRecordsTest, ACheckpointSavesOnlyItsDesignation)
{
    CCheckpoint checkpoint;
    EXPECT_FALSE(checkpoint.Active);
    EXPECT_EQ(3.0f, checkpoint.ActivationRadius);
    EXPECT_EQ(3.0f, checkpoint.RespawnDelay);
    EXPECT_EQ(3.0f, checkpoint.RespawnTimer);
    // Only the designation is taken. The other two keys name real members, yet they are ignored
    // without making the load fail.
    ASSERT_TRUE(FromObject(ParseJson(R"({"DesignatedCheckpoint": true, "RespawnDelay": 9, "Active": true})"),
                           RefVariant(checkpoint)));
    EXPECT_TRUE(checkpoint.DesignatedCheckpoint);
    EXPECT_EQ(3.0f, checkpoint.RespawnDelay);
    EXPECT_FALSE(checkpoint.Active);
    EXPECT_EQ(std::vector<std::string>({"Enabled", "DesignatedCheckpoint"}), SavedNames(ToObject(RefVariant(checkpoint))));
    // Moved off the initial 3 and false, so the clone is seen to carry running state that the file
    // leaves out.
    checkpoint.RespawnTimer = 1;
    checkpoint.Active = true;
    const Owned<CCheckpoint> copy = CloneOf(checkpoint);
    EXPECT_TRUE(copy->Active);
    EXPECT_EQ(1.0f, copy->RespawnTimer);
}
}
}
