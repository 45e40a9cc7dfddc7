#pragma once

// The in-game editor's facade. This build has no editing interface: the host
// switches it on and off (and the triggers with it); scene loading is real.
class Editor
{
public:
    /// Main thread: starts the editor for a window of width x height pixels.
    static void Initialize(int width, int height);
    /// Once a frame while the editor is on.
    static void Update();
    /// The host switched the editor on (triggers are off meanwhile).
    static void OnEnable();
    /// The host switched the editor off.
    static void OnDisable();
    static void Uninitialize();

    /// Loads the scene file in place of the running scene; it becomes Core's
    /// current scene. Outside Core::Update at once (false when the file is
    /// missing or rejected, the world then unchanged); inside it, at the end of
    /// the frame (true: the request was taken, a failure is reported then).
    static bool LoadScene(const char* path);

    static bool IsInitialized();
    static bool IsEnabled();
};

namespace Vireo
{
using ::Editor;
}
