#pragma once
// A running Core for the game vocabulary's own suites: the vocabulary's
// sources are compiled into the test program, so its types register here.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_ISystem.h"
#include "Core/Core_Space.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

namespace Vireo::Test
{
// Runs the hook set by a test once a frame, after every game system.
class SVocabularyProbe : public ISystem<2000, EntityComponentTuple<CTransform>>
{
public:
    void Update() override
    {
        if (s_Hook)
            s_Hook();
    }
    Handle<Class> GetType() const override;

    static inline std::function<void()> s_Hook;
};

// The Object tree of JSON text; an empty tree (and a failure) when it does not parse.
inline Object ParseJson(const char* json)
{
    Object object;
    std::string error;
    EXPECT_TRUE(JSONSerializer::DeserializeObjectFromString(object, json, &error)) << error;
    return object;
}

// Core running with one empty space named "Gameplay".
class VocabularyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reflection::Initialize();
        Core::Initialize();
        space = Core::AddSpace("Gameplay", UniqueId::Generate());
        ASSERT_TRUE(space.IsValid());
        SVocabularyProbe::s_Hook = nullptr;
    }

    void TearDown() override
    {
        SVocabularyProbe::s_Hook = nullptr;
        space = Handle<Space>();
        Core::Uninitialize();
        Frametime::UseRealTime();
    }

    // One frame of dt seconds; entities added before it join the systems at its end.
    void RunFrame(double dt = 1.0 / 64.0)
    {
        Frametime::SetManualDeltaTime(dt);
        Frametime::Measure();
        Core::Update();
        ++frame;
    }

    Handle<Entity> MakeEntity(const std::string& name)
    {
        return space->AddEntity(name, UniqueId::Generate());
    }

    Handle<Space> space;
    // Frames run so far.
    int frame = 0;
};
}
