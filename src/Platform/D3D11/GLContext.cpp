/*
 * Creates, binds and destroys the OpenGL 4.5 core contexts the layer draws with, either on an SDL
 * window or on an EGL display without a surface. Create chooses between them by whether a window
 * is given, then binds the context and applies the common GL state, so a returned context is
 * current and ready. A per-thread pointer remembers the context bound last, which lets MakeCurrent
 * skip repeated binds. Swapping and size queries do nothing useful without a window and return
 * early.
 */
#include "D3D11/GLContext.h"

#include "D3D11/GL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Vireo::D3D11
{
namespace
{
// The surfaceless display lives for the process; contexts come and go on it.
EGLDisplay SurfacelessDisplay(std::string& error)
{
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    // Runs once per process. A failure is not retried; its text is kept so that later callers get
    // the same reason.
    std::call_once(once, [] {
        // This is an extension entry point, so it has to be looked up at run time and may be
        // absent.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
        {
            failure = "EGL has no eglGetPlatformDisplayEXT";
            return;
        }
        EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor))
        {
            failure = "no EGL surfaceless display";
            return;
        }
        // Published after eglInitialize has succeeded, so a caller that sees something other than
        // EGL_NO_DISPLAY can use it at once.
        display = candidate;
    });
    error = failure;
    return display;
}

void APIENTRY PrintGlMessage(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    std::fprintf(stderr, "GL: %s\n", message);
}

// Settings every context of the layer runs with: Direct3D's clip space and
// window origin, and seamless cube sampling.
void ApplyConventions()
{
    // This is per-context state, so it has to be set on each new context. Depth then runs from 0
    // to 1 instead of GL's default -1 to 1.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // The conversion applies to attachments with an sRGB format; linear ones are written
    // unchanged.
    glEnable(GL_FRAMEBUFFER_SRGB);
    // GL's default alignment of 4 would read a row of 3 one-byte texels as 4 bytes. Texture
    // uploads count on tightly packed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // VIREO_GL_DEBUG=1 prints the driver's complaints, for layer debugging.
    if (const char* debug = std::getenv("VIREO_GL_DEBUG"); debug && *debug == '1')
    {
        // Synchronous output runs the callback inside the GL call that caused the message, so a
        // debugger's stack shows the culprit.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(PrintGlMessage, nullptr);
        glEnable(GL_DEBUG_OUTPUT);
    }
}
}

std::unique_ptr<GLContext> GLContext::Create(SDL_Window* window, std::string& error)
{
    // The constructor is private, which rules out std::make_unique. On the early returns below
    // both handles are still null, so the destructor has nothing to release.
    std::unique_ptr<GLContext> context(new GLContext());
    if (window)
    {
        // SDL reads the version and profile while creating the context, so they must be set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext sdlContext = SDL_GL_CreateContext(window);
        if (!sdlContext)
        {
            error = std::string("cannot create a GL 4.5 core context on the window: ") + SDL_GetError();
            return nullptr;
        }
        context->m_Window = window;
        context->m_SdlContext = sdlContext;
    }
    else
    {
        EGLDisplay display = SurfacelessDisplay(error);
        if (display == EGL_NO_DISPLAY)
            return nullptr;
        // EGL's default API is OpenGL ES, so desktop OpenGL has to be bound before the context is
        // created.
        if (!eglBindAPI(EGL_OPENGL_API))
        {
            error = "EGL cannot bind the OpenGL API";
            return nullptr;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        EGLContext eglContext = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (eglContext == EGL_NO_CONTEXT)
        {
            error = "cannot create an EGL OpenGL 4.5 core context";
            return nullptr;
        }
        context->m_EglContext = eglContext;
    }
    // Binding comes first because the GL calls in ApplyConventions act on whichever context is
    // current.
    context->Bind();
    ApplyConventions();
    return context;
}

GLContext::~GLContext()
{
    // Clears the pointer so that a later context allocated at the same address is not mistaken for
    // one already bound.
    if (s_Current == this)
        s_Current = nullptr;
    if (m_SdlContext)
    {
        SDL_GL_MakeCurrent(m_Window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_SdlContext));
    }
    if (m_EglContext)
    {
        std::string ignored;
        EGLDisplay display = SurfacelessDisplay(ignored);
        // Unbinds just when this context is the current one, since another EGL context on this
        // thread should stay bound. EGL delays destroying a context that is still current.
        if (eglGetCurrentContext() == m_EglContext)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, m_EglContext);
    }
}

void GLContext::Bind()
{
    if (m_SdlContext)
    {
        SDL_GL_MakeCurrent(m_Window, static_cast<SDL_GLContext>(m_SdlContext));
    }
    else
    {
        std::string ignored;
        // The bound API is per-thread state, so a thread other than the one that ran Create needs
        // it set too.
        eglBindAPI(EGL_OPENGL_API);
        eglMakeCurrent(SurfacelessDisplay(ignored), EGL_NO_SURFACE, EGL_NO_SURFACE, m_EglContext);
    }
    s_Current = this;
}

bool GLContext::GetDrawableSize(int& width, int& height) const
{
    if (!m_Window)
        return false;
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
    return true;
}

void GLContext::SwapBuffers(int interval)
{
    if (!m_Window)
        return;
    // The stored interval starts at -1, so the first swap with 0 or 1 sets it; later swaps call
    // SDL again just when the value changes.
    if (interval != m_SwapInterval)
    {
        SDL_GL_SetSwapInterval(interval);
        m_SwapInterval = interval;
    }
    SDL_GL_SwapWindow(m_Window);
}

SDL_Window* GLContext::FindWindow(void* handle)
{
    if (!handle || !SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    // Compare against the live windows without dereferencing the handle.
    // Window ids start at 1 and are never reused, so the scan stops after a
    // run of unused ids.
    for (Uint32 id = 1, misses = 0; misses < 256; ++id)
    {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (!window)
        {
            ++misses;
            continue;
        }
        // A live window restarts the count, so the scan ends after 256 unused ids in a row, not
        // 256 in total.
        misses = 0;
        // A window made without SDL_WINDOW_OPENGL is found but still gives null, as it was not
        // created for a GL context.
        if (window == handle)
            return (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) ? window : nullptr;
    }
    return nullptr;
}
}
