#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/Core_CollisionEvent.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_ISystem.h"
#include "Core/Core_LogicUpdateEvent.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Reflection/Reflection.h"
#include "Util/Frametime.h"

namespace Vireo::EventFlowTest
{
// Sends, then reads what every space of Core is given, while a test arms it.
// Core instantiates every registered system class, so it stays inert otherwise.
class SEventProbe : public ISystem<0>
{
public:
    static inline std::function<void()> s_Send;
    static inline std::vector<std::string>* s_Reads = nullptr;

    void Update() override
    {
        if (s_Send)
            s_Send();
        if (s_Reads == nullptr)
            return;
        for (const Handle<Space>& space : Core::GetSpaces())
        {
            for (Event* record : EventDispatcher::GetEvents(space->GetName(), 0xFFFFFFFFu))
            {
                std::string line = space->GetName() + ":" + std::to_string(record->Id);
                if (record->Id == 0)
                    line += "@" + std::to_string(static_cast<LogicUpdateEvent*>(record)->DeltaTime);
                s_Reads->push_back(line);
            }
        }
    }
    Handle<Class> GetType() const override { return GetStaticType<SEventProbe>(); }
};
}

VIREO_REGISTER_TYPE(Vireo::EventFlowTest::SEventProbe, "SEventProbe")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}

namespace Vireo::EventFlowTest
{
namespace
{
using Lines = std::vector<std::string>;

Event MakeEvent(unsigned id)
{
    Event record;
    record.Id = id;
    record.Channels = 1;
    return record;
}

// Frames of 0.25 s through a running Core with one space named "Test".
class CoreEventFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Frametime::SetManualDeltaTime(0.25);
        Reflection::Initialize();
        Core::Initialize();
        space = Core::AddSpace("Test", UniqueId::Generate());
        SEventProbe::s_Reads = &reads;
    }

    void TearDown() override
    {
        SEventProbe::s_Reads = nullptr;
        SEventProbe::s_Send = nullptr;
        space = Handle<Space>();
        Core::Uninitialize();
        Frametime::UseRealTime();
    }

    // One frame; returns what the probe read in it, and sends nothing more.
    Lines Frame()
    {
        reads.clear();
        Frametime::Measure();
        Core::Update();
        SEventProbe::s_Send = nullptr;
        return reads;
    }

    Handle<Space> space;
    Lines reads;
};

TEST_F(CoreEventFlow, EverySpaceReadsTheLogicUpdateInItsOwnFrame)
{
    Core::AddSpace("Other", UniqueId::Generate());
    const Lines lines = Frame();
    EXPECT_EQ(lines.size(), 2u);
    for (const char* name : {"Test", "Other"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), name + std::string(":0@0.250000")), lines.end()) << name;
    EXPECT_EQ(Frame().size(), 2u);
}

TEST_F(CoreEventFlow, ARecordSentInOneFrameIsReadInTheNextOnly)
{
    SEventProbe::s_Send = [] {
        EventDispatcher::Broadcast(MakeEvent(12));
        EventDispatcher::Dispatch("Test", MakeEvent(13));
    };
    EXPECT_EQ(Frame(), (Lines{"Test:0@0.250000"}));
    // A space added after the broadcast does not get it.
    Core::AddSpace("Late", UniqueId::Generate());
    const Lines next = Frame();
    EXPECT_EQ(std::count(next.begin(), next.end(), "Test:12"), 1);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Test:13"), 1);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Late:12"), 0);
    EXPECT_EQ(Frame().size(), 2u);
}

TEST_F(CoreEventFlow, ImmediateBroadcastIsReadInTheSameFrame)
{
    SEventProbe::s_Send = [] { EventDispatcher::BroadcastImmediate(MakeEvent(14)); };
    EXPECT_EQ(Frame(), (Lines{"Test:0@0.250000", "Test:14"}));
    EXPECT_EQ(Frame(), (Lines{"Test:0@0.250000"}));
}

TEST_F(CoreEventFlow, TwoSpacesOfOneNameShareOneListHoldingABroadcastPerSpace)
{
    Core::AddSpace("Test", UniqueId::Generate());
    SEventProbe::s_Send = [] { EventDispatcher::Broadcast(MakeEvent(15)); };
    Frame();
    // The shared list holds the record twice and each of the two spaces walks it.
    const Lines next = Frame();
    EXPECT_EQ(std::count(next.begin(), next.end(), "Test:15"), 4);
}

TEST_F(CoreEventFlow, CollisionRecordsReleaseTheirEntitiesWhenDropped)
{
    Handle<Entity> a = space->AddEntity("A", UniqueId::Generate());
    Handle<Entity> b = space->AddEntity("B", UniqueId::Generate());
    // The hand-over of the new entities lets go of its own handles.
    Frame();
    const auto usesBefore = a.GetControlBlock()->Uses;
    SEventProbe::s_Send = [&a, &b] {
        CollisionEvent collision;
        collision.Id = 1;
        collision.Channels = 1;
        collision.EntityA = a;
        collision.EntityB = b;
        EventDispatcher::Broadcast(collision);
    };
    Frame();
    EXPECT_EQ(a.GetControlBlock()->Uses, usesBefore + 1);
    EXPECT_EQ(b.GetControlBlock()->Uses, usesBefore + 1);
    // Read in the next frame and dropped at its end.
    const Lines next = Frame();
    EXPECT_NE(std::find(next.begin(), next.end(), "Test:1"), next.end());
    EXPECT_EQ(a.GetControlBlock()->Uses, usesBefore);
    EXPECT_EQ(b.GetControlBlock()->Uses, usesBefore);
}
}
}
