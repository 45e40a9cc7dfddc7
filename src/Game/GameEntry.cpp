// The module's six entry points, its only exports (see Game.map).

#include "Audio/Audio.h"
#include "Core/Resources/Core_Resources.h"
#include "Editor/Editor.h"
#include "Game/GameAllocator.h"
#include "Game/GameCameraState.h"
#include "Game/GamePause.h"
#include "Game/GameState.h"
#include "Game/VisualizerState.h"
#include "Util/Input.h"

#include <cstdio>

using namespace Vireo;

namespace
{
// Type and Name together are the key that GameUnload uses, and Type also picks the directory shown
// in front of File in the error report.
struct ModuleResource
{
    ResourceType Type;
    const char* Name;
    const char* File;
};

// Order matters, because GameLoad picks rows by index: 0 to 3 are loaded as textures, 4 is the
// button archetype and 5 the text archetype. A row inserted earlier shifts those indices.
constexpr ModuleResource k_Resources[] = {
    {ResourceType::Texture, "PauseMenu_ButtonPane", "menu_button_pane.dds"},
    {ResourceType::Texture, "PauseMenu_Controller", "PauseMenu_Controller.dds"},
    {ResourceType::Texture, "PauseMenu_Keyboard", "PauseMenu_Keyboard.dds"},
    {ResourceType::Texture, "Black", "Black.dds"},
    {ResourceType::Archetype, "PauseMenu_Button", "PauseMenuButton.archetype"},
    {ResourceType::Archetype, "PauseMenu_Text", "PauseMenuText.archetype"},
};

constexpr const char* k_FirstScene = ".//resources//scenes//WaveCompositionTest.scene";

// The game runs on without a resource; the pause menu then finds an empty handle.
void ReportMissing(const ModuleResource& resource)
{
    std::fprintf(stderr, "Game: cannot load \"%s\" from \"%s%s%s\"\n", resource.Name,
                 Resources::GetRootDirectory().c_str(), Resources::GetDirectory(resource.Type).c_str(), resource.File);
}

void LoadTexture(const ModuleResource& resource)
{
    // The registry keeps the texture; the module holds no handle to it.
    if (!Resources::Load(resource.Type, resource.File, resource.Name, false, UniqueId::Generate()).IsValid())
        ReportMissing(resource);
}

Handle<Archetype> LoadArchetype(const ModuleResource& resource)
{
    Handle<Archetype> archetype = Resources::Load<Archetype>(resource.File, resource.Name, false, UniqueId::Generate());
    // A failed load is reported here but the invalid handle is still returned; the pause menu
    // tests it when it builds its templates.
    if (!archetype.IsValid())
        ReportMissing(resource);
    return archetype;
}
}

extern "C"
{
// Keeps the pointer exactly as given, without a null test, and returns that same pointer.
New::IAllocator* GameSetAllocator(New::IAllocator* allocator)
{
    GameAllocator = allocator;
    return allocator;
}

void GameLoad()
{
    ResetGameCameraState();
    ResetVisualizerState();
    for (int i = 0; i < 4; ++i)
        LoadTexture(k_Resources[i]);
    PauseMenuButtonArchetype = LoadArchetype(k_Resources[4]);
    PauseMenuTextArchetype = LoadArchetype(k_Resources[5]);
}

void GameInitialize()
{
    // TogglePause and ResumeGame post their sounds on this object, so it stays registered until
    // GameUninitialize.
    Audio::RegisterGameObject(GameSoundObject);
    Input::MouseSetCursorVisibility(false);
    Editor::LoadScene(k_FirstScene);
}

void GameUpdate()
{
    TogglePause();
}

void GameUninitialize()
{
    Audio::UnregisterGameObject(GameSoundObject);
}

void GameUnload()
{
    // Covers all six rows, including any whose load failed, since nothing records which ones
    // succeeded.
    for (const ModuleResource& resource : k_Resources)
        Resources::Unload(resource.Type, resource.Name);
}
}
