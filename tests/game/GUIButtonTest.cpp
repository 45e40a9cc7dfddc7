// Menu buttons driven by scripted keys, D-pad and sticks: which button the
// selection reaches each frame and the flags every button reports.

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Game/C_GUIButton.h"
#include "Reflection/Arguments.h"
#include "Reflection/Reflection.h"
#include "Util/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Frame-relative script: frame 1 is the first frame the buttons take part in.
struct Script
{
    ScriptInputBackend& input;
    unsigned base;
    unsigned F(unsigned frame) const { return base + frame; }
    void Tap(unsigned frame, Key key) const { input.TapKey(F(frame), key); }
    void Press(unsigned frame, Key key) const { input.PressKey(F(frame), key); }
    void Release(unsigned frame, Key key) const { input.ReleaseKey(F(frame), key); }
    void Tap(unsigned frame, Button button) const { input.TapGamepadButton(F(frame), button); }
    void Axis(unsigned frame, GamepadAxis axis, float value) const { input.SetGamepadAxis(F(frame), axis, value); }
    void At(unsigned frame, std::function<void()> action) const { input.At(F(frame), std::move(action)); }
};

// Late in frame `after`, as a menu action would, the menu space is removed
// and, unless orderings is empty, a new one with these buttons is built.
struct Swap
{
    unsigned after;
    std::vector<int> orderings;
};

// One letter per set flag, in this order: H hovered, B hover began, E hover
// ended, P pressed, D held (down), R released.
struct ButtonCase
{
    const char* name;
    std::vector<int> orderings;
    std::function<void(const Script&)> input;
    std::vector<Swap> swaps;
    // Per frame from frame 1, per button of the current menu in creation order.
    std::vector<std::vector<std::string>> flags;
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

std::string Flags(const CGUIButton& button)
{
    std::string out;
    out += button.Hovered ? "H" : "";
    out += button.HoverBegan ? "B" : "";
    out += button.HoverEnded ? "E" : "";
    out += button.Pressed ? "P" : "";
    out += button.Held ? "D" : "";
    out += button.Released ? "R" : "";
    return out;
}

const std::vector<ButtonCase> k_Cases{
    {"DPadDownStepsForwardAndDPadUpBack",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, btn_DPadDown);
         s.Tap(4, btn_DPadDown);
         s.Tap(6, btn_DPadUp);
     },
     {},
     {{"HB", "", "", ""},
      {"E", "HB", "", ""},
      {"", "H", "", ""},
      {"", "E", "HB", ""},
      {"", "", "H", ""},
      {"", "HB", "E", ""}}},
    {"DPadUpAndDownTogetherStepBack",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, btn_DPadUp);
         s.Tap(2, btn_DPadDown);
     },
     {},
     {{"HB", "", "", ""}, {"E", "", "", "HB"}}},
    {"UpAndDownArrowsTogetherStepBack",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, key_Down);
         s.Tap(4, key_Up);
         s.Tap(4, key_Down);
     },
     {},
     {{"HB", "", "", ""}, {"E", "HB", "", ""}, {"", "H", "", ""}, {"HB", "E", "", ""}}},
    {"RightAndDownArrowsStepForwardLeftAndUpBack",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, key_Right);
         s.Tap(3, key_Down);
         s.Tap(4, key_Left);
         s.Tap(5, key_Up);
         s.Tap(6, key_Space);
     },
     {},
     {{"HB", "", "", ""}, {"E", "HB", "", ""}, {"", "E", "HB", ""}, {"", "HB", "E", ""}, {"HB", "E", "", ""},
      {"H", "", "", ""}}},
    {"LeftStickStepsOnceAndRearmsOnlyBelowHalf",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Axis(2, ga_LeftY, 1.0f);  // steps back and latches
         s.Axis(4, ga_LeftY, 0.7f);  // between the thresholds: stays latched
         s.Axis(5, ga_LeftY, 0.96f); // latched: no step
         s.Axis(6, ga_LeftY, 0.5f);  // not below one half: stays latched
         s.Axis(7, ga_LeftY, 0.96f);
         s.Axis(8, ga_LeftY, 0.4f); // re-arms
         s.Axis(9, ga_LeftY, 0.96f);
     },
     {},
     {{"HB", "", "", ""},
      {"E", "", "", "HB"},
      {"", "", "", "H"},
      {"", "", "", "H"},
      {"", "", "", "H"},
      {"", "", "", "H"},
      {"", "", "", "H"},
      {"", "", "", "H"},
      {"", "", "HB", "E"}}},
    {"RightStickStepsForwardOnlyPastTheThreshold",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Axis(2, ga_RightY, -1.0f);
         s.Axis(4, ga_RightY, 0.0f);
         s.Axis(5, ga_RightY, -0.95f); // not below -0.95
         s.Axis(6, ga_RightY, 0.0f);
         s.Axis(7, ga_RightY, -0.96f);
     },
     {},
     {{"HB", "", "", ""},
      {"E", "HB", "", ""},
      {"", "H", "", ""},
      {"", "H", "", ""},
      {"", "H", "", ""},
      {"", "H", "", ""},
      {"", "E", "HB", ""}}},
    {"EachStickHasItsOwnLatchAndAPushTheOtherWayWaitsForTheRelease",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Axis(2, ga_LeftY, 1.0f);
         s.Axis(3, ga_RightY, 1.0f); // the right stick is not latched yet
         s.Axis(4, ga_LeftY, -1.0f); // still latched from the push up
     },
     {},
     {{"HB", "", "", ""}, {"E", "", "", "HB"}, {"", "", "HB", "E"}, {"", "", "H", ""}}},
    {"WrapsInAFourButtonSpace",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, key_Up);
         s.Tap(3, key_Down);
     },
     {},
     {{"HB", "", "", ""}, {"E", "", "", "HB"}, {"HB", "", "", "E"}}},
    {"WrapsInATwoButtonSpace",
     {0, 1},
     [](const Script& s) {
         s.Tap(2, key_Up);
         s.Tap(3, key_Down);
         s.Tap(5, key_Down);
         s.Tap(7, key_Down);
     },
     {},
     {{"HB", ""}, {"E", "HB"}, {"HB", "E"}, {"H", ""}, {"E", "HB"}, {"", "H"}, {"HB", "E"}}},
    {"ReturnAsTheSelectionMovesPressesTheNewButton",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, key_Down);
         s.Tap(2, key_Return);
     },
     {},
     {{"HB", "", "", ""}, {"E", "HBPD", "", ""}, {"", "HR", "", ""}}},
    {"MovingAwayWhileConfirmIsHeldReleasesTheOldButton",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.input.PressGamepadButton(s.F(2), btn_A);
         s.Tap(4, key_Down);
         s.input.ReleaseGamepadButton(s.F(5), btn_A);
     },
     {},
     {{"HB", "", "", ""}, {"HPD", "", "", ""}, {"HD", "", "", ""}, {"ER", "HBD", "", ""}, {"", "HR", "", ""}}},
    {"ReturnHeldFromOneMenuIntoTheNextNeverPresses",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, key_Up);
         s.Press(3, key_Return);
         s.Release(6, key_Return);
         s.Tap(7, key_Return);
     },
     {{3, {0, 1}}},
     // The index 3 of the four-button menu wraps to 0 in the two-button one.
     {{"HB", "", "", ""}, {"E", "", "", "HB"}, {"", "", "", "HPD"}, {"HBD", ""}, {"HD", ""}, {"HR", ""},
      {"HPD", ""}}},
    {"ButtonsOfEqualOrderingArePressedTogether",
     {0, 0, 1},
     [](const Script& s) { s.Tap(2, key_Return); },
     {},
     {{"HB", "HB", ""}, {"HPD", "HPD", ""}, {"HR", "HR", ""}}},
    {"AnOrderingAtOrAboveTheCountIsNeverSelected",
     {0, 2},
     [](const Script& s) {
         s.Tap(2, key_Down);
         s.Tap(4, key_Down);
         s.Tap(6, key_Up);
     },
     {},
     {{"HB", ""}, {"E", ""}, {"", ""}, {"HB", ""}, {"H", ""}, {"E", ""}}},
    {"AMenuWhoseOrderingsAreAllOutOfRangeSelectsNothing",
     {5, 7},
     [](const Script& s) {
         s.Tap(2, key_Down);
         s.Tap(3, key_Return);
     },
     {},
     {{"", ""}, {"", ""}, {"", ""}}},
    {"WithoutAnActiveWindowNothingMovesOrChanges",
     {0, 1, 2, 3},
     [](const Script& s) {
         const Handle<Window> window = Window::GetActiveWindow();
         s.At(2, [window] { Window::InjectFocus(window, false); });
         s.Tap(2, key_Down);
         s.Tap(2, key_Return);
         s.At(3, [window] { Window::InjectFocus(window, true); });
     },
     {},
     // Frame 2 keeps frame 1's flags; frame 3 finds the index where it was.
     {{"HB", "", "", ""}, {"HB", "", "", ""}, {"H", "", "", ""}}},
    {"WithoutButtonsTheIndexKeepsItsValue",
     {0, 1, 2, 3},
     [](const Script& s) {
         s.Tap(2, key_Down);
         s.Tap(4, key_Down);
     },
     {{2, {}}, {5, {0, 1, 2, 3}}},
     {{"HB", "", "", ""}, {"E", "HB", "", ""}, {}, {}, {}, {"", "HB", "", ""}}},
};

class GUIButtons : public testing::TestWithParam<ButtonCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("MenuYard.scene")));
        game.RunFrame();
    }

    // A fresh menu space with one button per ordering, in this order.
    void Build(const std::vector<int>& orderings)
    {
        menu = Core::AddSpace("__test_menu_" + std::to_string(++built), UniqueId::Generate());
        ASSERT_TRUE(menu.IsValid());
        const Handle<Class> type = Reflection::GetType("CGUIButton").DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        for (int ordering : orderings)
        {
            Archetype archetype;
            archetype.AddComponent<CTransform>();
            Handle<Component> button = archetype.AddComponent(*type, Arguments(), UniqueId::Generate());
            ASSERT_TRUE(button.IsValid());
            button.StaticCast<CGUIButton>()->Ordering = ordering;
            ids.push_back(Space::CreateEntity(menu, "Button", archetype));
        }
    }

    std::vector<std::string> Current() const
    {
        std::vector<std::string> out;
        for (const UniqueId& id : ids)
        {
            const Handle<CGUIButton> button = GameComponent<CGUIButton>(menu->GetEntity(id), "CGUIButton");
            out.push_back(button.IsValid() ? Flags(*button) : "missing");
        }
        return out;
    }

    GameHarness game;
    Handle<Space> menu;
    std::vector<UniqueId> ids;
    unsigned built = 0;
};

TEST_P(GUIButtons, SelectionAndFlagsFollowTheScript)
{
    const ButtonCase& c = GetParam();
    Build(c.orderings);
    // New entities join the systems at the end of the frame.
    game.GetInput().ConnectGamepad(game.GetFrame() + 1);
    game.RunFrame();
    const unsigned base = game.GetFrame();
    c.input(Script{game.GetInput(), base});
    std::vector<std::string> seen;
    // Read after every game system of the frame; the swaps then run as a menu's action would.
    game.SetProbe([&](unsigned frame) {
        seen = Current();
        for (const Swap& swap : c.swaps)
        {
            if (swap.after != frame - base)
                continue;
            // A menu removed by an earlier swap is gone with its handle.
            if (!ids.empty())
                Core::RemoveSpace(menu->GetId());
            menu = Handle<Space>();
            ids.clear();
            if (!swap.orderings.empty())
                Build(swap.orderings);
        }
    });
    for (unsigned frame = 1; frame <= c.flags.size(); ++frame)
    {
        game.RunFrame();
        EXPECT_EQ(seen, c.flags[frame - 1]) << "frame " << frame;
    }
    game.SetProbe(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Menu, GUIButtons, testing::ValuesIn(k_Cases),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });
}
