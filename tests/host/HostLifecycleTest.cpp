/*
 * Runs the host against a fake set of calls that writes down each call as a line of text, then
 * compares that trace with the expected order. The expected start-up, one loop pass and the
 * shut-down are kept as lists, which the tests combine or adjust. Before a run, a test scripts the
 * fake: keys for a pass, an action inside GameUpdate, a missing entry or a failure. Passes are
 * counted from 1. Many tests also check that the shut-down still runs in full, however the loop
 * ended.
 */
#include "FakeHost.h"

#include "Core/Core_Mallocator.h"
#include "Host/Host.h"
#include "Util/Window.h"
#include "Util/WindowObserver.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Vireo;

namespace
{
New::Mallocator g_Allocator;

class HostLifecycle : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { setenv("VIREO_HEADLESS", "1", 1); }

    // Builds a new Host over the fake calls for one run. With 0 frames there is no limit, so the
    // test must end the loop some other way, such as a destroyed window or a lost display.
    int Run(unsigned frames)
    {
        HostOptions options;
        options.Frames = frames;
        options.ScreenshotPath = Screenshot;
        Host host(Fake.Calls, g_Allocator);
        return host.Run(options);
    }

    // Matches whole entries only, so "GameLoad" does not count "GetProcAddress GameLoad".
    static size_t Count(const std::vector<std::string>& trace, const std::string& entry)
    {
        return size_t(std::count(trace.begin(), trace.end(), entry));
    }

    FakeHost Fake;
    std::string Screenshot;
};

// Arguments are part of an entry, so a changed size or path fails the comparison too. All six
// entry points are looked up before the allocators are handed over, and the allocators come before
// Reflection::Initialize and GameLoad.
const std::vector<std::string> k_StartUp = {
    "FileSystem::GetTemporaryDirectory 4096",
    "FileSystem::CreateDirectory /fake-tmp/Vireo",
    "Frametime::Initialize",
    "Random::Initialize",
    "Input::Initialize",
    "Window::Initialize",
    "Window::GetMaxResolutionSupport",
    "Window::Create Brightvale 1920 1080 805240832 805240832 32",
    "Window::RegisterObserver",
    "Window::SetFullScreen 1",
    "Rendering::Initialize 1920 1080 1 1 1 10000",
    "LoadLibraryA Game.dll",
    "GetProcAddress GameSetAllocator",
    "GetProcAddress GameLoad",
    "GetProcAddress GameInitialize",
    "GetProcAddress GameUpdate",
    "GetProcAddress GameUninitialize",
    "GetProcAddress GameUnload",
    "Reflection::SetAllocator",
    "Core::SetAllocator",
    "GameSetAllocator",
    "Reflection::Initialize",
    "Resources::Initialize resources\\",
    "CoreResourceProvider::Initialize",
    "GraphicsResourceProvider::Initialize",
    "GameLoad",
    "Core::Initialize",
    "Audio::Initialize",
    "Editor::Initialize 1920 1080",
    "ShaderRecompiler::Initialize ../src/ZRV_Shaders/ resources/shaders/",
    "SoundBankReloader::Initialize resources/sounds/",
    "GameInitialize",
};

// One pass without keys and without the editor.
const std::vector<std::string> k_Pass = {
    "Frametime::Measure",     "Input::Update",          "Window::Update",        "GameUpdate",
    "Core::Update",           "Audio::Update",          "RenderAPI::Render",     "RenderAPI::PresentScene",
    "ShaderRecompiler::Poll", "DirectoryWatcher::Poll", "PollGameModuleBuild",   "Input::KeyTriggered 53",
    "Input::KeyTriggered 58", "Input::KeyTriggered 59",
};

// The window is gone by then, so Window::Destroy is not among them.
const std::vector<std::string> k_ShutDown = {
    "GameUninitialize",
    "ShaderRecompiler::Uninitialize",
    "SoundBankReloader::Uninitialize",
    "Editor::Uninitialize",
    "Audio::Uninitialize",
    "Core::Uninitialize",
    "GameUnload",
    "Resources::Uninitialize",
    "Reflection::Uninitialize",
    "Rendering::Uninitialize",
    "Window::UnregisterObserver",
    "Window::Uninitialize",
    "Input::Uninitialize",
};

TEST_F(HostLifecycle, TwoPassesRunTheStartUpLoopAndShutDownInOrder)
{
    ASSERT_EQ(Run(2), Host::k_Success);
    // The whole trace is compared: 32 start-up entries, 2 passes of 14, Window::Destroy and 13
    // shut-down entries, 74 in all. An extra call anywhere fails as well.
    std::vector<std::string> expected = k_StartUp;
    expected.insert(expected.end(), k_Pass.begin(), k_Pass.end());
    expected.insert(expected.end(), k_Pass.begin(), k_Pass.end());
    // The frame count ends the loop the way a closed window does.
    expected.push_back("Window::Destroy");
    expected.insert(expected.end(), k_ShutDown.begin(), k_ShutDown.end());
    EXPECT_EQ(Fake.Trace, expected);
}

TEST_F(HostLifecycle, TemporaryFolderThatDoesNotFitMakesNoFolder)
{
    // Replaces the fake's own call, so it has to write its trace entry itself. A return value of 0
    // stands for a path that did not fit.
    Fake.Calls.GetTemporaryDirectory = [this](char* buffer, unsigned size) {
        Fake.Trace.push_back("FileSystem::GetTemporaryDirectory " + std::to_string(size));
        buffer[0] = '\0';
        return 0u;
    };
    ASSERT_EQ(Run(1), Host::k_Success);
    // Entry 0 is the folder query; CreateDirectory would normally stand at 1.
    EXPECT_EQ(Fake.Trace[1], "Frametime::Initialize");
    for (const std::string& entry : Fake.Trace)
        EXPECT_EQ(entry.rfind("FileSystem::CreateDirectory", 0), std::string::npos) << entry;
}

TEST_F(HostLifecycle, EditorKeyTwiceTogglesTriggersAndEditorUpdateFollowsTheFlagAtStepFour)
{
    Fake.Keys[1] = {53};
    Fake.Keys[3] = {53};
    ASSERT_EQ(Run(4), Host::k_Success);
    // Keys are read at the end of a pass, after the point where the editor updates. The press in
    // pass 1 therefore shows from pass 2, and the press in pass 3 still leaves that pass its
    // update; pass 4 has none.
    const bool editorUpdates[] = {false, true, true, false};
    for (unsigned pass = 1; pass <= 4; ++pass)
        EXPECT_EQ(Count(Fake.PassTrace(pass), "Editor::Update"), editorUpdates[pass - 1] ? 1u : 0u) << "pass " << pass;

    const std::vector<std::string> first = Fake.PassTrace(1);
    auto contains = [](const std::vector<std::string>& trace, const std::vector<std::string>& run) {
        return std::search(trace.begin(), trace.end(), run.begin(), run.end()) != trace.end();
    };
    // Triggers are switched off before the editor is enabled, and back on before it is disabled.
    EXPECT_TRUE(contains(first, {"Input::KeyTriggered 53", "TriggerSystem::Enabled = 0", "Editor::OnEnable",
                                 "Input::KeyTriggered 58"}));
    EXPECT_TRUE(contains(Fake.PassTrace(3), {"Input::KeyTriggered 53", "TriggerSystem::Enabled = 1",
                                             "Editor::OnDisable", "Input::KeyTriggered 58"}));
    EXPECT_EQ(Count(Fake.Trace, "Editor::OnEnable"), 1u);
    EXPECT_EQ(Count(Fake.Trace, "Editor::OnDisable"), 1u);
}

TEST_F(HostLifecycle, FullScreenKeysCallBothOperationsEveryTime)
{
    Fake.Keys[1] = {58};     // already full screen: both calls again
    Fake.Keys[2] = {59};
    Fake.Keys[3] = {58, 59}; // both in one pass, F1 first
    ASSERT_EQ(Run(3), Host::k_Success);
    // Takes a pass from its first full-screen key query to the end, without the Window::Destroy
    // that ends the run after the last pass.
    auto tail = [&](unsigned pass) {
        std::vector<std::string> trace = Fake.PassTrace(pass);
        auto key58 = std::find(trace.begin(), trace.end(), "Input::KeyTriggered 58");
        std::vector<std::string> result(key58, trace.end());
        result.erase(std::remove(result.begin(), result.end(), "Window::Destroy"), result.end());
        return result;
    };
    EXPECT_EQ(tail(1), (std::vector<std::string>{"Input::KeyTriggered 58", "Window::SetFullScreen 1",
                                                 "RenderAPI::SetFullScreenState 1", "Input::KeyTriggered 59"}));
    EXPECT_EQ(tail(2), (std::vector<std::string>{"Input::KeyTriggered 58", "Input::KeyTriggered 59",
                                                 "Window::SetFullScreen 0", "RenderAPI::SetFullScreenState 0"}));
    EXPECT_EQ(tail(3), (std::vector<std::string>{"Input::KeyTriggered 58", "Window::SetFullScreen 1",
                                                 "RenderAPI::SetFullScreenState 1", "Input::KeyTriggered 59",
                                                 "Window::SetFullScreen 0", "RenderAPI::SetFullScreenState 0"}));
}

TEST_F(HostLifecycle, WindowDestroyedInsideGameUpdateFinishesThatPassThenShutsDownWithoutDestroy)
{
    // The game's quit action: destroy the active window through Util.
    Fake.DuringGameUpdate[2] = [] { Window::Destroy(Window::GetActiveWindow()); };
    // A key in the same pass shows that the rest of the pass still runs after the window is gone.
    Fake.Keys[2] = {58};
    ASSERT_EQ(Run(0), Host::k_Success);
    const std::vector<std::string> second = Fake.PassTrace(2);
    std::vector<std::string> expected = k_Pass;
    // Index 13 is the query for key 59, so the two calls land right after the query for key 58.
    expected.insert(expected.begin() + 13, {"Window::SetFullScreen 1", "RenderAPI::SetFullScreenState 1"});
    EXPECT_EQ(second, expected);
    EXPECT_EQ(Count(Fake.Trace, "Frametime::Measure"), 2u);
    // The window was destroyed through Window itself and not through the host's calls, so the
    // trace has no entry for it.
    EXPECT_EQ(Count(Fake.Trace, "Window::Destroy"), 0u);
    // The end marker matches no entry, so the slice runs to the end of the trace.
    EXPECT_EQ(Fake.Between("GameUninitialize", "no such entry"), k_ShutDown);
}

TEST_F(HostLifecycle, ResizeOfTheActiveWindowResizesTheTargetsOnce)
{
    Fake.DuringGameUpdate[1] = [this] {
        // Event 6 is the one that looks for the active window, as the next test shows; 5 and 12
        // add no second lookup or resize.
        Fake.Observer->OnWindowEvent(6);
        Fake.Observer->OnWindowEvent(5);
        Fake.Observer->OnWindowEvent(12);
    };
    ASSERT_EQ(Run(1), Host::k_Success);
    EXPECT_EQ(Count(Fake.Trace, "ResourceAPI::ResizeRenderTargets 1920 1080"), 1u);
    EXPECT_EQ(Count(Fake.Trace, "Window::GetActiveWindow"), 1u);
}

TEST_F(HostLifecycle, ResizeWithoutAnActiveWindowDoesNothing)
{
    Fake.ActiveWindowMissing = true;
    Fake.DuringGameUpdate[1] = [this] { Fake.Observer->OnWindowEvent(6); };
    ASSERT_EQ(Run(1), Host::k_Success);
    EXPECT_EQ(Count(Fake.Trace, "Window::GetActiveWindow"), 1u);
    for (const std::string& entry : Fake.Trace)
        EXPECT_EQ(entry.find("ResizeRenderTargets"), std::string::npos);
}

TEST_F(HostLifecycle, ScreenshotIsWrittenAfterTheLastPassWhileTheRendererRuns)
{
    Screenshot = "out/frame.png";
    ASSERT_EQ(Run(1), Host::k_Success);
    // The slice stops before its end entry. Rendering::Uninitialize comes later in the shut-down,
    // so the renderer is still up when the image is written.
    const std::vector<std::string> tail = Fake.Between("Window::Destroy", "GameUninitialize");
    EXPECT_EQ(tail, (std::vector<std::string>{"Window::Destroy", "WriteScreenshot out/frame.png"}));
}

TEST_F(HostLifecycle, UnwritableScreenshotFailsAfterTheNormalShutDown)
{
    Screenshot = "/no/such/folder/out.png";
    Fake.ScreenshotFails = true;
    EXPECT_EQ(Run(1), Host::k_Failure);
    EXPECT_EQ(Fake.Between("GameUninitialize", "no such entry"), k_ShutDown);
}

TEST_F(HostLifecycle, ALostDisplayEndsTheRunThroughTheNormalShutDownWithFailure)
{
    Screenshot = "out/frame.png";
    Fake.DisplayLostInPass = 3;
    testing::internal::CaptureStderr();
    // No frame limit is set, so the lost display has to end this run. The third pass is the last,
    // the screenshot is still written, and the result is a failure.
    EXPECT_EQ(Run(0), Host::k_Failure);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Vireo: the display was lost; the run ends.\n");
    EXPECT_EQ(Count(Fake.Trace, "Frametime::Measure"), 3u);
    EXPECT_EQ(Count(Fake.Trace, "WriteScreenshot out/frame.png"), 1u);
    EXPECT_EQ(Fake.Between("GameUninitialize", "no such entry"), k_ShutDown);
}

TEST_F(HostLifecycle, ASoundFileThatCannotBeMadeOrCompletedFailsAfterTheNormalShutDown)
{
    for (const bool atStart : {true, false})
    {
        // A fresh fake for each round keeps the two traces apart. The first round fails when the
        // sound file is made, the second when it is completed; both still run their two passes.
        FakeHost fake;
        fake.SoundFileFails = atStart;
        fake.SoundFileUnfinished = !atStart;
        HostOptions options;
        options.Frames = 2;
        Host host(fake.Calls, g_Allocator);
        EXPECT_EQ(host.Run(options), Host::k_Failure) << atStart;
        EXPECT_EQ(Count(fake.Trace, "Frametime::Measure"), 2u) << atStart;
        EXPECT_EQ(fake.Between("GameUninitialize", "no such entry"), k_ShutDown) << atStart;
    }
}

TEST_F(HostLifecycle, StopRequestEndsTheLoopAfterThePass)
{
    // This is the type a signal handler may write. A request made during pass 3 lets that pass
    // finish and starts no fourth.
    volatile std::sig_atomic_t stop = 0;
    Fake.DuringGameUpdate[3] = [&stop] { stop = 1; };
    HostOptions options;
    options.StopRequested = &stop;
    Host host(Fake.Calls, g_Allocator);
    EXPECT_EQ(host.Run(options), Host::k_Success);
    EXPECT_EQ(Count(Fake.Trace, "Frametime::Measure"), 3u);
    EXPECT_EQ(Fake.Between("GameUninitialize", "no such entry"), k_ShutDown);
}

// What has started by the module's step is shut down again, and no entry runs.
const std::vector<std::string> k_FailedModuleShutDown = {
    "Rendering::Uninitialize", "Window::UnregisterObserver", "Window::Destroy", "Window::Uninitialize",
    "Input::Uninitialize"};

TEST_F(HostLifecycle, MissingModuleExitsWithFailureBeforeAnyEntry)
{
    Fake.ModulePath = "/no/such/folder/libGame.so";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(1), Host::k_Failure);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("Game.dll"), std::string::npos) << message;
    EXPECT_NE(message.find("/no/such/folder/libGame.so"), std::string::npos) << message;
    // After the failed load comes the shut-down at once, with no GetProcAddress in between.
    // Window::Destroy is in that list, since no loop has closed the window.
    EXPECT_EQ(Fake.Between("LoadLibraryA Game.dll", "no such entry"),
              [] {
                  std::vector<std::string> expected{"LoadLibraryA Game.dll"};
                  expected.insert(expected.end(), k_FailedModuleShutDown.begin(), k_FailedModuleShutDown.end());
                  return expected;
              }());
}

class HostMissingEntry : public HostLifecycle, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(HostMissingEntry, ExitsWithFailureNamingTheEntryAndRunsNoEntry)
{
    Fake.MissingEntry = GetParam();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(1), Host::k_Failure);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(GetParam()), std::string::npos) << message;
    // Entries that were found must not be called either: a module is used whole or not at all.
    for (const char* entry : {"GameSetAllocator", "GameLoad", "GameInitialize", "GameUpdate", "GameUninitialize",
                              "GameUnload"})
        EXPECT_EQ(Count(Fake.Trace, entry), 0u) << entry;
    const std::vector<std::string> tail = Fake.Between("Rendering::Uninitialize", "no such entry");
    EXPECT_EQ(tail, k_FailedModuleShutDown);
    EXPECT_EQ(Count(Fake.Trace, "Reflection::SetAllocator"), 0u);
}

// An entry point added to the module needs its name here, in the loop above and in k_StartUp.
INSTANTIATE_TEST_SUITE_P(EachEntry, HostMissingEntry,
                         ::testing::Values("GameSetAllocator", "GameLoad", "GameInitialize", "GameUpdate",
                                           "GameUninitialize", "GameUnload"));
}
