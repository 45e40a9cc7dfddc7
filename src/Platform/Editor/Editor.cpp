/*
 * Keeps two process-wide flags for the editor, started and switched on, and passes scene loads on
 * to Core without consulting either flag.
 */
#include "Editor/Editor.h"

#include "Core/Core_Core.h"

#include <cstdio>

namespace
{
bool g_Initialized = false;
bool g_Enabled = false;
}

void Editor::Initialize(int, int)
{
    g_Initialized = true;
    // Starting also switches the editor off, so an OnEnable made before Initialize is lost.
    g_Enabled = false;
}

void Editor::Update() {}

void Editor::OnEnable()
{
    g_Enabled = true;
}

void Editor::OnDisable()
{
    g_Enabled = false;
}

void Editor::Uninitialize()
{
    g_Initialized = false;
    g_Enabled = false;
}

bool Editor::LoadScene(const char* path)
{
    if (!path || !*path)
    {
        std::fprintf(stderr, "Editor: no scene file given\n");
        return false;
    }
    const bool loaded = Vireo::Core::LoadSceneAtFrameEnd(path);
    if (!loaded)
        std::fprintf(stderr, "Editor: the scene '%s' was not loaded\n", path);
    return loaded;
}

bool Editor::IsInitialized()
{
    return g_Initialized;
}

bool Editor::IsEnabled()
{
    return g_Enabled;
}
