#pragma once

// One OpenGL 4.5 core context: EGL surfaceless (no window) or the GL
// context of an SDL window. Made current lazily by whoever issues GL calls.

#include <memory>
#include <string>

struct SDL_Window;

namespace Vireo::D3D11
{
class GLContext
{
public:
    // `window` null gives a surfaceless context. Returns null and fills
    // `error` when no 4.5 core context can be made.
    static std::unique_ptr<GLContext> Create(SDL_Window* window, std::string& error);
    ~GLContext();

    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    void MakeCurrent()
    {
        if (s_Current != this)
            Bind();
    }

    SDL_Window* Window() const { return m_Window; }
    // The window's drawable size; false headless.
    bool GetDrawableSize(int& width, int& height) const;
    // Shows the window's default framebuffer; `interval` 0 or 1.
    void SwapBuffers(int interval);

    // The SDL window behind a window handle, or null when the handle names
    // no live SDL window.
    static SDL_Window* FindWindow(void* handle);

private:
    GLContext() = default;
    void Bind();

    static inline thread_local GLContext* s_Current = nullptr;
    SDL_Window* m_Window = nullptr;
    void* m_SdlContext = nullptr;
    void* m_EglContext = nullptr;
    int m_SwapInterval = -1;
};
}
