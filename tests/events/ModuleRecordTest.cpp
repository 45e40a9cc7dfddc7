/*
 * Loads a shared library that sends records of its own type, then checks that they can be
 * destroyed before it is unloaded. The program's own records, queued around them, must survive and
 * be read as usual.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Core_EventDispatcher.h"
#include "Util/Frametime.h"

namespace
{
using Vireo::Event;
using Vireo::EventDispatcher;

void WalkOneSpace(Vireo::SpaceNameVisitor visit, void* context)
{
    visit("A", context);
}

std::vector<unsigned> ReadIds(const std::string& space)
{
    std::vector<unsigned> ids;
    for (Event* record : EventDispatcher::GetEvents(space, 0xFFFFFFFFu))
        ids.push_back(record->Id);
    return ids;
}

// Records of a module's own types are destroyed while the module is still
// loaded, and no reader meets them after it is gone.
TEST(ModuleRecords, ReleasedBeforeTheModuleIsUnloaded)
{
    Vireo::Frametime::SetManualDeltaTime(0.25);
    EventDispatcher::SetSpaceNameWalker(&WalkOneSpace);
    EventDispatcher::Initialize();

    void* module = dlopen(VIREO_EVENT_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Send = void (*)(const std::shared_ptr<int>&);
    auto send = reinterpret_cast<Send>(dlsym(module, "SendModuleRecords"));
    ASSERT_NE(send, nullptr);

    auto payload = std::make_shared<int>(1);
    Event own;
    own.Id = 3;
    own.Channels = 1;
    EventDispatcher::BroadcastImmediate(own);
    send(payload);
    EventDispatcher::Dispatch("A", own);
    // The local pointer plus the module's two copies, one in each queue.
    EXPECT_EQ(payload.use_count(), 3);

    // The function's address tells which module is meant. This must come before dlclose, because
    // the records' destructors are code inside that module.
    EventDispatcher::ReleaseModuleRecords(reinterpret_cast<const void*>(send));
    EXPECT_EQ(payload.use_count(), 1);
    EXPECT_EQ(dlclose(module), 0);

    // The immediate record of the program's own is still readable; the dispatched one follows
    // after Update.
    EXPECT_EQ(ReadIds("A"), std::vector<unsigned>{3});
    EventDispatcher::Update();
    EXPECT_EQ(ReadIds("A"), std::vector<unsigned>{3});
    EventDispatcher::Update();
    EXPECT_TRUE(ReadIds("A").empty());

    EventDispatcher::Uninitialize();
    EventDispatcher::SetSpaceNameWalker(nullptr);
    Vireo::Frametime::UseRealTime();
}
}
