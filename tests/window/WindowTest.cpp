// The window layer headless, its observers, its focus test hook, and the input it feeds.

#include "Util/Input.h"
#include "Util/SdlInputBackend.h"
#include "Util/Window.h"
#include "Util/WindowObserver.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Vireo;

namespace
{
// Records event kinds, with a switch behind IsObserving so that a registered observer can be made
// deaf.
struct RecordingObserver : WindowObserver
{
    void OnWindowEvent(int kind) override { kinds.push_back(kind); }
    bool IsObserving() const override { return observing; }
    std::vector<int> kinds;
    bool observing = true;
};

// Starts and stops the headless input and window layers around each test. Input comes first and
// leaves last.
class HeadlessWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("VIREO_HEADLESS", "1", 1);
        Input::Initialize();
        Window::Initialize();
    }
    void TearDown() override
    {
        Window::Uninitialize();
        Input::Uninitialize();
    }
    static Handle<Window> Open(int width = 640, int height = 480)
    {
        return Window::Create("Brightvale", width, height, Window::k_Centered, Window::k_Centered, wco_Resizable);
    }
};
}

TEST_F(HeadlessWindow, OpensOffScreenWithTheRequestedSize)
{
    EXPECT_TRUE(Window::IsHeadless());
    int width = 0, height = 0;
    // The headless layer reports a fixed 1920 x 1080, which then serves as the requested window
    // size.
    Window::GetMaxResolutionSupport(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);

    Handle<Window> window = Open(width, height);
    ASSERT_TRUE(window.IsValid());
    EXPECT_EQ(window->GetWidth(), 1920u);
    EXPECT_EQ(window->GetHeight(), 1080u);
    // There is no native window behind a headless one, so code that uses this handle has to expect
    // null.
    EXPECT_EQ(window->GetNativeHandle(), nullptr);
    EXPECT_EQ(Window::GetActiveWindow().Get(), window.Get());

    // Takes no handle and reaches the one open window; the width stays, as it already was the
    // maximum.
    Window::SetFullScreen(true);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_EQ(window->GetWidth(), 1920u);
    Window::Update(); // nothing pending, nothing to pump
}

TEST_F(HeadlessWindow, DestroyMarksEveryHandleRemoved)
{
    Handle<Window> window = Open();
    Handle<Window> copy = window;
    // Destroyed through a third handle, so the two held here can learn of it only from state that
    // the handles share.
    Window::Destroy(Window::GetActiveWindow());
    EXPECT_FALSE(window.IsValid());
    EXPECT_TRUE(copy.IsRemoved());
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
    Window::Destroy(window); // a removed handle is ignored
}

TEST_F(HeadlessWindow, DestroyedWindowStaysReadableUntilUninitialize)
{
    // The renderer may still present to it in the frame that removed it.
    Handle<Window> window = Open(320, 200);
    const Window* raw = window.Get();
    Window::Destroy(window);
    EXPECT_TRUE(window.IsRemoved());
    // Drops one of the test's references and leaves raw, which owns nothing. From here the window
    // layer must keep the object alive, through Update as well, or the reads below would touch
    // freed memory.
    window.Reset();
    Window::Update();
    EXPECT_EQ(raw->GetWidth(), 320u);
    EXPECT_EQ(raw->GetHeight(), 200u);
}

TEST_F(HeadlessWindow, UninitializeClosesWhatIsLeft)
{
    Handle<Window> window = Open();
    Window::Uninitialize();
    EXPECT_TRUE(window.IsRemoved());
    // Starts the layer again so that the Uninitialize in TearDown has its counterpart.
    Window::Initialize();
}

TEST_F(HeadlessWindow, SizeChangesReachObserversDuringUpdate)
{
    Handle<Window> window = Open();
    RecordingObserver listening, silent, gone;
    // Three observers, three outcomes: listening is told, silent is registered but answers false
    // to IsObserving, and gone is removed before the event.
    silent.observing = false;
    Window::RegisterObserver(&listening);
    Window::RegisterObserver(&listening); // once only
    Window::RegisterObserver(&silent);
    Window::RegisterObserver(&gone);
    Window::UnregisterObserver(&gone);

    Window::InjectResize(window, 800, 600);
    EXPECT_TRUE(listening.kinds.empty());
    // The new size is readable at once, while the event waits for Update.
    EXPECT_EQ(window->GetWidth(), 800u);
    Window::Update();
    // A single entry although listening was registered twice: the second call added nothing.
    EXPECT_EQ(listening.kinds, std::vector<int>{6});
    EXPECT_TRUE(silent.kinds.empty());
    EXPECT_TRUE(gone.kinds.empty());
    EXPECT_EQ(window->GetHeight(), 600u);

    Window::Update();
    EXPECT_EQ(listening.kinds.size(), 1u);
    Window::UnregisterObserver(&listening);
    Window::UnregisterObserver(&silent);
}

// SDL's window event kinds for focus gained and focus lost.
constexpr int k_FocusGained = 12;
constexpr int k_FocusLost = 13;

TEST_F(HeadlessWindow, TakingTheFocusLeavesNoActiveWindowAndGivingItBackRestoresIt)
{
    Handle<Window> window = Open();
    ASSERT_EQ(Window::GetActiveWindow().Get(), window.Get());

    Window::InjectFocus(window, false);
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
    Window::Update();
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());

    Window::InjectFocus(window, true);
    EXPECT_EQ(Window::GetActiveWindow().Get(), window.Get());
    Window::Update();
    EXPECT_EQ(Window::GetActiveWindow().Get(), window.Get());
}

TEST_F(HeadlessWindow, TheLastOfSeveralFocusChangesBeforeAnUpdateHolds)
{
    Handle<Window> window = Open();
    struct Case
    {
        const char* name;
        std::vector<bool> changes;
        bool focused;
    };
    const std::vector<Case> cases{
        {"taken twice, given once", {false, false, true}, true},
        {"given while focused, then taken", {true, false}, false},
        {"taken, given, taken", {false, true, false}, false},
    };
    for (const Case& c : cases)
    {
        Window::InjectFocus(window, true);
        Window::Update();
        // The changes pile up before a single Update and the last one wins, so false, true, false
        // ends without an active window.
        for (bool change : c.changes)
            Window::InjectFocus(window, change);
        Window::Update();
        EXPECT_EQ(Window::GetActiveWindow().IsValid(), c.focused) << c.name;
    }
}

TEST_F(HeadlessWindow, AnotherFocusedWindowBecomesActiveWhileTheNewestHasNone)
{
    Handle<Window> first = Open();
    Handle<Window> second = Open();
    ASSERT_EQ(Window::GetActiveWindow().Get(), second.Get());

    Window::InjectFocus(second, false);
    // Falls back to first, which kept its focus while second was the active window.
    EXPECT_EQ(Window::GetActiveWindow().Get(), first.Get());
    Window::InjectFocus(first, false);
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
    Window::InjectFocus(second, true);
    EXPECT_EQ(Window::GetActiveWindow().Get(), second.Get());
}

TEST_F(HeadlessWindow, ObserversHearEachFocusChangeInOrderAtTheNextUpdate)
{
    Handle<Window> window = Open();
    RecordingObserver observer;
    Window::RegisterObserver(&observer);

    Window::InjectFocus(window, false);
    Window::InjectFocus(window, true);
    EXPECT_TRUE(observer.kinds.empty());
    Window::Update();
    // Queued changes are not merged: the pair restores the starting state, but the observer still
    // gets 13 and then 12.
    EXPECT_EQ(observer.kinds, (std::vector<int>{k_FocusLost, k_FocusGained}));
    Window::Update();
    EXPECT_EQ(observer.kinds.size(), 2u);
    Window::UnregisterObserver(&observer);
}

TEST_F(HeadlessWindow, FocusOfAnEmptyOrDestroyedWindowIsNotInjected)
{
    Window::InjectFocus(Handle<Window>(), true);
    // No window is open, so an empty handle must not count as a focused one.
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());

    Handle<Window> window = Open();
    Handle<Window> copy = window;
    Window::Destroy(window);
    Window::InjectFocus(copy, true);
    Window::Update();
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
}

TEST_F(HeadlessWindow, InputIsIdleAndInjectedKeysShowEdges)
{
    Handle<Window> window = Open();
    // Headless input has no backend here, so the key changes below come from PressKey and
    // ReleaseKey.
    EXPECT_EQ(Input::GetBackend(), nullptr);
    Input::Update();
    EXPECT_FALSE(Input::KeyDown(key_A));
    EXPECT_FALSE(Input::GamepadConnected(0));

    // PressKey notes the key and the next Update makes it part of the frame. KeyTriggered marks
    // the change from the frame before, so it holds for one Update, while KeyDown lasts until the
    // release.
    Input::PressKey(key_A);
    EXPECT_FALSE(Input::KeyTriggered(key_A)); // only from the next frame on
    Input::Update();
    EXPECT_TRUE(Input::KeyTriggered(key_A));
    EXPECT_TRUE(Input::KeyDown(key_A));
    Input::Update();
    EXPECT_FALSE(Input::KeyTriggered(key_A));
    EXPECT_TRUE(Input::KeyDown(key_A));
    // A release works the same way: KeyReleased holds for the one frame in which the key went up.
    Input::ReleaseKey(key_A);
    Input::Update();
    EXPECT_TRUE(Input::KeyReleased(key_A));
    EXPECT_FALSE(Input::KeyDown(key_A));
    Input::Update();
    EXPECT_FALSE(Input::KeyReleased(key_A));
}

namespace
{
// Builds a zeroed key event with the scancode filled in. The keycode in keysym.sym stays 0, so a
// feeder that mapped by keycode would miss these keys.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}
}

// Hands SDL events straight to the feeder, without a window or SDL's queue. It runs outside the
// fixture, so it starts and stops Input itself. Each Update closes a frame, and the checks after
// it see the events handled since the Update before.
TEST(SdlInputFeeder, ScancodesAreKeysAndMouseEventsMapToInput)
{
    Input::Initialize();
    SdlInputBackend feeder;
    SDL_Event grave = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_GRAVE);
    EXPECT_TRUE(feeder.HandleEvent(&grave));
    SDL_Event f1 = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F1);
    feeder.HandleEvent(&f1);
    Input::Update();
    // Key numbers equal SDL scancodes: SDL_SCANCODE_GRAVE is 53 and SDL_SCANCODE_F1 is 58.
    EXPECT_TRUE(Input::KeyTriggered(Key(53)));
    EXPECT_TRUE(Input::KeyTriggered(Key(58)));

    // A key repeat is not a new press; the release is an edge.
    SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, 1);
    feeder.HandleEvent(&repeat);
    SDL_Event up = KeyEvent(SDL_KEYUP, SDL_SCANCODE_F1);
    feeder.HandleEvent(&up);
    Input::Update();
    EXPECT_FALSE(Input::KeyTriggered(Key(53)));
    EXPECT_TRUE(Input::KeyDown(Key(53)));
    EXPECT_TRUE(Input::KeyReleased(Key(58)));

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    feeder.HandleEvent(&button);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The relative motion does not match the position, so the check for -4 shows that the delta
    // comes from yrel and not from y.
    motion.motion.x = 10, motion.motion.y = 20, motion.motion.xrel = 3, motion.motion.yrel = -4;
    feeder.HandleEvent(&motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    feeder.HandleEvent(&wheel);
    Input::Update();
    EXPECT_TRUE(Input::MouseRightClickTriggered());
    EXPECT_FALSE(Input::MouseLeftClickDown());
    EXPECT_EQ(Input::MouseXPos(), 10);
    EXPECT_EQ(Input::MouseYPosDelta(), -4);
    EXPECT_EQ(Input::MouseYScrollDelta(), 2);

    // Losing the focus lets go of everything held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Returns false, unlike for the key press above, yet the event still has its effect on Input.
    EXPECT_FALSE(feeder.HandleEvent(&focus));
    Input::Update();
    // Neither key 53 nor the right button got a release event, so only the loss of focus can have
    // let them go.
    EXPECT_FALSE(Input::KeyDown(Key(53)));
    EXPECT_FALSE(Input::MouseRightClickDown());
    Input::Uninitialize();
}
