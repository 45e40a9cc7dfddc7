// The focus test hook of the headless window layer: what GetActiveWindow
// answers and what the observers hear.

#include "Util/Input.h"
#include "Util/Window.h"
#include "Util/WindowObserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Vireo;

namespace
{
// SDL's window event kinds for focus gained and focus lost.
constexpr int k_FocusGained = 12;
constexpr int k_FocusLost = 13;

// Keeps each event kind in order of arrival and listens from the start, so a test can compare the
// whole sequence.
struct FocusObserver : WindowObserver
{
    void OnWindowEvent(int kind) override { kinds.push_back(kind); }
    bool IsObserving() const override { return true; }
    std::vector<int> kinds;
};

// Gives each test a fresh headless window layer, so a window left open by one test is not the
// active one in the next.
class WindowFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before Initialize, and replacing any value already in the environment, so the tests
        // do not depend on the shell they run from.
        setenv("VIREO_HEADLESS", "1", 1);
        Input::Initialize();
        Window::Initialize();
    }
    void TearDown() override
    {
        Window::Uninitialize();
        Input::Uninitialize();
    }
    static Handle<Window> Open(const char* title)
    {
        return Window::Create(title, 320, 200, Window::k_Centered, Window::k_Centered, wco_Resizable);
    }
};
}

TEST_F(WindowFocus, TakingTheFocusLeavesNoActiveWindowAndGivingItBackRestoresIt)
{
    Handle<Window> window = Open("Game");
    // A new window is the active one at once, with no Update in between.
    ASSERT_EQ(Window::GetActiveWindow().Get(), window.Get());

    Window::InjectFocus(window, false);
    // The answer changes with the call itself; the Update that follows must not bring the window
    // back.
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
    Window::Update();
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());

    Window::InjectFocus(window, true);
    EXPECT_EQ(Window::GetActiveWindow().Get(), window.Get());
    Window::Update();
    EXPECT_EQ(Window::GetActiveWindow().Get(), window.Get());
}

TEST_F(WindowFocus, TheLastOfSeveralChangesBeforeAnUpdateHolds)
{
    Handle<Window> window = Open("Game");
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
        // Each case starts focused with nothing pending, so the outcome of one cannot carry into
        // the next.
        Window::InjectFocus(window, true);
        Window::Update();
        for (bool change : c.changes)
            Window::InjectFocus(window, change);
        // The last entry decides: false, false, true ends focused, while true, false ends without
        // an active window.
        Window::Update();
        EXPECT_EQ(Window::GetActiveWindow().IsValid(), c.focused) << c.name;
    }
}

TEST_F(WindowFocus, AnotherFocusedWindowBecomesActiveWhileTheNewestHasNone)
{
    Handle<Window> first = Open("First");
    Handle<Window> second = Open("Second");
    ASSERT_EQ(Window::GetActiveWindow().Get(), second.Get());

    Window::InjectFocus(second, false);
    // Opening second did not take the focus from first. Focus is kept per window, so first can
    // step in without being given it again.
    EXPECT_EQ(Window::GetActiveWindow().Get(), first.Get());
    Window::InjectFocus(first, false);
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
    Window::InjectFocus(second, true);
    EXPECT_EQ(Window::GetActiveWindow().Get(), second.Get());
}

TEST_F(WindowFocus, ObserversHearEachChangeInOrderAtTheNextUpdate)
{
    Handle<Window> window = Open("Game");
    FocusObserver observer;
    Window::RegisterObserver(&observer);

    Window::InjectFocus(window, false);
    Window::InjectFocus(window, true);
    EXPECT_TRUE(observer.kinds.empty());
    Window::Update();
    // Lost and then gained cancel out in the end state, yet both are reported.
    EXPECT_EQ(observer.kinds, (std::vector<int>{k_FocusLost, k_FocusGained}));
    Window::Update();
    EXPECT_EQ(observer.kinds.size(), 2u);
    // The observer lives on the stack and was registered by address, so it has to leave before the
    // test returns.
    Window::UnregisterObserver(&observer);
}

TEST_F(WindowFocus, AnEmptyOrDestroyedWindowIsIgnored)
{
    Window::InjectFocus(Handle<Window>(), true);
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());

    Handle<Window> window = Open("Game");
    Handle<Window> copy = window;
    Window::Destroy(window);
    // The copy still refers to the destroyed window; giving it the focus must not make it active.
    Window::InjectFocus(copy, true);
    Window::Update();
    EXPECT_FALSE(Window::GetActiveWindow().IsValid());
}
