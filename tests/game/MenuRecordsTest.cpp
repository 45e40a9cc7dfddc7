// The menu buttons', prompt volumes' and focus sounds' types as the type
// store records them, what files set, what a copy carries and what a saved
// scene keeps.

#include "GameHarness.h"
#include "TypeRecords.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Game/C_GUIButton.h"
#include "Game/C_PromptVolume.h"
#include "Reflection/Arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Looks the component up afresh in the space now loaded, so a call after LoadScene gives the new
// scene's component and not the old one.
template <typename T>
Handle<T> Part(const char* entity, const char* type)
{
    return GameComponent<T>(GameHarness::GetEntity("Gameplay", entity), type);
}

// Loads the fixture but runs no frame, so a test reads the fields as the load left them, before a
// system has had a frame to change them.
class MenuRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("MenuRecords.scene")));
    }

    // An archetype holding one game component of the type, returned for tuning.
    template <typename T>
    Handle<T> Prototype(Archetype& archetype, const char* typeName)
    {
        // The component is made from the type's registered name. An unknown name, or one that is
        // not a class, gives an empty handle, which the caller has to check.
        const Handle<Class> type = Reflection::GetType(typeName).DynamicCast<Class>();
        if (!type.IsValid())
            return Handle<T>();
        // The static cast does not check the type, so T must be the class that typeName names.
        return archetype.AddComponent(*type, Arguments(), UniqueId::Generate()).template StaticCast<T>();
    }

    GameHarness game;
};
}

TEST_F(MenuRecords, EveryTypeRegistersItsNameBaseConstructorsPropertiesAndSource)
{
    // The property names are the registered ones, which can differ from the members:
    // durationFadeOut stands for DurationFadeOut. The run-time fields, such as Pressed, Occupied,
    // FadeTimer and State, are not listed, which fits their absence from a saved scene in the last
    // test.
    const std::vector<TypeCase> cases{
        {"CGUIButton",
         "Component",
         {0, 1},
         {{"HalfWidth", "float"}, {"HalfHeight", "float"}, {"Ordering", "int"}},
         "C_GUIButton",
         false,
         false},
        {"SGUIButton", "System", {0}, {}, "S_GUIButton", true, false},
        {"CPromptVolume",
         "Component",
         {0, 1},
         {{"durationFadeOut", "float"}, {"durationFadeIn", "float"}, {"fadeOutSpeed", "float"}, {"fadeInSpeed", "float"}},
         "C_PromptVolume",
         false,
         false},
        {"SPromptVolume", "System", {0}, {}, "S_PromptVolume", false, false},
        {"SGameFocus", "System", {0}, {}, "S_GameFocus", false, false},
    };
    for (const TypeCase& c : cases)
        ExpectTypeRecord(c);
}

TEST_F(MenuRecords, EmptyEntriesTakeTheDefaultsAndFilesSetEveryRegisteredField)
{
    const Handle<CGUIButton> plain = Part<CGUIButton>("PlainButton", "CGUIButton");
    ASSERT_TRUE(plain.IsValid());
    // Exact comparison is right for these floats, as they are stored as given and not computed.
    EXPECT_EQ(0.5f, plain->HalfWidth);
    EXPECT_EQ(0.5f, plain->HalfHeight);
    EXPECT_EQ(0, plain->Ordering);
    const Handle<CGUIButton> tuned = Part<CGUIButton>("TunedButton", "CGUIButton");
    ASSERT_TRUE(tuned.IsValid());
    // Each value differs from its default, so a property that the load skipped would show.
    EXPECT_EQ(0.2f, tuned->HalfWidth);
    EXPECT_EQ(0.05f, tuned->HalfHeight);
    EXPECT_EQ(3, tuned->Ordering);
    // The run-time flags start clear even on a button whose settings come from the file.
    for (const bool flag : {tuned->Pressed, tuned->Released, tuned->Held, tuned->HoverBegan, tuned->HoverEnded,
                            tuned->Hovered})
        EXPECT_FALSE(flag);

    const Handle<CPromptVolume> volume = Part<CPromptVolume>("PlainVolume", "CPromptVolume");
    ASSERT_TRUE(volume.IsValid());
    EXPECT_EQ(1.0f, volume->DurationFadeOut);
    EXPECT_EQ(1.0f, volume->DurationFadeIn);
    EXPECT_EQ(0.1f, volume->FadeOutSpeed);
    EXPECT_EQ(0.1f, volume->FadeInSpeed);
    EXPECT_EQ(0.0f, volume->FadeTimer);
    EXPECT_FALSE(volume->Occupied);
    EXPECT_EQ(CPromptVolume::fs_Hidden, volume->State);
    const Handle<CPromptVolume> set = Part<CPromptVolume>("TunedVolume", "CPromptVolume");
    ASSERT_TRUE(set.IsValid());
    EXPECT_EQ(2.0f, set->DurationFadeOut);
    EXPECT_EQ(0.5f, set->DurationFadeIn);
    EXPECT_EQ(0.3f, set->FadeOutSpeed);
    EXPECT_EQ(0.25f, set->FadeInSpeed);
}

TEST_F(MenuRecords, AnEntityMadeFromAPrototypeCopiesTheRunTimeStateToo)
{
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    Archetype archetype;
    archetype.AddComponent<CTransform>();
    const Handle<CGUIButton> button = Prototype<CGUIButton>(archetype, "CGUIButton");
    const Handle<CPromptVolume> volume = Prototype<CPromptVolume>(archetype, "CPromptVolume");
    ASSERT_TRUE(button.IsValid() && volume.IsValid());
    // Three of the six flags are set and three left clear, so a copy that mixed up two fields of
    // different value, or set them all, would fail. Ordering and FadeInSpeed stand for the
    // registered settings.
    button->Ordering = 7;
    button->Pressed = true;
    button->Held = true;
    button->HoverEnded = true;
    volume->FadeInSpeed = 0.4f;
    volume->FadeTimer = 0.75f;
    volume->Occupied = true;
    // Neither the default nor the first state, so a copy that started afresh in fs_Hidden is told
    // apart.
    volume->State = CPromptVolume::fs_FadingOut;

    // CreateEntity gives an id, which the space then turns into the entity.
    const Handle<Entity> copy = space->GetEntity(Space::CreateEntity(space, "Copy", archetype));
    const Handle<CGUIButton> copiedButton = GameComponent<CGUIButton>(copy, "CGUIButton");
    const Handle<CPromptVolume> copiedVolume = GameComponent<CPromptVolume>(copy, "CPromptVolume");
    ASSERT_TRUE(copiedButton.IsValid() && copiedVolume.IsValid());
    EXPECT_EQ(7, copiedButton->Ordering);
    EXPECT_TRUE(copiedButton->Pressed);
    EXPECT_FALSE(copiedButton->Released);
    EXPECT_TRUE(copiedButton->Held);
    EXPECT_FALSE(copiedButton->HoverBegan);
    EXPECT_TRUE(copiedButton->HoverEnded);
    EXPECT_FALSE(copiedButton->Hovered);
    EXPECT_EQ(0.4f, copiedVolume->FadeInSpeed);
    EXPECT_EQ(0.75f, copiedVolume->FadeTimer);
    EXPECT_TRUE(copiedVolume->Occupied);
    EXPECT_EQ(CPromptVolume::fs_FadingOut, copiedVolume->State);
}

TEST_F(MenuRecords, ASavedSceneKeepsTheSettingsButNotTheRunTimeState)
{
    game.RunFrame();
    const Handle<CPromptVolume> volume = Part<CPromptVolume>("TunedVolume", "CPromptVolume");
    // From here to the save no frame runs, so no system can change these values first. All three
    // differ from their defaults; if the file kept them, the checks at the end would find them.
    volume->Occupied = true;
    volume->State = CPromptVolume::fs_Shown;
    volume->FadeTimer = 0.5f;
    std::error_code failure;
    // The error code form does not throw. If the folder cannot be made, the failed save below
    // reports it.
    std::filesystem::create_directories("test-output/game", failure);
    const std::string path = "test-output/game/MenuRecords.scene";
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    ASSERT_TRUE(game.LoadScene(path));

    const Handle<CGUIButton> button = Part<CGUIButton>("TunedButton", "CGUIButton");
    ASSERT_TRUE(button.IsValid());
    EXPECT_EQ(0.2f, button->HalfWidth);
    EXPECT_EQ(0.05f, button->HalfHeight);
    EXPECT_EQ(3, button->Ordering);
    // The component is fetched again, because the load has replaced the scene that volume came
    // from.
    const Handle<CPromptVolume> reloaded = Part<CPromptVolume>("TunedVolume", "CPromptVolume");
    ASSERT_TRUE(reloaded.IsValid());
    EXPECT_EQ(2.0f, reloaded->DurationFadeOut);
    EXPECT_EQ(0.5f, reloaded->DurationFadeIn);
    EXPECT_EQ(0.3f, reloaded->FadeOutSpeed);
    EXPECT_EQ(0.25f, reloaded->FadeInSpeed);
    // Back to the defaults, while the four settings above came through the file.
    EXPECT_FALSE(reloaded->Occupied);
    EXPECT_EQ(CPromptVolume::fs_Hidden, reloaded->State);
    EXPECT_EQ(0.0f, reloaded->FadeTimer);
}
